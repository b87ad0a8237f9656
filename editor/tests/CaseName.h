// Readable, stable names for the rows of table-driven tests: GoogleTest names a row by what
// this makes of its text, and prints the text beside it, instead of the row's raw bytes
// (which hold addresses and change from build to build).
#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Letters and digits of text, every other run of characters as one underscore.
inline std::string caseName(const QString& text) {
    std::string name;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            name += static_cast<char>(c.unicode());
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? std::string("empty") : name;
}

inline std::string caseName(const QStringList& words) {
    return caseName(words.join(QLatin1Char(' ')));
}
