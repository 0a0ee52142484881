#include "model/tree/TGSItem.h"

#include "model/formula/NormalizeFormula.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TQDItem.h"

#include <iterator>
#include <utility>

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
    // A whole recalculation is mostly this routine: the attributes it uses are found in one
    // scan (an evaluation only reads other items, and appending keeps the indexes), and the
    // formula is read in place, as a copy would write to the text's shared header.
    static const QString *const used[] = { &attr::mc, &attr::bw, &attr::err, &attr::sl };
    int at[std::size(used)];
    prop::indexesOf(this, used, at);
    if (dx && at[1] >= 0)
        dx->NotePosition(this, attributeAt(at[1]).value);
    QString formula = NormalizeFormula(at[0] >= 0 ? QStringView(attributeAt(at[0]).value) : QStringView(),
        TDXGCItem::CurrentFormulaBrackets());
    EvalOutcome r;
    if (dx && !formula.isEmpty())
        r = dx->EvaluateNormalized(std::move(formula));
    prop::setBooleanAt(this, at[2], attr::err, r.failed);
    bool changed = false;
    const double read = prop::storeQuantityAt(this, at[3], attr::sl, r.value, changed);
    if (changed && dx)
        dx->NoteQuantityChanged();
    return read;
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
