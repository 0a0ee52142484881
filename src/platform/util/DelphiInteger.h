#pragma once

#include <QStringView>

namespace jss {

// An integer as the Windows program's settings and colour texts hold it: an optional sign,
// then decimal digits, or "$" / "0x" and hexadecimal digits. Eight hexadecimal digits fill
// all 32 bits, so "$FF000005" is a negative number (system colours are stored that way);
// decimal text stays in the integer range. False, with `value` untouched, for anything else.
bool ParseDelphiInteger(QStringView text, int *value);

} // namespace jss
