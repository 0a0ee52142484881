/*
 * Reads attribute texts into numbers, flags and dates. The numeric readers first filter characters
 * with IsNumericText or IsDigitsText, then parse the ASCII bytes with std::from_chars, so no
 * locale plays a part, and give 0 for anything unreadable; StrToFloatRound passes its number on to
 * RoundFloat. TextToDate is the one reader that raises.
 */
#include "platform/util/Conversions.h"

#include "platform/base/Error.h"
#include "platform/util/NumberText.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>

namespace jss {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A numeric text holds only ASCII, so its Latin-1 bytes are the number as written.
bool readNumber(const QString &text, double &value)
{
    const QByteArray bytes = text.toLatin1();
    const char *end = bytes.constData() + bytes.size();
    // chars_format::fixed takes no exponent, and the pointer check refuses trailing text: "1-2"
    // stops at "-" and gives false.
    const auto res = std::from_chars(bytes.constData(), end, value, std::chars_format::fixed);
    return res.ec == std::errc() && res.ptr == end;
}

} // namespace

bool IsNumericText(const QString &text)
{
    for (QChar c : text) {
        if (c != u'-' && c != u'.' && !isDigit(c))
            return false;
    }
    return true;
}

bool IsDigitsText(const QString &text)
{
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

double StrToFloatRound(const QString &text, int decimals)
{
    if (text.isEmpty() || !IsNumericText(text))
        return 0;
    double value = 0;
    if (!readNumber(text, value))
        return 0;
    return RoundFloat(decimals, value);
}

bool ReadFiniteNumber(QStringView text, double &value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

double SafeStrToFloat(const QString &text)
{
    if (text.isEmpty() || !IsNumericText(text))
        return 0;
    double value = 0;
    return readNumber(text, value) ? value : 0;
}

int SafeStrToInt(const QString &text)
{
    if (text.isEmpty() || !IsDigitsText(text))
        return 0;
    long long value = 0;
    for (QChar c : text) {
        value = value * 10 + (c.unicode() - u'0');
        // A number too large for the field is unreadable like any other bad text.
        if (value > INT_MAX)
            return 0;
    }
    return int(value);
}

bool TextToBool(const QString &text)
{
    return text == u"-1" || text.compare(u"True", Qt::CaseInsensitive) == 0;
}

QDateTime TextToDate(const QString &text)
{
    if (text.isEmpty())
        return QDateTime::currentDateTime();
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([0-9]{1,4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\.([0-9]{1,3}))?)?)?\s*$)"));
    QString normal = text;
    // Slashes become dashes, so one pattern reads both separators.
    normal.replace(u'/', u'-');
    const QRegularExpressionMatch m = pattern.match(normal);
    if (m.hasMatch()) {
        int year = m.captured(1).toInt();
        // Two-digit years belong to the current century, as the dates were typed on Windows.
        if (m.capturedLength(1) <= 2)
            year += QDate::currentDate().year() / 100 * 100;
        const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
        QTime time(0, 0);
        if (m.capturedLength(4) > 0) {
            // The fraction is padded on the right, so ".5" is 500 ms and ".05" is 50 ms.
            const QString ms = m.captured(7).leftJustified(3, u'0');
            time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                m.capturedLength(7) > 0 ? ms.toInt() : 0);
        }
        // QDate and QTime are invalid for out-of-range parts such as month 13 or minute 60, which
        // then fall through to the error.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw Error(QStringLiteral("'%1' 不是有效的日期").arg(text));
}

} // namespace jss
