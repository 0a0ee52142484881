#include "model/tree/TGSItem.h"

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
    return ancestor<TDEItem>(this);
}

TQDItem *TGSList::GetQDItem() const
{
    return ancestor<TQDItem>(this);
}

TDWGCItem *TGSList::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

TGSItem::TGSItem(xml::XmlDocument *document)
    : QuantityItem(names::gs, document)
{
}

TGSList *TGSItem::GetParentList() const
{
    return ancestor<TGSList>(this);
}

TDEItem *TGSItem::GetDEItem() const
{
    return ancestor<TDEItem>(this);
}

TQDItem *TGSItem::GetQDItem() const
{
    return ancestor<TQDItem>(this);
}

TDWGCItem *TGSItem::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

TDXGCItem *TGSItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

void TGSItem::Calculate()
{
    ChangeBatch batch(this);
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
    // A first calculation adds the flag and the quantity: room for both at once.
    if (const int missing = (at[2] < 0) + (at[3] < 0))
        reserveAttributes(attributeCount() + missing);
    if (dx && at[1] >= 0)
        dx->NotePosition(this, attributeAt(at[1]).value);
    const QStringView formula = at[0] >= 0 ? QStringView(attributeAt(at[0]).value) : QStringView();
    // Without an evaluator, or when nothing is left of the formula, the line is 0 and sound.
    const Expected<double> r
        = dx && dx->prepareFormula(formula) ? dx->evaluatePrepared() : Expected<double>(0.0);
    prop::setBooleanAt(this, at[2], attr::err, !r.ok());
    bool changed = false;
    const double read = prop::storeQuantityAt(this, at[3], attr::sl, r.valueOr(0.0), changed);
    if (changed && dx)
        dx->NoteQuantityChanged();
    return read;
}

void TGSItem::CalculateWithDE()
{
    ChangeBatch batch(this);
    Calculate();
    if (TDEItem *de = GetDEItem())
        de->Calculate(false);
}

} // namespace jss
