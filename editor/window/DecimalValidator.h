// The cycle and delay boxes: a plain decimal number in a range, digits only. QIntValidator
// alone takes the locale's group separators ("1,000") and signs, which the macro files and
// their players cannot use.
#pragma once

#include <QIntValidator>

class DecimalValidator : public QIntValidator {
    Q_OBJECT

public:
    DecimalValidator(int bottom, int top, QObject* parent);

    State validate(QString& input, int& position) const override;
};
