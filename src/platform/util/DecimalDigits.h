#pragma once

#include <QString>

// The decimal digits of a double, rounded the way stored quantities expect: the value's decimal
// expansion to 18 significant digits, then half away from zero on those digits. Shared by the
// number texts and the Chinese numerals so both round alike.
namespace jss::util {

struct DecimalDigits
{
    // value = (negative ? -1 : 1) * 0.d1d2...dcount * 10^exponent; count 0 means zero.
    bool negative = false;
    int count = 0;
    int exponent = 0;
    char digits[20] = {};

    // Finite values only.
    static DecimalDigits fromDouble(double value, int significant = 18);

    bool isZero() const { return count == 0; }
    void roundSignificant(int significant);
    void roundDecimals(int decimals);

    // "ddd" integer part (at least "0") and exactly `decimals` fraction digits, no sign.
    QString integerDigits() const;
    QString fractionDigits(int decimals) const;
    // The same digits written at `out` (room for max(exponent, 1) or `decimals` chars);
    // returns the end.
    char *writeIntegerDigits(char *out) const;
    char *writeFractionDigits(char *out, int decimals) const;

    double toDouble() const;
};

} // namespace jss::util
