#include "model/tree/QuantityItem.h"

#include "model/tree/FormulaFailure.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

namespace jss {

QuantityItem::QuantityItem(const QString &name, xml::XmlDocument *document)
    : TQNXmlNode(name, document)
{
}

TMathParser *QuantityItem::GetParser() const
{
    const TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->Parser() : nullptr;
}

QString QuantityItem::CalcErrorReason() const
{
    if (!IsCalcError())
        return {};
    static const QString beyond = QStringLiteral("工程量超出可保存的范围（须小于1E15）");
    QString formula;
    if (const auto *line = nodeCast<TGSItem>(this))
        formula = line->MC();
    else if (const auto *bill = nodeCast<TQDItem>(this))
        formula = bill->GS();
    else
        return beyond; // a quota item fails only so
    // A formula that calculates leaves only its result, too large to store, to blame.
    const QString why = FormulaFailureReason(GetDXGCItem(), this, formula);
    return why.isEmpty() ? beyond : why;
}

double QuantityItem::Evaluate(const QString &text) const
{
    TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->EvaluateFormula(text).valueOr(0.0) : 0.0;
}

} // namespace jss
