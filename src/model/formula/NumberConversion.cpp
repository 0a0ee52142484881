/*
 * Converts a number token's text to a correctly rounded long double. A fast path gathers up to 19
 * significant digits into a 64-bit integer plus a decimal exponent and applies one exact power of
 * ten. Anything beyond that goes to strtold_l in the C locale.
 */
#include "model/formula/NumberConversion.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace jss::formula {

// The fast path needs a 64-bit mantissa, so that a 19-digit integer and the powers of ten up to
// 10^27 are exact.
static_assert(
    std::numeric_limits<long double>::digits >= 64, "the evaluator computes in 80-bit extended precision");

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

locale_t cLocale()
{
    // Created once, on first use; the C locale keeps "." as the decimal separator whatever the
    // process locale is.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

std::optional<long double> convertSlowly(QStringView text)
{
    // A number token is at most 80 characters long; longer texts come only from direct callers.
    char buffer[128];
    if (text.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    qsizetype n = 0;
    for (QChar c : text)
        buffer[n++] = static_cast<char>(c.unicode());
    buffer[n] = '\0';
    char *end = nullptr;
    const long double value = strtold_l(buffer, &end, cLocale());
    // Fails unless the whole text was consumed; an overflow to infinity also fails.
    if (end != buffer + n || std::isinf(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<long double> convertNumber(QStringView text)
{
    std::uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    bool afterPoint = false;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c))
            break;
        // Leading zeros add no significant digit, but after the point each one still lowers the
        // exponent: "0.05" ends as mantissa 5, exponent -2.
        if (mantissa == 0 && c == u'0') {
            exponent -= afterPoint ? 1 : 0;
            continue;
        }
        // 19 digits always fit in 64 bits, since 10^19 - 1 < 2^64; a 20th digit could overflow.
        if (++digits > 19)
            return convertSlowly(text);
        mantissa = mantissa * 10 + (c - u'0');
        // Example: "12.50" ends as mantissa 1250, exponent -2, and 1250 / 100 gives 12.5.
        exponent -= afterPoint ? 1 : 0;
    }
    if (i < text.size()) {
        ++i; // the exponent letter
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        if (i == text.size())
            return std::nullopt;
        int written = 0;
        for (; i < text.size(); ++i) {
            // The cap keeps `written` from overflowing int; strtold_l then handles such exponents.
            if (!isDigit(text[i].unicode()) || written > 100000)
                return convertSlowly(text);
            written = written * 10 + (text[i].unicode() - u'0');
        }
        exponent += negative ? -written : written;
    }
    // A zero mantissa is 0 whatever the exponent, even one outside the table.
    if (mantissa == 0)
        return 0.0L;
    // Both operands exact, so the one rounding of * or / gives the correctly rounded value.
    if (exponent >= 0 && exponent <= ExactPowers)
        return static_cast<long double>(mantissa) * PowersOfTen[exponent];
    if (exponent < 0 && exponent >= -ExactPowers)
        return static_cast<long double>(mantissa) / PowersOfTen[-exponent];
    return convertSlowly(text);
}

} // namespace jss::formula
