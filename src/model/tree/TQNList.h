#pragma once

#include "model/tree/ChangeNotice.h"
#include "model/tree/DocumentObserver.h"
#include "model/tree/TQNXmlNode.h"

#include <memory>

namespace jss {

// A child list of the project tree holding items of class T. Children of another class
// (only a hand-made or damaged tree holds them) are never returned as T.
//
// The list's operations are the model's commands on it and tell the project's observers
// (DocumentObserver); the element operations underneath (appendChild, deleteChild, ...)
// are for readers building trees that nobody observes yet.
template<class T> class TQNList : public TQNXmlNode
{
public:
    TQNList(const QString &name, xml::XmlDocument *document)
        : TQNXmlNode(name, document)
    {
    }

    T *GetItem(int index) const { return listItem<T>(this, index); }

    T *Add()
    {
        auto item = std::make_unique<T>(document());
        T *raw = item.get();
        appendChild(std::move(item));
        notice::itemAdded(raw);
        return raw;
    }

    // At the index when it lies in 0..count, otherwise appended.
    T *Insert(int index, std::unique_ptr<T> item)
    {
        if (!item)
            return nullptr;
        T *raw = item.get();
        if (index < 0 || index > childCount())
            index = childCount();
        insertChild(index, std::move(item));
        notice::itemAdded(raw);
        return raw;
    }

    // Copies of the other list's items, appended in order; the other list is left as it is.
    // The count is taken first, so a list appended to itself doubles once.
    void AppendFrom(const TQNList<T> *other)
    {
        if (!other)
            return;
        ChangeBatch batch(this);
        const int n = other->childCount();
        for (int i = 0; i < n; ++i)
            if (const T *item = other->GetItem(i))
                Add()->Assign(item);
    }

    // Frees the child at the index with its subtree; nothing outside the list.
    void Delete(int index)
    {
        if (xml::XmlNode *child = childAt(index)) {
            notice::itemAboutToBeRemoved(child);
            deleteChild(index);
        }
    }
    // Takes the item out of the list and hands it over; nil outside the list or for a
    // child of another class, which stays.
    std::unique_ptr<T> Extract(int index)
    {
        T *item = GetItem(index);
        if (!item)
            return nullptr;
        notice::itemAboutToBeRemoved(item);
        extractChild(index).release(); // the class was checked above
        return std::unique_ptr<T>(item);
    }
    // Moves the item at `from` so that it ends up at index `to` (clamped to the list).
    void Move(int from, int to)
    {
        std::unique_ptr<xml::XmlNode> node = extractChild(from);
        if (!node)
            return;
        xml::XmlNode *raw = node.get();
        insertChild(to, std::move(node));
        if (raw->indexInParent() != from)
            notice::itemMoved(raw, from);
    }
    // Frees every child.
    void Clear()
    {
        ChangeBatch batch(this);
        for (int i = 0, n = childCount(); i < n; ++i)
            notice::itemAboutToBeRemoved(childAt(i));
        deleteChildren();
    }
};

} // namespace jss
