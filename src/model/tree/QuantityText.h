#pragma once

#include <QStringView>

namespace jss::prop {

// A quantity as FloatToText writes it and as StrToFloatRound then reads it back with a
// number of decimals, built without going through text twice: a whole recalculation writes
// and reads every quantity of the project.
struct QuantityText
{
    char16_t text[48];
    int size = 0;
    double read = 0;

    QStringView view() const { return QStringView(text, size); }
};

// False for a value that is not finite (FloatToText writes those as words).
bool formatQuantity(double value, int decimals, QuantityText &q);

// StrToFloatRound of a plain decimal text ("-12.5") of at most 15 significant digits, read
// without building any string; false for any other text, which the caller reads the long way.
bool readPlainQuantity(QStringView text, int decimals, double &value);

} // namespace jss::prop
