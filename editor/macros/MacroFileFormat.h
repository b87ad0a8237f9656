// The ".zns" text format of one macro: UTF-8 with a byte-order mark, CR LF line ends,
// a "[General]" block of keys and a "[Script]" block of steps.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "MacroScript.h"

class MacroTextPool;

class MacroFileFormat {
public:
    // The whole file for script. Texts are written as they are: nothing is escaped.
    static QByteArray serialize(const MacroScript& script);

    // Every content yields a macro: what the reading rules cannot use is left empty.
    // The display name always comes from fileName, never from the "Name" key.
    static MacroScript parse(const QByteArray& content, const QString& fileName);

    // Parses one file after another, as parse does. The macros it reads share their repeated
    // texts (actions, key names, pauses) across files as well as within each.
    class Reader {
    public:
        Reader();
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        MacroScript parse(const QByteArray& content, const QString& fileName);

    private:
        std::unique_ptr<MacroTextPool> texts;
    };
};
