#include "platform/util/NumberText.h"

#include "platform/util/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace jss {

using util::DecimalDigits;

namespace {

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fifteen significant digits: the precision in which quantities are stored.
DecimalDigits storedDigits(double value)
{
    DecimalDigits d = DecimalDigits::fromDouble(value);
    d.roundSignificant(15);
    return d;
}

} // namespace

double RoundFloat(int decimals, double value)
{
    if (!std::isfinite(value))
        return 0;
    DecimalDigits d = storedDigits(value);
    d.roundDecimals(std::max(decimals, 0));
    return d.toDouble();
}

QString FormatNumber(int decimals, bool showZero, double value)
{
    if (value == 0 && !showZero)
        return {};
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // No display asks for more; the cap keeps a corrupt setting from building huge texts.
    decimals = std::clamp(decimals, 0, 64);
    DecimalDigits d = DecimalDigits::fromDouble(value);
    // Beyond 18 integer digits the pattern cannot show the value; the general text does.
    if (d.exponent > 18)
        return FloatToText(value);
    d.roundDecimals(decimals);
    // Grids format every amount they show: the text is built in place and allocated once.
    char text[96];
    char *out = text;
    if (d.negative && !d.isZero())
        *out++ = '-';
    out = d.writeIntegerDigits(out);
    if (decimals > 0) {
        *out++ = '.';
        out = d.writeFractionDigits(out, decimals);
    }
    return QString::fromLatin1(text, out - text);
}

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const DecimalDigits d = storedDigits(value);
    if (d.isZero())
        return QStringLiteral("0");
    // At most 15 digits, sign, point, leading zeros and an exponent of three digits.
    char text[48];
    char *out = text;
    if (d.negative)
        *out++ = '-';
    const int exp10 = d.exponent - 1;
    if (exp10 >= -4 && exp10 < 15) {
        out = d.writeIntegerDigits(out);
        const int decimals = d.count - d.exponent;
        if (decimals > 0) {
            *out++ = '.';
            out = d.writeFractionDigits(out, decimals);
        }
        return QString::fromLatin1(text, out - text);
    }
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy(d.digits + 1, d.digits + d.count, out);
    }
    *out++ = 'E';
    out = std::to_chars(out, text + sizeof text, exp10).ptr;
    return QString::fromLatin1(text, out - text);
}

} // namespace jss
