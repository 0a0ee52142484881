#pragma once

#include <QString>
#include <QStringView>

namespace jss {

namespace xml {
class XmlNode;
}
class QuantityItem;
class TDXGCItem;

// Why a formula does not calculate, in the estimator's words: the evaluator's own reason (a
// missing operand or bracket, a division by 0, a name it cannot find, an argument out of
// range) with the text it evaluated. Evaluated as the calculation evaluates it, for `item`
// (a bill or a line), so a formula reaching its item through names fails here too. Empty
// when the formula calculates.
QString FormulaFailureReason(TDXGCItem *project, const xml::XmlNode *item, QStringView formula);

// The reason for the formula an item holds (a line's MC, a bill's GS); empty for an item
// that is not flagged, has no project, or holds no formula of its own.
QString CalcErrorReason(const QuantityItem *item);

} // namespace jss
