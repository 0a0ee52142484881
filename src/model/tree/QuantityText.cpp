#include "model/tree/QuantityText.h"

#include "platform/util/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace jss::prop {

namespace {

// The digits FloatToText keeps: the value's 18-digit expansion rounded half away from zero
// to 15 digits. The shortest text S that reads back as the value (at most 17 digits) lies
// within 0.112 units of the 15th digit from the value, and so from that expansion. When S has
// at most 15 digits, those are the digits; when its digits beyond the 15th lie clear of the
// half unit (outside .38 to .62), rounding S gives what rounding the expansion gives. Only
// near the half unit is the expansion itself needed.
util::DecimalDigits storedDigits(double value, bool &exact)
{
    char text[32];
    const auto res = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    util::DecimalDigits d;
    d.negative = value < 0;
    const char *p = text;
    while (p < res.ptr && *p != 'e') {
        if (*p != '.' && d.count < 17)
            d.digits[d.count++] = *p;
        ++p;
    }
    int exp10 = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exp10);
    d.exponent = exp10 + 1;
    if (d.count > 15) {
        exact = false;
        const int tail = (d.digits[15] - '0') * 10 + (d.count > 16 ? d.digits[16] - '0' : 0);
        if (tail >= 38 && tail <= 62) {
            d = util::DecimalDigits::fromDouble(value);
            d.roundSignificant(15);
            return d;
        }
        d.roundSignificant(15);
        return d;
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    exact = true;
    return d;
}

// The double nearest to the digits: an integer of at most 15 digits is exact, and so is a
// power of ten up to 1E22, so one division or multiplication rounds once, as reading the
// text does.
double toDouble(const util::DecimalDigits &d)
{
    static constexpr double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (d.count == 0)
        return 0;
    const int fraction = d.count - d.exponent;
    if (d.count > 15 || fraction > 22 || fraction < -22)
        return d.toDouble();
    double n = 0;
    for (int i = 0; i < d.count; ++i)
        n = n * 10 + (d.digits[i] - '0');
    const double v = fraction >= 0 ? n / powers[fraction] : n * powers[-fraction];
    return d.negative ? -v : v;
}

} // namespace

bool formatQuantity(double value, int decimals, QuantityText &q)
{
    if (!std::isfinite(value))
        return false;
    if (value == 0) {
        q.text[q.size++] = u'0';
        q.read = 0;
        return true;
    }
    bool exact = false;
    util::DecimalDigits d = storedDigits(value, exact);
    auto put = [&q](char16_t c) { q.text[q.size++] = c; };
    if (d.isZero()) {
        put(u'0');
        q.read = 0;
        return true;
    }
    if (d.negative)
        put(u'-');
    const int exp10 = d.exponent - 1;
    if (exp10 >= -4 && exp10 < 15) {
        if (d.exponent <= 0)
            put(u'0');
        for (int i = 0; i < d.exponent; ++i)
            put(i < d.count ? char16_t(d.digits[i]) : u'0');
        const int fraction = d.count - d.exponent;
        if (fraction > 0) {
            put(u'.');
            for (int i = 0; i < fraction; ++i) {
                const int at = d.exponent + i;
                put(at >= 0 && at < d.count ? char16_t(d.digits[at]) : u'0');
            }
        }
        // The written text has these digits, so reading it rounds them; digits that need no
        // rounding and read back as the value itself give the value.
        if (exact && fraction <= std::max(decimals, 0)) {
            q.read = value;
        } else {
            d.roundDecimals(std::max(decimals, 0));
            q.read = toDouble(d);
        }
        return true;
    }
    put(char16_t(d.digits[0]));
    if (d.count > 1) {
        put(u'.');
        for (int i = 1; i < d.count; ++i)
            put(char16_t(d.digits[i]));
    }
    put(u'E');
    char exponent[8];
    const auto res = std::to_chars(exponent, exponent + sizeof exponent, exp10);
    for (const char *c = exponent; c < res.ptr; ++c)
        put(char16_t(*c));
    q.read = 0; // exponent notation is no numeric text
    return true;
}

bool readStoredQuantity(QStringView text, int decimals, double &exact, double &read)
{
    // Every recalculation reads every stored quantity back, so this reads the digits as one
    // integer: a text of at most 15 significant digits is an exact integer over a power of
    // ten, and one division rounds once, as reading the text does.
    static constexpr std::uint64_t tens[] = { 1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
        10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
        10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
        100000000000000000ULL, 1000000000000000000ULL };
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    if (n == 1 && p[0] == u'0') {
        exact = read = 0;
        return true;
    }
    const bool negative = n > 0 && p[0] == u'-';
    const char16_t *const s = p + negative;
    const qsizetype length = n - negative;
    // At most 15 integer and 17 digits in all, with the point: longer texts are never read.
    if (length <= 0 || length > 18)
        return false;
    // One pass over the digits and the point; the form is checked afterwards.
    std::uint64_t m = 0;
    qsizetype point = -1;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned d = unsigned(s[i]) - u'0';
        if (d <= 9)
            m = m * 10 + d;
        else if (s[i] == u'.' && point < 0)
            point = i;
        else
            return false;
    }
    const qsizetype intLength = point < 0 ? length : point;
    // The integer part is "0" below 1 and has no leading zero otherwise; a fraction has digits
    // and no trailing zero; zero itself is only "0". At most 15 significant digits, written
    // without an exponent: 1E-4 to below 1E15.
    if (intLength == 0 || intLength > 15 || (s[0] == u'0' && intLength > 1))
        return false;
    const bool belowOne = s[0] == u'0';
    int fraction = 0;
    if (point >= 0) {
        fraction = int(length - point - 1);
        if (fraction == 0 || s[length - 1] == u'0')
            return false;
        // Below 1E-4 a value is written with an exponent; the last digit is no zero.
        if (belowOne && fraction > 4 && s[2] == u'0' && s[3] == u'0' && s[4] == u'0' && s[5] == u'0')
            return false;
    } else if (belowOne) {
        return false;
    }
    if (m >= tens[15])
        return false;
    const double sign = negative ? -1.0 : 1.0;
    exact = sign * (double(m) / double(tens[fraction]));
    const int keep = std::max(decimals, 0);
    if (fraction <= keep) {
        read = exact;
        return true;
    }
    // Half away from zero, as reading the text rounds.
    const std::uint64_t unit = tens[fraction - keep];
    std::uint64_t rounded = m / unit;
    if ((m % unit) * 2 >= unit)
        ++rounded;
    read = sign * (double(rounded) / double(tens[keep]));
    return true;
}

bool readPlainQuantity(QStringView text, int decimals, double &value)
{
    util::DecimalDigits d;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'-') {
        d.negative = true;
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    int integerDigits = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (point || !anyDigit || i + 1 == n)
                return false;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        anyDigit = true;
        if (d.count == 0 && c == u'0') {
            // Leading zeros carry no digit; after the point they move the exponent.
            if (point)
                --d.exponent;
            continue;
        }
        if (d.count == 15)
            return false;
        d.digits[d.count++] = char(c);
        if (!point)
            ++integerDigits;
    }
    if (!anyDigit)
        return false;
    if (d.count > 0 && !point)
        d.exponent = integerDigits;
    else if (d.count > 0)
        d.exponent += integerDigits;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0) {
        value = 0;
        return true;
    }
    d.roundDecimals(std::max(decimals, 0));
    value = toDouble(d);
    return true;
}

} // namespace jss::prop
