/*
 * Implements the quota list and the quota item: lookups of the bill item, division, unit project
 * and project above it through ancestor searches, the merging of duplicate quotas, and the
 * calculation of a quota's quantity from its lines. Calculate opens a change batch and hands over
 * to CalculateIn. CalculateIn opens a calculation session on the project, notes the item's
 * position text, sums the lines, and passes the sum with the quota attributes that readQuota
 * gathers to finishQuota. The typed quantity kept in srsl is either set from an evaluated formula
 * or dropped, and each such change is followed by a recalculation without the lines.
 */
#include "model/tree/TDEItem.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/ItemCalculation.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/Utils.h"

#include <algorithm>
#include <vector>

namespace jss {

TDEList::TDEList(xml::XmlDocument *document)
    : TQNList<TDEItem>(names::delist, document)
{
}

TQDItem *TDEList::GetQDItem() const
{
    return ancestor<TQDItem>(this);
}

TFBItem *TDEList::GetFBItem() const
{
    return ancestor<TFBItem>(this);
}

TDWGCItem *TDEList::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

// Each pair is compared by BH, MC and DW through sameName. A later match is marked absorbed, and
// its lines are appended to the first item's line list when that list exists. Deleting happens
// only after the scan, from the end backwards, so the indices marked in absorbed still name the
// same children. Example: codes A, B, A give index 2 absorbed into 0, items 0 and 1 recalculated,
// then index 2 deleted.
void TDEList::MergeSameDE()
{
    ChangeBatch batch(this);
    const int n = childCount();
    // std::max keeps a negative count from becoming a huge vector size.
    std::vector<bool> absorbed(static_cast<size_t>(std::max(n, 0)), false);
    for (int i = 0; i < n; ++i) {
        TDEItem *first = GetItem(i);
        if (absorbed[static_cast<size_t>(i)] || !first)
            continue;
        for (int j = i + 1; j < n; ++j) {
            TDEItem *other = GetItem(j);
            if (absorbed[static_cast<size_t>(j)] || !other)
                continue;
            if (sameName(other->BH(), first->BH()) && sameName(other->MC(), first->MC())
                && sameName(other->DW(), first->DW())) {
                absorbed[static_cast<size_t>(j)] = true;
                if (TGSList *lines = first->GetGSList())
                    lines->AppendFrom(other->GetGSList());
            }
        }
        // Every item that was not absorbed is recalculated from its stored line quantities,
        // whether or not anything merged into it.
        first->Calculate(false);
    }
    for (int i = n - 1; i >= 0; --i)
        if (absorbed[static_cast<size_t>(i)])
            Delete(i);
}

TDEItem::TDEItem(xml::XmlDocument *document)
    : QuantityItem(names::de, document)
{
}

double TDEItem::RealSL() const
{
    return SL() * UnitFactor(DW());
}

// Example: earlier divisions holding 3 and 4 bill items and this item at index 2 give 7 + 2 + 1 =
// 10.
int TDEItem::DEID() const
{
    const TFBItem *fb = GetFBItem();
    return (fb ? fb->GetQDCountBefore() : 0) + indexInParent() + 1;
}

// Lines with an empty MC are skipped, and the separator goes only between kept formulas, so "a",
// "", "b" gives "a\r\n+b".
QString TDEItem::DEGS() const
{
    QString text;
    const TGSList *list = findList<TGSList>(this, names::gslist);
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        const TGSItem *gs = list->GetItem(i);
        const QString mc = gs ? gs->MC() : QString();
        if (mc.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("\r\n+");
        text += mc;
    }
    return text;
}

TGSList *TDEItem::GetGSList()
{
    return childList<TGSList>(names::gslist);
}

TDEList *TDEItem::GetParentList() const
{
    return ancestor<TDEList>(this);
}

TQDItem *TDEItem::GetQDItem() const
{
    return ancestor<TQDItem>(this);
}

TFBItem *TDEItem::GetFBItem() const
{
    return ancestor<TFBItem>(this);
}

TDWGCItem *TDEItem::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

TDXGCItem *TDEItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

// With withLines, each line is recalculated against the project found above; without it, no
// project is passed and the lines' stored SL values are summed.
void TDEItem::Calculate(bool withLines)
{
    ChangeBatch batch(this);
    CalculateIn(withLines ? GetDXGCItem() : nullptr, withLines);
}

void TDEItem::CalculateIn(TDXGCItem *dx, bool withLines)
{
    CalculationSession session(dx);
    beginCalculation(dx);
    double sum = 0;
    TGSList *list = GetGSList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TGSItem *gs = list->GetItem(i))
            sum += withLines ? gs->CalculateIn(dx) : gs->SL();
    finishCalculation(dx, sum);
}

void TDEItem::beginCalculation(TDXGCItem *dx)
{
    // A position is noted only while the project is growing its name index and the item has a bw
    // attribute, so that the name index meets the quota before its lines evaluate.
    if (dx && dx->notingPositions())
        if (const int i = prop::indexOf(this, attr::bw); i >= 0)
            dx->NotePosition(this, attributeAt(i).value);
}

void TDEItem::finishCalculation(TDXGCItem *dx, double sum)
{
    QuotaCalculation quota;
    readQuota(this, quota);
    finishQuota(dx, quota, sum);
}

// Only this item's own lines are searched; the first line whose BW matches through sameName gives
// its stored SL.
bool TDEItem::FindVariable(const QString &name, double &value)
{
    TGSList *list = GetGSList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        const TGSItem *gs = list->GetItem(i);
        if (gs && sameName(gs->BW(), name)) {
            value = gs->SL();
            return true;
        }
    }
    return false;
}

void TDEItem::DropTypedQuantity()
{
    // The write happens only when a typed quantity exists, so dropping an absent one changes
    // nothing.
    if (!TypedSL().isEmpty())
        prop::setText(this, attr::srsl, QString());
}

bool TDEItem::SetTypedQuantity(const QString &text)
{
    ChangeBatch batch(this);
    // An empty text always succeeds: any typed quantity is dropped and the item recalculates from
    // its lines.
    if (text.isEmpty()) {
        DropTypedQuantity();
        Calculate(false);
        return true;
    }
    TDXGCItem *dx = GetDXGCItem();
    // The function returns false before any write when there is no project above or the formula
    // fails, so the stored state stays as it was.
    if (!dx)
        return false;
    const Expected<double> r = dx->EvaluateFormula(text);
    if (!r.ok())
        return false;
    // The value is stored as FloatToText text, and the recalculation runs in the same change batch
    // as the write.
    prop::setText(this, attr::srsl, FloatToText(r.value()));
    Calculate(false);
    return true;
}

void TDEItem::SaveAsQDSL()
{
    ChangeBatch batch(this);
    // The bill item receives SL in the quota's own unit, not RealSL. Without a bill item above,
    // nothing happens.
    if (TQDItem *qd = GetQDItem())
        qd->FixQuantity(SL());
}

} // namespace jss
