/*
 * Carries out the calculation sheet's edits on the model: adding, removing, copying, pasting,
 * moving and dropping bills, quota items and lines, and setting their expanded state. withList
 * finds an item's parent list as its own class, so one generic lambda serves all three kinds, and
 * insertNew makes an item of a list's class and inserts it, filled from another item when one is
 * given. Multi-item edits run under a ChangeBatch on a common ancestor. When lines join or leave a
 * quota item, the quota item's typed quantity is dropped before it is recalculated.
 */
#include "workspace/sheet/QDSheetEdits.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <algorithm>
#include <unordered_set>

namespace jss {

namespace {

// Makes a T for the list's document, copies copyOf into it when given, and hands ownership to the
// list at index; callers pass -1 where the item goes last. A nil list gives nil and nothing is
// made.
template<class T, class L> T *insertNew(L *list, int index, const xml::XmlNode *copyOf = nullptr)
{
    if (!list)
        return nullptr;
    auto item = std::make_unique<T>(list->document());
    if (copyOf)
        item->Assign(copyOf);
    return list->Insert(index, std::move(item));
}

// The list holding an item, as its own class.
template<class F> auto withList(xml::XmlNode *item, F &&f)
{
    // The kinds are tried in the order bill, quota item, line. f must return the same type for
    // every list class, since withList's return type is deduced from all four returns.
    if (auto *qd = nodeCast<TQDItem>(item))
        return f(qd->GetParentList());
    if (auto *de = nodeCast<TDEItem>(item))
        return f(de->GetParentList());
    if (auto *gs = nodeCast<TGSItem>(item))
        return f(gs->GetParentList());
    return f(static_cast<TQDList *>(nullptr));
}

// The item class a list holds, read off the pointer type its GetItem returns; AddSibling uses it
// to make a blank item of that class.
template<class L> using ItemOf = std::remove_pointer_t<decltype(std::declval<L *>()->GetItem(0))>;

// Deletes the item through its parent list by its index; an item of no known kind stays in place.
// The lambda returns 0 only so that withList has a value to deduce.
void removeItem(xml::XmlNode *item)
{
    withList(item, [item](auto *list) {
        if (list)
            list->Delete(item->indexInParent());
        return 0;
    });
}

// A quota item whose lines changed: its quantity is their sum again, a typed one given up.
void renewFromLines(TDEItem *quota)
{
    quota->DropTypedQuantity();
    quota->Calculate(true);
}

} // namespace

xml::XmlNode *AddSibling(xml::XmlNode *item, bool before)
{
    return withList(item, [item, before](auto *list) -> xml::XmlNode * {
        using L = std::remove_pointer_t<decltype(list)>;
        if (!list)
            return nullptr;
        // Example: for an item at index 2, before inserts at 2 and pushes the item to 3, while
        // after inserts at 3.
        const int at = item->indexInParent() + (before ? 0 : 1);
        return insertNew<ItemOf<L>>(list, at);
    });
}

xml::XmlNode *AddChildItem(xml::XmlNode *item)
{
    // The parent is marked expanded inside the batch so the new child is shown under it.
    if (auto *qd = nodeCast<TQDItem>(item)) {
        ChangeBatch batch(qd);
        qd->SetIsExpanded(true);
        return qd->GetDEList()->Add();
    }
    if (auto *de = nodeCast<TDEItem>(item)) {
        ChangeBatch batch(de);
        de->SetIsExpanded(true);
        return de->GetGSList()->Add();
    }
    return nullptr;
}

std::vector<xml::XmlNode *> TopmostItems(const std::vector<xml::XmlNode *> &items)
{
    // chosen holds the whole selection for the ancestor test, and seen drops duplicates, so each
    // item is output once in order of first appearance. Example: a bill and one of its quota items
    // selected together yield only the bill.
    const std::unordered_set<const xml::XmlNode *> chosen(items.begin(), items.end());
    std::vector<xml::XmlNode *> out;
    std::unordered_set<const xml::XmlNode *> seen;
    for (xml::XmlNode *item : items) {
        if (!item || !seen.insert(item).second)
            continue;
        bool underChosen = false;
        for (const xml::XmlNode *up = item->parent(); up && !underChosen; up = up->parent())
            underChosen = chosen.count(up) > 0;
        if (!underChosen)
            out.push_back(item);
    }
    return out;
}

void RemoveItems(TFBItem *division, const std::vector<xml::XmlNode *> &items)
{
    // Typed quantities are dropped before anything is removed, while each line can still reach its
    // quota item. Removal then runs backwards, so with items in row order, a deletion does not
    // shift the index of an item still to be deleted from the same list.
    const std::vector<xml::XmlNode *> topmost = TopmostItems(items);
    ChangeBatch batch(division);
    // A quota item that loses a line is the sum of the rest again.
    for (xml::XmlNode *item : topmost)
        if (auto *line = nodeCast<TGSItem>(item))
            if (TDEItem *quota = line->GetDEItem())
                quota->DropTypedQuantity();
    for (auto it = topmost.rbegin(); it != topmost.rend(); ++it)
        removeItem(*it);
    if (division)
        division->CalculateAll();
}

std::unique_ptr<TQNXmlNode> CopyContainer(const std::vector<xml::XmlNode *> &items)
{
    // The last QuantityItem fixes the kind, and the typeid test keeps only items of exactly that
    // class, in selection order. Example: two lines followed by a quota item copy only the quota
    // item.
    const xml::XmlNode *last = nullptr;
    for (const xml::XmlNode *item : items)
        if (nodeCast<QuantityItem>(item))
            last = item;
    if (!last)
        return nullptr;
    auto container = std::make_unique<TQNXmlNode>(last->name(), nullptr);
    for (const xml::XmlNode *item : items) {
        if (!item || typeid(*item) != typeid(*last))
            continue;
        // Each copy is made from the item's element name, so the container's children carry the
        // names PasteContainer filters on.
        std::unique_ptr<TQNXmlNode> copy = CreateNodeByName(item->name(), nullptr);
        copy->Assign(item);
        container->appendChild(std::move(copy));
    }
    return container;
}

Expected<std::vector<xml::XmlNode *>> PasteContainer(
    TFBItem *division, const TQNXmlNode &container, xml::XmlNode *focused)
{
    std::vector<xml::XmlNode *> made;
    const QString &kind = container.name();
    // Only children named like the container's kind are pasted; any others are skipped.
    const auto children = [&container, &kind] {
        std::vector<const xml::XmlNode *> out;
        for (int i = 0; i < container.childCount(); ++i)
            if (const xml::XmlNode *c = container.childAt(i); xml::XmlNode::sameName(c->name(), kind))
                out.push_back(c);
        return out;
    }();
    // Copies go in before `at` of the list (at its end for -1), the last first, so they keep
    // their order.
    const auto insertAll = [&children, &made](auto *list, int at) {
        using Item = std::remove_pointer_t<decltype(list->GetItem(0))>;
        if (list && at < 0)
            at = list->childCount();
        // Inserting each copy at the same index from the last one back keeps the original order,
        // and filling made from the front lists them in that order too. Example: with A and B at
        // index 4, B goes to 4, then A goes to 4 and pushes B to 5.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            made.insert(made.begin(), insertNew<Item>(list, at, *it));
    };
    // With no focused row, bills go at the end of the division's bill list; a nil division pastes
    // nothing.
    if (xml::XmlNode::sameName(kind, names::qd)) {
        if (!division)
            return made;
        ChangeBatch batch(division);
        insertAll(division->GetQDList(), focused ? focused->indexInParent() : -1);
    } else if (xml::XmlNode::sameName(kind, names::de)) {
        auto *quota = nodeCast<TDEItem>(focused);
        if (!quota)
            return fail(ErrorKind::Invalid,
                QStringLiteral("当前剪切板中的数据是定额项目,请为其选择要粘贴到的定额位置!"));
        ChangeBatch batch(quota);
        insertAll(quota->GetParentList(), quota->indexInParent());
    } else if (xml::XmlNode::sameName(kind, names::gs)) {
        auto *line = nodeCast<TGSItem>(focused);
        if (!line)
            return fail(ErrorKind::Invalid,
                QStringLiteral("当前剪切板中的数据是计算式项目,请为其选择要粘贴到的计算式位置!"));
        ChangeBatch batch(line);
        insertAll(line->GetParentList(), line->indexInParent());
        // The quota item's quantity is the sum of its lines: it takes the new ones in.
        if (TDEItem *quota = line->GetDEItem())
            renewFromLines(quota);
    }
    // A container of any other kind returns an empty list and changes nothing.
    return made;
}

// Example: moving up from index 0 gives -1, and moving down from the last index gives childCount,
// so both return false with the list untouched.
bool MoveItem(xml::XmlNode *item, bool up)
{
    return withList(item, [item, up](auto *list) {
        if (!list)
            return false;
        const int from = item->indexInParent();
        const int to = from + (up ? -1 : 1);
        if (to < 0 || to >= list->childCount())
            return false;
        list->Move(from, to);
        return true;
    });
}

xml::XmlNode *DropItem(xml::XmlNode *source, xml::XmlNode *target)
{
    if (!source || !target || source == target)
        return nullptr;
    // An item is never dropped into its own subtree.
    for (const xml::XmlNode *up = target->parent(); up; up = up->parent())
        if (up == source)
            return nullptr;
    ChangeBatch batch(source);
    xml::XmlNode *made = nullptr;
    TDEItem *lineLeft = nullptr;
    TDEItem *lineJoined = nullptr;
    // A bill target takes a bill before it or a quota item last in its quota list. A quota item
    // target takes a quota item before it or a line last in its line list. A line target takes a
    // line before it. Any other pair makes nothing and returns nil before the source is touched.
    if (auto *t = nodeCast<TQDItem>(target)) {
        if (nodeCast<TQDItem>(source))
            made = insertNew<TQDItem>(t->GetParentList(), t->indexInParent(), source);
        else if (nodeCast<TDEItem>(source))
            made = insertNew<TDEItem>(t->GetDEList(), -1, source);
    } else if (auto *t = nodeCast<TDEItem>(target)) {
        if (nodeCast<TDEItem>(source)) {
            made = insertNew<TDEItem>(t->GetParentList(), t->indexInParent(), source);
        } else if (auto *s = nodeCast<TGSItem>(source)) {
            // Read while the source line is still in place; after removeItem it no longer leads to
            // the quota item it left.
            lineLeft = s->GetDEItem();
            lineJoined = t;
            made = insertNew<TGSItem>(t->GetGSList(), -1, source);
        }
    } else if (auto *t = nodeCast<TGSItem>(target)) {
        if (auto *s = nodeCast<TGSItem>(source)) {
            lineLeft = s->GetDEItem();
            lineJoined = t->GetDEItem();
            made = insertNew<TGSItem>(t->GetParentList(), t->indexInParent(), source);
        }
    }
    if (!made)
        return nullptr;
    // The copy is made first because Assign needs the source while it still exists.
    removeItem(source);
    // A quota item's quantity is the sum of its lines: both ends of a moved line follow.
    if (lineJoined)
        renewFromLines(lineJoined);
    // A line moved within one quota item has both pointers equal and is renewed only once.
    if (lineLeft && lineLeft != lineJoined)
        renewFromLines(lineLeft);
    return made;
}

void SetAllExpanded(TFBItem *division, bool expanded)
{
    // A division without a bill list is left as it is, and one batch covers the whole walk over
    // the bills and their quota items.
    const TQDList *bills = findList<TQDList>(division, names::qdlist);
    if (!bills)
        return;
    ChangeBatch batch(division);
    for (int b = 0; b < bills->childCount(); ++b) {
        TQDItem *qd = bills->GetItem(b);
        if (!qd)
            continue;
        qd->SetIsExpanded(expanded);
        const TDEList *quotas = findList<TDEList>(qd, names::delist);
        for (int d = 0, n = quotas ? quotas->childCount() : 0; d < n; ++d)
            if (TDEItem *de = quotas->GetItem(d))
                de->SetIsExpanded(expanded);
    }
}

} // namespace jss
