#pragma once

#include <QString>

// Quantities are rounded and written by our own code: the rounding rules decide ties on the
// decimal text of the value (2.675 -> 2.68), which printf does not (it rounds the binary value).
namespace jss {

// `value` rounded half away from zero to `decimals` places, decided on its 15-significant-digit text.
double RoundFloat(int decimals, double value);

// `value` with exactly `decimals` places (none when decimals <= 0), at least one integer digit,
// rounded half away from zero on the value's 18-significant-digit expansion. Exactly 0 gives
// the empty text unless `showZero`.
QString FormatNumber(int decimals, bool showZero, double value);

// FormatNumber(decimals, false, value of `text`) for a plain decimal text ("-12.5") that needs
// no rounding to show with `decimals` places, built from the text without reading the number:
// grids show a quantity in every row. False, leaving `out` alone, for any other text; callers
// then take the long way.
bool FormatPlainNumber(QStringView text, int decimals, QString &out);

// General text: up to 15 significant digits, no trailing zeros; fixed notation for magnitudes
// from 0.0001 up to below 1E15, exponent notation ("1E-5", "1.5E15") outside.
QString FloatToText(double value);

} // namespace jss
