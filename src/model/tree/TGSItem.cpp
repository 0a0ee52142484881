#include "model/tree/TGSItem.h"

#include "model/formula/NormalizeFormula.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TQDItem.h"

namespace jss {

TGSList::TGSList(xml::XmlDocument *document)
    : TQNList<TGSItem>(names::gslist, document)
{
}

TDEItem *TGSList::GetDEItem() const
{
    return ancestor<TDEItem>(1);
}

TQDItem *TGSList::GetQDItem() const
{
    return ancestor<TQDItem>(3);
}

TDWGCItem *TGSList::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(7);
}

TGSItem::TGSItem(xml::XmlDocument *document)
    : TQNXmlNode(names::gs, document)
{
}

TGSList *TGSItem::GetParentList() const
{
    return ancestor<TGSList>(1);
}

TDEItem *TGSItem::GetDEItem() const
{
    return ancestor<TDEItem>(2);
}

TQDItem *TGSItem::GetQDItem() const
{
    return ancestor<TQDItem>(4);
}

TDWGCItem *TGSItem::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(8);
}

TDXGCItem *TGSItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(10);
}

TMathParser *TGSItem::GetParser() const
{
    const TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->Parser() : nullptr;
}

void TGSItem::Calculate()
{
    CalculateIn(GetDXGCItem());
}

double TGSItem::CalculateIn(TDXGCItem *dx)
{
    if (dx)
        dx->NotePosition(this);
    const QString formula = NormalizeFormula(MC(), TDXGCItem::CurrentFormulaBrackets());
    if (dx && !formula.isEmpty()) {
        const EvalOutcome r = dx->EvaluateNormalized(formula);
        SetIsCalcError(r.failed);
        return prop::storeQuantity(this, attr::sl, r.value);
    }
    SetIsCalcError(false);
    return prop::storeQuantity(this, attr::sl, 0);
}

void TGSItem::CalculateWithDE()
{
    Calculate();
    if (TDEItem *de = GetDEItem())
        de->Calculate(false);
}

double TGSItem::Evaluate(const QString &text) const
{
    TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->EvaluateFormula(text).value : 0.0;
}

} // namespace jss
