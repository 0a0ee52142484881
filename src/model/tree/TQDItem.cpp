/*
 * Implements bill items. The bill number BH is handled as a prefix and a number part, and the
 * quantity is scaled by the unit factor of DW. Calculation reads the bill into a BillCalculation,
 * evaluates it against the project item, and can then recalculate each quota item below. Variable
 * lookup searches the quota items by their BW. Typed or fixed quantities are written into the
 * bill's formula and recalculated at once.
 */
#include "model/tree/TQDItem.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/ItemCalculation.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "platform/util/Utils.h"

namespace jss {

TQDList::TQDList(xml::XmlDocument *document)
    : TQNList<TQDItem>(names::qdlist, document)
{
}

TFBItem *TQDList::GetFBItem() const
{
    return ancestor<TFBItem>(this);
}

TQDItem::TQDItem(xml::XmlDocument *document)
    : QuantityItem(names::qd, document)
{
}

QString TQDItem::PreQD_NO() const
{
    QString prefix, number;
    SplitPrefixNumber(BH(), prefix, number);
    return prefix;
}

// BH is rebuilt from the new prefix and the current number part; e.g. BH "A12" with prefix "B"
// gives "B12", and SetMainQD_NO("7") on "A12" gives "A7".
void TQDItem::SetPreQD_NO(const QString &value)
{
    SetBH(value + MainQD_NO());
}

QString TQDItem::MainQD_NO() const
{
    QString prefix, number;
    SplitPrefixNumber(BH(), prefix, number);
    return number;
}

void TQDItem::SetMainQD_NO(const QString &value)
{
    SetBH(PreQD_NO() + value);
}

double TQDItem::RealSL() const
{
    // For example, SL 3 with a unit factor of 100 reads 300.
    return SL() * UnitFactor(DW());
}

TDEList *TQDItem::GetDEList()
{
    return childList<TDEList>(names::delist);
}

TQDList *TQDItem::GetParentList() const
{
    return ancestor<TQDList>(this);
}

TFBItem *TQDItem::GetFBItem() const
{
    return ancestor<TFBItem>(this);
}

TDXGCItem *TQDItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

void TQDItem::Calculate(bool withChildren)
{
    ChangeBatch batch(this);
    CalculateIn(GetDXGCItem(), withChildren);
}

void TQDItem::CalculateIn(TDXGCItem *dx, bool withChildren)
{
    // Opened before the bill and held while the quota items below are calculated, so the whole
    // walk runs inside one session for dx.
    CalculationSession session(dx);
    if (dx) {
        BillCalculation bill;
        readBill(this, bill);
        calculateBill(dx, bill);
    } else {
        // With no project item nothing can be evaluated, so the bill's error flag is cleared and
        // its quantity is set to zero.
        prop::setBooleanAt(this, prop::indexOf(this, attr::err), attr::err, false);
        bool changed = false;
        prop::storeQuantityAt(this, prop::indexOf(this, attr::sl), attr::sl, 0.0, changed);
    }
    if (!withChildren)
        return;
    // GetDEList appends an empty list when none exists. It gives nil only when the child named
    // delist is of another class, and the loop then runs zero times.
    TDEList *list = GetDEList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TDEItem *de = list->GetItem(i))
            de->CalculateIn(dx, true);
}

bool TQDItem::FindVariable(const QString &name, double &value)
{
    TDEList *list = GetDEList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        TDEItem *de = list->GetItem(i);
        if (!de)
            continue;
        // A quota item whose BW matches gives its own quantity. Otherwise its variables are
        // searched, so the first quota item in order that knows the name wins.
        if (sameName(de->BW(), name)) {
            value = de->SL();
            return true;
        }
        if (de->FindVariable(name, value))
            return true;
    }
    return false;
}

bool TQDItem::SetTypedQuantity(const QString &text)
{
    ChangeBatch batch(this);
    TDXGCItem *dx = GetDXGCItem();
    // Without a project item no evaluation is tried, and the text is kept as typed. With one,
    // "2*3" evaluating to 6 is stored as FloatToText(6).
    const Expected<double> r = dx ? dx->EvaluateFormula(text) : Expected<double>(0.0);
    const bool evaluated = dx && r.ok();
    SetGS(evaluated ? FloatToText(r.value()) : text);
    Calculate(false);
    return evaluated;
}

void TQDItem::FixQuantity(double sl)
{
    ChangeBatch batch(this);
    // sl is in DW units, and multiplying by UnitFactor gives the real units a typed quantity uses;
    // e.g. sl 2 with a factor of 100 stores 200.
    SetGS(FloatToText(sl * UnitFactor(DW())));
    Calculate(false);
}

} // namespace jss
