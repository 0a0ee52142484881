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
    template<class T> T *childList(const QString &name)
    {
        for (int i = 0, n = childCount(); i < n; ++i)
            if (xml::XmlNode *c = childAt(i); prop::sameName(c->name(), name))
                return nodeCast<T>(c);
        auto list = std::make_unique<T>(document());
        T *raw = list.get();
        appendChild(std::move(list));
        return raw;
    }

    // Ancestor `levels` steps up, as class T; nil when missing or of another class.
    template<class T> T *ancestor(int levels) const
    {
        xml::XmlNode *p = parent();
        for (int i = 1; p && i < levels; ++i)
            p = p->parent();
        return nodeCast<T>(p);
    }
};

// New element of the class that belongs to the element name (ignoring case), with that
// document; a plain TQNXmlNode for any other name.
std::unique_ptr<TQNXmlNode> CreateNodeByName(const QString &name, xml::XmlDocument *document);

// Typed child of a list: nil outside the range or when the child is of another class.
template<class T> T *listItem(const xml::XmlNode *list, int index)
{
    return list ? nodeCast<T>(list->childAt(index)) : nullptr;
}

} // namespace jss
