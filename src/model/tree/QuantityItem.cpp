#include "model/tree/QuantityItem.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/QuantityText.h"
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
    double factor = 1;
    if (const auto *line = nodeCast<TGSItem>(this)) {
        formula = line->MC();
    } else if (const auto *bill = nodeCast<TQDItem>(this)) {
        formula = bill->GS();
        factor = UnitFactor(bill->DW());
    } else {
        // A quota item fails only so.
        return beyond;
    }
    TDXGCItem *dx = GetDXGCItem();
    const Expected<double> r = dx ? dx->EvaluateFormula(formula) : Expected<double>(0.0);
    if (!r)
        return r.message();
    if (!prop::storableQuantity(r.value() / factor))
        return beyond;
    // A formula sound on its own fails when it reaches its own item through the names.
    return QStringLiteral("计算式引用了自身");
}

double QuantityItem::Evaluate(const QString &text) const
{
    TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->EvaluateFormula(text).valueOr(0.0) : 0.0;
}

} // namespace jss
