#pragma once

#include <QString>

namespace jss {

// Bill codes are a prefix, a 9-digit library code and a sequence of at least three digits.
// Sequences compare as numbers, so 1000 orders after 999 and the next code never repeats one.

// <0, 0 or >0 as code a orders before, with or after code b.
int compareCodes(const QString &a, const QString &b);

// The code that follows a number part (library code and sequence) in the same library
// code; empty when its sequence is not all digits (a code typed by hand).
QString nextSequenceCode(const QString &numberPart);

} // namespace jss
