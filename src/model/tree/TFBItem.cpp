/*
 * Implements the division list and the division item. GetQDCountBefore counts the bill items in
 * earlier divisions for quota numbering, and FillQDStrings builds numbered display strings for the
 * bill items. CalculateAll passes the division to calculateDivision when a project exists, and
 * otherwise recalculates each bill item on its own. FindVariable, MergeSameDE and NextQDBH walk
 * the bill list in order, and NextQDBH works from the bill items' main codes.
 */
#include "model/tree/TFBItem.h"

#include "model/tree/CalculationSession.h"
#include "model/tree/DivisionCalculation.h"
#include "model/tree/QDNumbering.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/Utils.h"

namespace jss {

TFBList::TFBList(xml::XmlDocument *document)
    : TQNList<TFBItem>(names::fblist, document)
{
}

TDWGCItem *TFBList::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

TDXGCItem *TFBList::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

TFBItem::TFBItem(xml::XmlDocument *document)
    : TQNXmlNode(names::fb, document)
{
}

TQDList *TFBItem::GetQDList()
{
    return childList<TQDList>(names::qdlist);
}

TFBList *TFBItem::GetParentList() const
{
    return ancestor<TFBList>(this);
}

TDWGCItem *TFBItem::GetDWGCItem() const
{
    return ancestor<TDWGCItem>(this);
}

TDXGCItem *TFBItem::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

void TFBItem::CopyFrom(const TFBItem *other)
{
    Assign(other);
}

// Only divisions before this one in the parent list are counted. Example: earlier divisions with 3
// and 4 bill items give 7. If this item is not found in the list, every division is counted.
int TFBItem::GetQDCountBefore() const
{
    TFBList *list = GetParentList();
    if (!list)
        return 0;
    int count = 0;
    for (int i = 0, n = list->childCount(); i < n; ++i) {
        TFBItem *fb = list->GetItem(i);
        if (fb == this)
            break;
        if (const TQDList *bills = findList<TQDList>(fb, names::qdlist))
            count += bills->childCount();
    }
    return count;
}

void TFBItem::FillQDStrings(QList<std::pair<QString, TQDItem *>> &lines)
{
    lines.clear();
    TQDList *list = GetQDList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        TQDItem *qd = list->GetItem(i);
        if (!qd)
            continue;
        // The number follows the list position, including any null entries that were skipped.
        // Example: index 0 with BH "010101001" and MC "Dig" gives "1 | 010101001|Dig".
        lines.append({ QString::number(i + 1) + QStringLiteral(" | ") + qd->BH() + u'|' + qd->MC(), qd });
    }
}

void TFBItem::CalculateAll()
{
    ChangeBatch batch(this);
    TDXGCItem *dx = GetDXGCItem();
    runPasses(dx, [this, dx] {
        // With a project, calculateDivision does the work. Without one, each bill item is
        // calculated with its lines and no project.
        if (dx) {
            calculateDivision(this, dx);
            return;
        }
        TQDList *list = GetQDList();
        for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
            if (TQDItem *qd = list->GetItem(i))
                qd->CalculateIn(nullptr, true);
    });
}

bool TFBItem::FindVariable(const QString &name, double &value)
{
    TQDList *list = GetQDList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        TQDItem *qd = list->GetItem(i);
        if (!qd)
            continue;
        // A bill item's own BW is checked before the bill item's own FindVariable is asked, so a
        // matching bill item wins over anything inside it.
        if (sameName(qd->BW(), name)) {
            value = qd->SL();
            return true;
        }
        if (qd->FindVariable(name, value))
            return true;
    }
    return false;
}

void TFBItem::MergeSameDE()
{
    ChangeBatch batch(this);
    TQDList *list = GetQDList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TDEList *quotas = list->GetItem(i) ? list->GetItem(i)->GetDEList() : nullptr)
            quotas->MergeSameDE();
}

QString TFBItem::NextQDBH(const QString &code)
{
    QString prefix, number;
    SplitPrefixNumber(code, prefix, number);
    QString result;
    TQDList *list = GetQDList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        TQDItem *qd = list->GetItem(i);
        if (!qd)
            continue;
        const QString m = qd->MainQD_NO();
        // Only bill items whose main code begins with number, ignoring case, are candidates.
        if (m.left(number.size()).compare(number, Qt::CaseInsensitive) != 0)
            continue;
        const QString next = nextSequenceCode(m);
        // A bill item is skipped when it has no next code, or when the result so far compares
        // greater than this bill item's own code.
        if (next.isEmpty() || (!result.isEmpty() && compareCodes(result, m) > 0))
            continue;
        result = next;
    }
    // With no candidate, the result is number followed by "001", and the prefix split from code is
    // put back in front.
    if (result.isEmpty())
        result = number + QStringLiteral("001");
    return prefix + result;
}

} // namespace jss
