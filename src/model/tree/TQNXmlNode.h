#pragma once

#include "model/tree/TypedAttributes.h"
#include "platform/xml/XmlNode.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace jss {

// The element as class T, nil when it is of another class. Final classes are told by their
// exact type, which is cheaper than a search of the class tree on every list access.
template<class T> T *nodeCast(xml::XmlNode *node)
{
    if constexpr (std::is_final_v<T>)
        return node && typeid(*node) == typeid(T) ? static_cast<T *>(node) : nullptr;
    else
        return dynamic_cast<T *>(node);
}

template<class T> const T *nodeCast(const xml::XmlNode *node)
{
    return nodeCast<T>(const_cast<xml::XmlNode *>(node));
}

// Base of every element of the project tree. Properties are attributes of the element
// kept as text; child lists are child elements created on first use.
class TQNXmlNode : public xml::XmlNode
{
public:
    explicit TQNXmlNode(xml::XmlDocument *document = nullptr);
    TQNXmlNode(const QString &name, xml::XmlDocument *document);

    // Children read from text get the class that belongs to their name.
    std::unique_ptr<xml::XmlNode> createChild(const QString &name) const override;

    // Deep copy of the source with typed children; this element keeps its own name
    // unless it has none. A nil source raises. The source may be this element or any
    // element inside or around it: the copy is taken before anything is cleared.
    void Assign(const xml::XmlNode *source);

    // New plain child with that name and this element's document, appended last.
    TQNXmlNode *NodeNew(const QString &name);

protected:
    // First child named `name` as class T, appended when missing. Nil when the child of
    // that name is of another class (only a tree put together by hand can hold one).
    // A list made here is not announced to observers: it holds nothing yet.
    template<class T> T *childList(const QString &name)
    {
        if (xml::XmlNode *c = namedChild(this, name))
            return nodeCast<T>(c);
        auto list = std::make_unique<T>(document());
        T *raw = list.get();
        appendChild(std::move(list));
        return raw;
    }

public:
    // The first child named `name` (ignoring case); nil when there is none.
    static xml::XmlNode *namedChild(const xml::XmlNode *node, const QString &name)
    {
        for (int i = 0, n = node->childCount(); i < n; ++i)
            if (xml::XmlNode *c = node->childAt(i); prop::sameName(c->name(), name))
                return c;
        return nullptr;
    }
};

// New element of the class that belongs to the element name (ignoring case), with that
// document; a plain TQNXmlNode for any other name.
std::unique_ptr<TQNXmlNode> CreateNodeByName(const QString &name, xml::XmlDocument *document);

// The element above `item` on the level of class T: each class of the project tree names its
// Level, the number of steps below the project item (`dxgc` 0, `fb` 4, `gs` 10). Nil when
// a level is missing or holds an element of another class, as in a damaged tree.
template<class T, class Self> T *ancestor(const Self *item)
{
    static_assert(Self::Level > T::Level, "an ancestor lives on a level above");
    xml::XmlNode *p = item ? item->parent() : nullptr;
    for (int level = Self::Level - 1; p && level > T::Level; --level)
        p = p->parent();
    return nodeCast<T>(p);
}

// The child list of an item as it stands, without creating a missing one (for readers that
// must not change the tree); nil for a nil item, a missing list or one of another class.
template<class L> L *findList(const xml::XmlNode *item, const QString &name)
{
    return item ? nodeCast<L>(TQNXmlNode::namedChild(item, name)) : nullptr;
}

// Typed child of a list: nil outside the range or when the child is of another class.
template<class T> T *listItem(const xml::XmlNode *list, int index)
{
    return list ? nodeCast<T>(list->childAt(index)) : nullptr;
}

} // namespace jss
