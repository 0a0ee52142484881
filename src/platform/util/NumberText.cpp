#include "platform/util/NumberText.h"

#include "platform/util/DecimalDigits.h"

#include <algorithm>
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
    QString text;
    if (d.negative && !d.isZero())
        text += u'-';
    text += d.integerDigits();
    if (decimals > 0) {
        text += u'.';
        text += d.fractionDigits(decimals);
    }
    return text;
}

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const DecimalDigits d = storedDigits(value);
    if (d.isZero())
        return QStringLiteral("0");
    QString text;
    if (d.negative)
        text += u'-';
    const int exp10 = d.exponent - 1;
    if (exp10 >= -4 && exp10 < 15) {
        text += d.integerDigits();
        const int decimals = d.count - d.exponent;
        if (decimals > 0) {
            text += u'.';
            text += d.fractionDigits(decimals);
        }
        return text;
    }
    text += QLatin1Char(d.digits[0]);
    if (d.count > 1) {
        text += u'.';
        text += QLatin1StringView(d.digits + 1, d.count - 1);
    }
    text += u'E';
    text += QString::number(exp10);
    return text;
}

} // namespace jss
