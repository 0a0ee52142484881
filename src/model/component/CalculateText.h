#pragma once

#include "platform/base/Expected.h"

#include <QString>

namespace jss {

// Arithmetic of component formulas computed on the text itself: the innermost bracket first,
// inside it multiplication and division, then addition and subtraction, each replaced by the
// text of its result. Blanks are ignored. Fails with ErrorKind::Invalid and "括号不匹配！" when
// the brackets do not match, and with ErrorKind::Failed when the text does not reduce to one
// number (a division by zero, a result out of range, letters, an operator without operands,
// an empty text); a caller that wants the value 0 then takes valueOr(0).
Expected<double> CalculateText(const QString &text);

// The text with its multiplications and divisions performed, and true; false after a division
// by zero or a result out of range, with the text as far as it got.
bool MulDivPass(QString &text);
// The text with its additions and subtractions performed.
QString AddSubPass(const QString &text);
QString ReverseText(const QString &text);

} // namespace jss
