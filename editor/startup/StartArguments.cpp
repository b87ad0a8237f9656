/*
 * Reads the host thread id and the language id from the application's argument list, leaving both
 * at zero for any other shape of input.
 */
#include "StartArguments.h"

namespace {

int decimalOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

StartArguments StartArguments::parse(const QStringList& arguments) {
    StartArguments result;
    if (arguments.size() == 3) {
        result.hostThreadId = decimalOrZero(arguments.at(1));
        // Masking keeps the low 16 bits: 67588 becomes 2052, and -1 becomes 65535.
        result.startLanguage = static_cast<uint16_t>(decimalOrZero(arguments.at(2)) & 0xFFFF);
    }
    return result;
}
