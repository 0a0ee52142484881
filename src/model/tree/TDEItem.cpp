#include "model/tree/TDEItem.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/Utils.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace jss {

namespace {

// The typed quantity: only a plain number counts, so any other text a file may hold there
// leaves the item to its lines.
bool typedQuantity(QStringView text, double &value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    // "nan" and "inf" convert too, and would be stored as words no read takes as a number.
    return ok && std::isfinite(value);
}

// A recalculation is bound by fetching scattered elements from memory rather than by the
// arithmetic: while one line evaluates, the elements, attribute arrays and texts of the next
// lines are fetched ahead, each stage one line behind the one before.
void prefetchAttributes(const TGSList *list, int i)
{
    if (const xml::XmlNode *line = list->childAt(i)) {
        // A line's attributes span several cache lines: every one of them is read.
        const auto &attributes = line->attributes();
        const char *begin = reinterpret_cast<const char *>(attributes.data());
        const char *end = reinterpret_cast<const char *>(attributes.data() + attributes.size());
        for (const char *p = begin; p < end; p += 64)
            __builtin_prefetch(p);
    }
}

void prefetchTexts(const TGSList *list, int i)
{
    if (const xml::XmlNode *line = list->childAt(i))
        for (const xml::XmlAttribute &a : line->attributes())
            __builtin_prefetch(a.value.constData());
}

// Before line `at` is calculated (at -1: before the first).
void prefetchLines(const TGSList *list, int at)
{
    if (at < 0) {
        for (int i = 0, n = list->childCount(); i < n; ++i)
            __builtin_prefetch(list->childAt(i));
        prefetchAttributes(list, 0);
        prefetchAttributes(list, 1);
        return;
    }
    prefetchAttributes(list, at + 1);
    prefetchTexts(list, at);
}

} // namespace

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

void TDEList::MergeSameDE()
{
    ChangeBatch batch(this);
    const int n = childCount();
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

int TDEItem::DEID() const
{
    const TFBItem *fb = GetFBItem();
    return (fb ? fb->GetQDCountBefore() : 0) + indexInParent() + 1;
}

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

void TDEItem::Calculate(bool withLines)
{
    ChangeBatch batch(this);
    CalculateIn(withLines ? GetDXGCItem() : nullptr, withLines);
}

void TDEItem::CalculateIn(TDXGCItem *dx, bool withLines)
{
    CalculationSession session(dx);
    // One scan for the attributes used; calculating the lines changes none of this item's.
    static const QString *const used[] = { &attr::bw, &attr::dw, &attr::srsl, &attr::sl };
    int at[std::size(used)];
    prop::indexesOf(this, used, at);
    auto view = [this](int i) { return i >= 0 ? QStringView(attributeAt(i).value) : QStringView(); };
    if (dx && at[0] >= 0)
        dx->NotePosition(this, attributeAt(at[0]).value);
    double sum = 0;
    TGSList *list = GetGSList();
    const int n = list ? list->childCount() : 0;
    if (withLines && list)
        prefetchLines(list, -1);
    for (int i = 0; i < n; ++i) {
        if (withLines)
            prefetchLines(list, i + 1);
        TGSItem *gs = list->GetItem(i);
        if (!gs)
            continue;
        sum += withLines ? gs->CalculateIn(dx) : gs->SL();
    }
    double typed = 0;
    const double real = typedQuantity(view(at[2]), typed) ? typed : sum;
    bool changed = false;
    prop::storeQuantityAt(this, at[3], attr::sl, real / UnitFactor(view(at[1])), changed);
    if (changed && dx)
        dx->NoteQuantityChanged();
}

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

bool TDEItem::SetTypedQuantity(const QString &text)
{
    ChangeBatch batch(this);
    if (text.isEmpty()) {
        if (!TypedSL().isEmpty())
            prop::setText(this, attr::srsl, QString());
        Calculate(false);
        return true;
    }
    TDXGCItem *dx = GetDXGCItem();
    if (!dx)
        return false;
    const Expected<double> r = dx->EvaluateFormula(text);
    if (!r.ok())
        return false;
    prop::setText(this, attr::srsl, FloatToText(r.value()));
    Calculate(false);
    return true;
}

void TDEItem::SaveAsQDSL()
{
    ChangeBatch batch(this);
    if (TQDItem *qd = GetQDItem())
        qd->FixQuantity(SL());
}

} // namespace jss
