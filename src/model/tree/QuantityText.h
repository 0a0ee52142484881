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

} // namespace jss::prop
