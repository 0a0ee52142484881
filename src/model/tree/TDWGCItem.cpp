/*
 * Implements the unit project list and the unit project item. The item delegates calculation, name
 * lookup, quota merging and next bill code to its divisions, in list order. CalculateAll hands the
 * whole division walk to runPasses together with the project above, which may be null. NextQDBH
 * folds each division's candidate into a result that the caller passes in and can share across
 * unit projects.
 */
#include "model/tree/TDWGCItem.h"

#include "model/tree/CalculationSession.h"
#include "model/tree/QDNumbering.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"

namespace jss {

TDWGCList::TDWGCList(xml::XmlDocument *document)
    : TQNList<TDWGCItem>(names::dwgclist, document)
{
}

TDXGCItem *TDWGCList::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

TDWGCItem::TDWGCItem(xml::XmlDocument *document)
    : TQNXmlNode(names::dwgc, document)
{
}

TFBList *TDWGCItem::GetFBList()
{
    return childList<TFBList>(names::fblist);
}

TDWGCList *TDWGCItem::GetParentList() const
{
    return ancestor<TDWGCList>(this);
}

TDXGCItem *TDWGCItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

void TDWGCItem::CalculateAll()
{
    ChangeBatch batch(this);
    // The body covers every division, so a repeated pass recalculates the whole unit project and
    // not just one division.
    runPasses(GetDXGCItem(), [this] {
        TFBList *list = GetFBList();
        for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
            if (TFBItem *fb = list->GetItem(i))
                fb->CalculateAll();
    });
}

bool TDWGCItem::FindVariable(const QString &name, double &value)
{
    TFBList *list = GetFBList();
    // The first division in order that finds the name wins, and later divisions are not searched.
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TFBItem *fb = list->GetItem(i); fb && fb->FindVariable(name, value))
            return true;
    return false;
}

void TDWGCItem::MergeSameDE()
{
    ChangeBatch batch(this);
    TFBList *list = GetFBList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TFBItem *fb = list->GetItem(i))
            fb->MergeSameDE();
}

void TDWGCItem::NextQDBH(const QString &code, QString &result)
{
    TFBList *list = GetFBList();
    const int n = list ? list->childCount() : 0;
    for (int i = 0; i < n; ++i) {
        TFBItem *fb = list->GetItem(i);
        if (!fb)
            continue;
        const QString candidate = fb->NextQDBH(code);
        // Empty candidates never replace a result. Example: a result of "010103" and a candidate
        // of "010105" leave "010105" when compareCodes orders them that way.
        if (!candidate.isEmpty() && (result.isEmpty() || compareCodes(result, candidate) < 0))
            result = candidate;
    }
    // This fallback applies only when neither the passed-in result nor any division gave a code.
    if (result.isEmpty())
        result = code + QStringLiteral("001");
}

} // namespace jss
