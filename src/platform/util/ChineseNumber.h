#pragma once

#include <QString>

namespace jss {

// Chinese numeral of a number text, as used to number divisions: "101" -> "一百零一",
// "2.5" -> "二点五", "0" -> "". Raises jss::Error for a text that is not a number.
QString NumberToChinese(const QString &numberText);

} // namespace jss
