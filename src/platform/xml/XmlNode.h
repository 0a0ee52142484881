#pragma once

#include "platform/xml/NodeArena.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace jss::xml {

class XmlDocument;

// How many changes elements in trees have seen, over every document of the process: a
// change to the children of any element, and to the name, value or attributes of an element
// that has a parent. While the count stays the same, whatever a cache holds of a tree still
// stands. Elements not yet placed in a tree (a reader's, a clipboard's) change uncounted until
// they are placed. Any thread.
std::uint64_t changeCount();

struct XmlAttribute
{
    QString name;
    QString value;
};

class XmlNode;
// The children an element owns, in their order (see ArenaAllocator).
using XmlChildren = std::vector<std::unique_ptr<XmlNode>, ArenaAllocator<std::unique_ptr<XmlNode>>>;

// One element of a document tree: a name, attributes in the order of their first
// assignment, child elements it owns, and a text value. Names are compared without
// regard to letter case everywhere, as project files and clipboard texts require.
class XmlNode
{
public:
    explicit XmlNode(XmlDocument *document = nullptr);
    XmlNode(const QString &name, XmlDocument *document);
    virtual ~XmlNode();

    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;

    // Elements of every class live in the elements' arena (NodeArena).
    static void *operator new(std::size_t size) { return NodeArena::allocate(size); }
    static void operator delete(void *block, std::size_t size) noexcept { NodeArena::release(block, size); }

    const QString &name() const { return m_name; }
    void setName(const QString &name)
    {
        m_name = name;
        changedInTree();
    }
    const QString &value() const { return m_value; }
    void setValue(const QString &value)
    {
        m_value = value;
        changedInTree();
    }

    // Attributes.
    int attributeCount() const { return static_cast<int>(m_attributes.size()); }
    const XmlAttribute &attributeAt(int index) const { return m_attributes[static_cast<size_t>(index)]; }
    int attributeIndex(QStringView name) const; // -1 when there is none
    QString attribute(QStringView name) const; // empty when there is none
    bool hasAttribute(QStringView name) const { return attributeIndex(name) >= 0; }
    void addAttribute(const QString &name, const QString &value);
    void setAttributeValue(int index, const QString &value);
    // Replaces the value in place when the attribute exists, otherwise appends it.
    void setAttribute(const QString &name, const QString &value);
    void clearAttributes()
    {
        m_attributes.clear();
        changedInTree();
    }
    const std::vector<XmlAttribute> &attributes() const { return m_attributes; }
    void setAttributes(std::vector<XmlAttribute> attributes)
    {
        m_attributes = std::move(attributes);
        changedInTree();
    }
    // Room for `count` attributes, for writers that know how many they are about to add.
    void reserveAttributes(int count) { m_attributes.reserve(static_cast<size_t>(std::max(count, 0))); }

    // Children.
    int childCount() const { return static_cast<int>(m_children.size()); }
    XmlNode *childAt(int index) const; // nullptr outside 0..count-1
    const XmlChildren &children() const { return m_children; }
    XmlNode *firstChild(QStringView name) const;
    int appendChild(std::unique_ptr<XmlNode> child); // returns its index
    // Several children appended at once, for a reader that builds a tree from the leaves up:
    // counted as one change, and only when this element is in a tree itself.
    void appendChildren(std::unique_ptr<XmlNode> *first, std::unique_ptr<XmlNode> *last);
    // index is clamped to 0..count.
    void insertChild(int index, std::unique_ptr<XmlNode> child);
    void deleteChild(int index);
    std::unique_ptr<XmlNode> extractChild(int index);
    std::unique_ptr<XmlNode> extractChild(const XmlNode *child);
    void deleteChildren();
    // Room for `count` children, for readers that know how many follow.
    void reserveChildren(int count) { m_children.reserve(static_cast<size_t>(std::max(count, 0))); }
    int indexOf(const XmlNode *child) const;
    int indexInParent() const;
    // Removes this element from its parent and frees it. Returns false (and does nothing)
    // for an element without a parent, which is owned elsewhere.
    bool deleteSelf();

    XmlNode *parent() const { return m_parent; }
    XmlDocument *document() const { return m_document; }
    void setDocument(XmlDocument *document) { m_document = document; }
    int depth() const;

    // Name, value, attributes and children dropped.
    void clear();

    // New element for a child named `name` read from text. Typed trees override this
    // (the project model creates its element classes by name).
    virtual std::unique_ptr<XmlNode> createChild(const QString &name) const;

    static bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    // Counts a change (see changeCount).
    static void noteChange();

private:
    void changedInTree() const
    {
        if (m_parent)
            noteChange();
    }

    QString m_name;
    QString m_value;
    std::vector<XmlAttribute> m_attributes;
    XmlChildren m_children;
    XmlNode *m_parent = nullptr;
    XmlDocument *m_document = nullptr;
};

} // namespace jss::xml
