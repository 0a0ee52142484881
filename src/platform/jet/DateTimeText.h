#pragma once

#include <QDateTime>
#include <QString>

// Date-times are stored as text in one sortable form, so that comparisons with #date# literals
// and "order by" on text columns give time order.
namespace jss::jet {

// "yyyy-MM-dd HH:mm:ss".
QString storedDateTimeText(const QDateTime &value);

// Reads the stored form and the other forms the program writes or the user types: year-month-day
// with "-", "/" or "." (one or two digit month and day), optionally followed by a time with or
// without seconds. Invalid QDateTime when the text reads as none of them.
QDateTime parseDateTimeText(const QString &text);

// A stored date-time as a user reads it: one at midnight, a date without a time of its own,
// shows only its date; any other text as it is.
QString shownDateTimeText(const QString &text);

// Days since 1899-12-30 with the time as the fraction, as Jet stores date values.
QDateTime dateTimeFromSerial(double serial);

} // namespace jss::jet
