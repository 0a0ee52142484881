/*
 * Implements the calculation lines of a quota item. The list and each line find their quota, bill,
 * unit and project items by climbing a fixed number of levels. A line computes its quantity by
 * reading itself into a LineCalculation and evaluating it against the project item.
 * CalculateWithDE then also makes the quota item drop a typed quantity and recalculate.
 */
#include "model/tree/TGSItem.h"

#include "model/tree/ItemCalculation.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TQDItem.h"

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
    // The project item is looked up here, once for this line; a nil one is passed on as it is.
    CalculateIn(GetDXGCItem());
}

double TGSItem::CalculateIn(TDXGCItem *dx)
{
    LineCalculation line;
    readLine(this, line);
    // The returned value is whatever calculateLine gives for the line just read.
    return calculateLine(dx, line);
}

void TGSItem::CalculateWithDE()
{
    // Held across both the line and the quota item, so the changes to both fall inside one batch.
    ChangeBatch batch(this);
    Calculate();
    if (TDEItem *de = GetDEItem()) {
        // An edited line gives its quota item back to the sum of its lines.
        de->DropTypedQuantity();
        de->Calculate(false);
    }
}

} // namespace jss
