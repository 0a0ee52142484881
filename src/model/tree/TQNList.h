#pragma once

#include "model/tree/TQNXmlNode.h"

#include <memory>

namespace jss {

// A child list of the project tree holding items of class T. Children of another class
// (only a hand-made or damaged tree holds them) are never returned as T.
template<class T> class TQNList : public TQNXmlNode
{
public:
    TQNList(const QString &name, xml::XmlDocument *document)
        : TQNXmlNode(name, document)
    {
    }

    int Count() const { return childCount(); }
    T *GetItem(int index) const { return listItem<T>(this, index); }

    T *Add()
    {
        auto item = std::make_unique<T>(document());
        T *raw = item.get();
        appendChild(std::move(item));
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
        return raw;
    }

    // Copies of the other list's items, appended in order; the other list is left as it is.
    // The count is taken first, so a list appended to itself doubles once.
    void AppendFrom(const TQNList<T> *other)
    {
        if (!other)
            return;
        const int n = other->childCount();
        for (int i = 0; i < n; ++i)
            if (const T *item = other->GetItem(i))
                Add()->Assign(item);
    }

    void Delete(int index) { deleteChild(index); }
    std::unique_ptr<T> Extract(int index)
    {
        if (!GetItem(index))
            return nullptr;
        std::unique_ptr<xml::XmlNode> node = extractChild(index);
        return std::unique_ptr<T>(static_cast<T *>(node.release())); // class checked above
    }
    // Moves the item at `from` so that it ends up at index `to` (clamped to the list).
    void Move(int from, int to)
    {
        std::unique_ptr<xml::XmlNode> node = extractChild(from);
        if (node)
            insertChild(to, std::move(node));
    }
};

} // namespace jss
