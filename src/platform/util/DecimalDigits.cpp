/*
 * Converts a double to and from its significant decimal digits and rounds on those digits; each
 * operation strips trailing zeros, so count is the number of significant digits.
 */
#include "platform/util/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace jss::util {

namespace {

void stripTrailingZeros(DecimalDigits &d)
{
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

} // namespace

DecimalDigits DecimalDigits::fromDouble(double value, int significant)
{
    DecimalDigits d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    significant = std::clamp(significant, 1, 18);
    char text[40];
    const auto res = std::to_chars(
        text, text + sizeof text, std::fabs(value), std::chars_format::scientific, significant - 1);
    const char *p = text;
    const char *end = res.ptr;
    // to_chars writes "d.ddd…e±XX", so every character before the 'e' except the point is a digit.
    // Example: 0.5 gives "5.000…e-01", digits "5" after stripping, exponent 0.
    while (p < end && *p != 'e') {
        if (*p != '.')
            d.digits[d.count++] = *p;
        ++p;
    }
    int exp10 = 0;
    // from_chars for an integer takes a leading '-' but not '+', so the '+' is skipped.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exp10);
    d.exponent = exp10 + 1;
    stripTrailingZeros(d);
    return d;
}

void DecimalDigits::roundSignificant(int significant)
{
    roundDecimals(significant - exponent);
}

void DecimalDigits::roundDecimals(int decimals)
{
    // keep is how many leading digits stay: 2.675 is digits "2675" with exponent 1, so two
    // decimals keep 3, and the dropped '5' rounds "267" up to "268".
    const long keep = long(exponent) + decimals;
    if (keep >= count)
        return;
    // The leading digit is at least two places below the last place kept, so the value rounds to
    // zero, as 0.004 does at one decimal.
    if (keep < 0) {
        count = 0;
        return;
    }
    const bool up = digits[keep] >= '5';
    count = int(keep);
    if (up) {
        int i = count - 1;
        while (i >= 0 && digits[i] == '9')
            --i;
        // All kept digits were 9, or none were kept: the carry leaves a single 1 one place higher,
        // so 9.996 at two decimals becomes 10.
        if (i < 0) {
            digits[0] = '1';
            count = 1;
            exponent += 1;
        } else {
            ++digits[i];
            count = i + 1;
        }
    }
    stripTrailingZeros(*this);
}

QString DecimalDigits::integerDigits() const
{
    if (count == 0 || exponent <= 0)
        return QStringLiteral("0");
    QString text;
    text.reserve(exponent);
    for (int i = 0; i < exponent; ++i)
        text += QLatin1Char(i < count ? digits[i] : '0');
    return text;
}

QString DecimalDigits::fractionDigits(int decimals) const
{
    QString text;
    text.reserve(std::max(decimals, 0));
    for (int i = 0; i < decimals; ++i) {
        // Positions before the first digit (negative at) and after the last one are zeros: 0.05 is
        // "5" with exponent -1, and three decimals give "050".
        const long at = long(exponent) + i;
        text += QLatin1Char(at >= 0 && at < count ? digits[at] : '0');
    }
    return text;
}

char *DecimalDigits::writeIntegerDigits(char *out) const
{
    if (count == 0 || exponent <= 0) {
        *out++ = '0';
        return out;
    }
    for (int i = 0; i < exponent; ++i)
        *out++ = i < count ? digits[i] : '0';
    return out;
}

char *DecimalDigits::writeFractionDigits(char *out, int decimals) const
{
    for (int i = 0; i < decimals; ++i) {
        const long at = long(exponent) + i;
        *out++ = at >= 0 && at < count ? digits[at] : '0';
    }
    return out;
}

double DecimalDigits::toDouble() const
{
    if (count == 0)
        return 0;
    char text[48] = "0.";
    std::memcpy(text + 2, digits, count);
    char *p = text + 2 + count;
    *p++ = 'e';
    const auto res = std::to_chars(p, text + sizeof text, exponent);
    double value = 0;
    // Fifteen digits of a value next to the largest double can round beyond it; the largest
    // double is then the nearest reading, never 0.
    if (std::from_chars(text, res.ptr, value).ec == std::errc::result_out_of_range)
        value = exponent > 0 ? std::numeric_limits<double>::max() : 0;
    return negative ? -value : value;
}

} // namespace jss::util
