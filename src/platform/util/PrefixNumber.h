#pragma once

#include <QString>

namespace jss {

// Splits a code at its first digit: "A12B" -> "A" and "12B"; "ABC" -> "ABC" and "".
void SplitPrefixNumber(const QString &text, QString &prefix, QString &number);

} // namespace jss
