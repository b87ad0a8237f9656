/*
 * A QIntValidator that first refuses anything but decimal digits, then lets the base class check
 * the range.
 */
#include "DecimalValidator.h"

#include <QLocale>

DecimalValidator::DecimalValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent) {
    // The C locale without separators, whatever the user's locale says.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    setLocale(plain);
}

QValidator::State DecimalValidator::validate(QString& input, int& position) const {
    // A sign or separator, as in "-5" or "1,000", is Invalid at once; an empty box passes this
    // loop to the base class.
    for (const QChar character : input) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
            return Invalid;
        }
    }
    return QIntValidator::validate(input, position);
}
