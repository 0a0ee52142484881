#pragma once

#include <QDateTime>
#include <QString>

// Tolerant readings of attribute texts. The "Safe" and "Round" readings never raise: a text
// they cannot read is 0, as the stored project files expect.
namespace jss {

// Every character is "-", "." or a digit (the arrangement is not checked); true for "".
bool IsNumericText(const QString &text);

// Every character is a digit; true for "".
bool IsDigitsText(const QString &text);

// Number of a numeric text rounded with RoundFloat(decimals), else 0.
double StrToFloatRound(const QString &text, int decimals);

// Number of a numeric text, else 0 ("-", "." and "1-2" pass IsNumericText but give 0).
double SafeStrToFloat(const QString &text);

// A finite number as QString::toDouble reads the whole text; false for an empty text, any
// other text, and "nan" and "inf" (which would be stored as words no read takes as a number).
bool ReadFiniteNumber(QStringView text, double &value);

// Integer of a digits-only text, else 0 (so "-5" gives 0, and so does a value beyond the int range).
int SafeStrToInt(const QString &text);

// True for "-1" and "True" (any case); every other text, "1" included, is false.
bool TextToBool(const QString &text);

// Year-month-day with "-" or "/" between the parts, optionally followed by a time; "" gives now.
// Raises jss::Error for any other text.
QDateTime TextToDate(const QString &text);

} // namespace jss
