#pragma once

#include "model/tree/TypedAttributes.h"
#include "platform/xml/XmlNode.h"

#include <memory>

namespace jss {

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
    template<class T>
    T *childList(const QString &name)
    {
        if (xml::XmlNode *c = firstChild(name))
            return dynamic_cast<T *>(c);
        auto list = std::make_unique<T>(document());
        T *raw = list.get();
        appendChild(std::move(list));
        return raw;
    }

    // Ancestor `levels` steps up, as class T; nil when missing or of another class.
    template<class T>
    T *ancestor(int levels) const
    {
        xml::XmlNode *p = parent();
        for (int i = 1; p && i < levels; ++i)
            p = p->parent();
        return dynamic_cast<T *>(p);
    }
};

// New element of the class that belongs to the element name (ignoring case), with that
// document; a plain TQNXmlNode for any other name.
std::unique_ptr<TQNXmlNode> CreateNodeByName(const QString &name, xml::XmlDocument *document);

// Typed child of a list: nil outside the range or when the child is of another class.
template<class T>
T *listItem(const xml::XmlNode *list, int index)
{
    return list ? dynamic_cast<T *>(list->childAt(index)) : nullptr;
}

} // namespace jss
