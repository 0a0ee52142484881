#pragma once

#include <QString>
#include <QStringView>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// Why a formula does not calculate, in the estimator's words: the evaluator's own reason (a
// missing operand or bracket, a division by 0, a name it cannot find, an argument out of
// range) with the text it evaluated. Evaluated as the calculation evaluates it, for `item`
// (a bill or a line), so a formula reaching its item through names fails here too. Empty
// when the formula calculates.
QString FormulaFailureReason(TDXGCItem *project, const xml::XmlNode *item, QStringView formula);

} // namespace jss
