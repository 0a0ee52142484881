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

bool FormatPlainNumber(QStringView text, int decimals, QString &out)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == u'-';
    if (negative)
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    qsizetype fracStart = i;
    qsizetype fracDigits = 0;
    if (i < n && text[i] == u'.') {
        fracStart = ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return false;
    }
    // A leading zero only before the point; every place shown within the 15 digits a double
    // keeps, so that the value's expansion rounds back to the text itself.
    if (i != n || intDigits == 0 || (intDigits > 1 && text[intStart] == u'0') || decimals < 0
        || fracDigits > decimals || intDigits + decimals > 15)
        return false;
    bool zero = true;
    for (qsizetype k = intStart; k < n && zero; ++k)
        zero = text[k] == u'0' || text[k] == u'.';
    if (zero) {
        out = QString();
        return true;
    }
    // One allocation, filled in place.
    const qsizetype size = (negative ? 1 : 0) + intDigits + (decimals > 0 ? 1 + decimals : 0);
    QString result(size, Qt::Uninitialized);
    QChar *to = result.data();
    if (negative)
        *to++ = u'-';
    to = std::copy_n(text.data() + intStart, intDigits, to);
    if (decimals > 0) {
        *to++ = u'.';
        to = std::copy_n(text.data() + fracStart, fracDigits, to);
        std::fill_n(to, decimals - fracDigits, QChar(u'0'));
    }
    out = std::move(result);
    return true;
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
