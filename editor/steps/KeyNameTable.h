// The keys the editor can record: Windows virtual-key code to the quoted key name that
// "KeyDown" and "KeyUp" steps carry and the macro files store.
#pragma once

#include <QString>

#include <map>

class KeyNameTable {
public:
    // Inserts the 105 rows. Filling an already built table again changes nothing.
    void buildKeyNames();

    bool contains(int code) const;
    // The quoted name of the row for code, such as "\"Page Up\"", or an empty text without one.
    QString name(int code) const;
    int size() const;
    // Every row in ascending code order.
    const std::map<int, QString>& rows() const { return names; }

private:
    void insertName(int code, const QString& bareName);

    std::map<int, QString> names;
};
