#include "model/tree/QuantityItem.h"

#include "model/tree/TDXGCItem.h"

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

double QuantityItem::Evaluate(const QString &text) const
{
    TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->EvaluateFormula(text).valueOr(0.0) : 0.0;
}

} // namespace jss
