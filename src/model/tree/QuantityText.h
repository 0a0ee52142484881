#pragma once

#include <QStringView>

#include <cmath>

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

// A quantity its stored text carries back: FloatToText writes 1E15 and beyond in exponent
// form, which reads back as 0, and infinity or NaN as words.
inline bool storableQuantity(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e15;
}

// False for a value that is not finite (FloatToText writes those as words).
bool formatQuantity(double value, int decimals, QuantityText &q);

// When the text is exactly what formatQuantity writes for some value: that value and its read
// with a number of decimals. A recalculation that gives the stored value again then needs no
// formatting: a text of at most 15 digits lies closer to the double it reads as than half a
// unit of its 15th digit, so that double is written as the same text.
bool readStoredQuantity(QStringView text, int decimals, double &exact, double &read);

// StrToFloatRound of a plain decimal text ("-12.5") of at most 15 significant digits, read
// without building any string; false for any other text, which the caller reads the long way.
bool readPlainQuantity(QStringView text, int decimals, double &value);

} // namespace jss::prop
