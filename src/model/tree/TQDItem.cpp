#include "model/tree/TQDItem.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "platform/util/Utils.h"

#include <iterator>

namespace jss {

TQDList::TQDList(xml::XmlDocument *document)
    : TQNList<TQDItem>(names::qdlist, document)
{
}

TFBItem *TQDList::GetFBItem() const
{
    return ancestor<TFBItem>(1);
}

TQDItem::TQDItem(xml::XmlDocument *document)
    : TQNXmlNode(names::qd, document)
{
}

QString TQDItem::PreQD_NO() const
{
    QString prefix, number;
    SplitPrefixNumber(BH(), prefix, number);
    return prefix;
}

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
    return SL() * UnitFactor(DW());
}

TDEList *TQDItem::GetDEList()
{
    return childList<TDEList>(names::delist);
}

TQDList *TQDItem::GetParentList() const
{
    return ancestor<TQDList>(1);
}

TFBItem *TQDItem::GetFBItem() const
{
    return ancestor<TFBItem>(2);
}

TDXGCItem *TQDItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(6);
}

TMathParser *TQDItem::GetParser() const
{
    const TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->Parser() : nullptr;
}

void TQDItem::Calculate(bool withChildren)
{
    CalculateIn(GetDXGCItem(), withChildren);
}

void TQDItem::CalculateIn(TDXGCItem *dx, bool withChildren)
{
    CalculationSession session(dx);
    if (dx) {
        // One scan for the attributes used; the evaluation changes none of this item's.
        static const QString *const used[] = { &attr::bw, &attr::gs, &attr::err, &attr::dw, &attr::sl };
        int at[std::size(used)];
        prop::indexesOf(this, used, at);
        auto view = [this](int i) { return i >= 0 ? QStringView(attributeAt(i).value) : QStringView(); };
        if (at[0] >= 0)
            dx->NotePosition(this, attributeAt(at[0]).value);
        // An empty formula goes to the evaluator too, which fails it: a bill without a
        // formula shows as failed, unlike an empty line.
        const EvalOutcome r = dx->EvaluateFormula(view(at[1]));
        prop::setBooleanAt(this, at[2], attr::err, r.failed);
        bool changed = false;
        prop::storeQuantityAt(this, at[4], attr::sl, r.value / UnitFactor(view(at[3])), changed);
        if (changed)
            dx->NoteQuantityChanged();
    } else {
        SetIsCalcError(false);
        SetSL(0);
    }
    if (!withChildren)
        return;
    TDEList *list = GetDEList();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i)
        if (TDEItem *de = list->GetItem(i))
            de->CalculateIn(dx, true);
}

double TQDItem::Evaluate(const QString &text) const
{
    TDXGCItem *dx = GetDXGCItem();
    return dx ? dx->EvaluateFormula(text).value : 0.0;
}

bool TQDItem::FindVariable(const QString &name, double &value)
{
    TDEList *list = GetDEList();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        TDEItem *de = list->GetItem(i);
        if (!de)
            continue;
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
    TDXGCItem *dx = GetDXGCItem();
    const EvalOutcome r = dx ? dx->EvaluateFormula(text) : EvalOutcome { 0.0, true };
    SetGS(r.failed ? text : FloatToText(r.value));
    Calculate(false);
    return !r.failed;
}

void TQDItem::FixQuantity(double sl)
{
    SetGS(FloatToText(sl * UnitFactor(DW())));
    Calculate(false);
}

} // namespace jss
