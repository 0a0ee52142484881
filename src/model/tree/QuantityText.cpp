#include "model/tree/QuantityText.h"

#include "platform/util/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
            q.read = d.toDouble();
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

} // namespace jss::prop
