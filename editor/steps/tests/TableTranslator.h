// A translator answering from a fixed table keyed by context and source text, so a test shows
// which context and source texts the code asks for.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QTranslator>

class TableTranslator : public QTranslator {
public:
    using Key = QPair<QString, QString>;  // context, source text

    explicit TableTranslator(QHash<Key, QString> translations);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QHash<Key, QString> translations;
};
