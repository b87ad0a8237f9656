// The command line the host starts the editor with: keyloom thread-id language-id.
#pragma once

#include <QStringList>

#include <cstdint>

struct StartArguments {
    int hostThreadId = 0;
    uint16_t startLanguage = 0;  // only the low 16 bits of the LCID count

    // arguments as the application reports them, the program path first. Any count other
    // than two values, or a value that is not a decimal number, leaves 0.
    static StartArguments parse(const QStringList& arguments);
};
