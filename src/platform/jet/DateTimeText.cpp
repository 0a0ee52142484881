/*
 * Converts between QDateTime and the text forms held in date columns: storedDateTimeText writes
 * the one fixed form, parseDateTimeText reads it and looser typed forms through one regular
 * expression, and dateTimeFromSerial reads Jet's numeric day counts.
 */
#include "platform/jet/DateTimeText.h"

#include <QRegularExpression>

#include <cmath>

namespace jss::jet {

QString storedDateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseDateTimeText(const QString &text)
{
    // Fractional seconds are matched but dropped, and a date with no time reads as midnight.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    QTime time(0, 0, 0);
    if (m.hasCaptured(4)) {
        time = QTime(
            m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QDateTime dateTimeFromSerial(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return {};
    // Floor keeps the fraction non-negative for negative serials. For example, -0.25 gives days -1
    // and a fraction of 0.75 (64800000 ms), so the result is the day before 1899-12-30 at 18:00.
    const double days = std::floor(serial);
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

QString shownDateTimeText(const QString &text)
{
    static const QString midnight = QStringLiteral(" 00:00:00");
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.endsWith(midnight))
        return text.left(10);
    return text;
}

} // namespace jss::jet
