/*
 * Implements the tree element: it owns its children through unique pointers, keeps a back pointer
 * to its parent and counts changes in one process-wide atomic counter. Single-child insertions and
 * removals call noteChange directly. Name, value and attribute edits, and appendChildren, go
 * through changedInTree and count only for elements that have a parent, so a root or a detached
 * element changes uncounted.
 */
#include "platform/xml/XmlNode.h"

#include <algorithm>
#include <atomic>

namespace jss::xml {

namespace {
// Relaxed: a cache is only read and checked on the thread that owns its tree; a change on
// another thread can only make the count differ, never make it match again.
std::atomic<std::uint64_t> g_changes { 0 };
} // namespace

std::uint64_t changeCount()
{
    return g_changes.load(std::memory_order_relaxed);
}

void XmlNode::noteChange()
{
    g_changes.fetch_add(1, std::memory_order_relaxed);
}

XmlNode::XmlNode(XmlDocument *document)
    : m_document(document)
{
}

XmlNode::XmlNode(const QString &name, XmlDocument *document)
    : m_name(name)
    , m_document(document)
{
}

// Each turn of the loop moves the popped node's children into pending and empties its list, so
// that node's own destructor finds no children and the nesting never deepens the stack.
XmlNode::~XmlNode()
{
    // Free deep trees from the bottom without recursion: a file may nest elements
    // far deeper than the stack could follow.
    XmlChildren pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &c : node->m_children)
            pending.push_back(std::move(c));
        node->m_children.clear();
    }
}

int XmlNode::attributeIndex(QStringView name) const
{
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (sameName(m_attributes[i].name, name))
            return static_cast<int>(i);
    return -1;
}

QString XmlNode::attribute(QStringView name) const
{
    const int i = attributeIndex(name);
    // An absent attribute yields a null QString.
    return i < 0 ? QString() : m_attributes[static_cast<size_t>(i)].value;
}

void XmlNode::addAttribute(const QString &name, const QString &value)
{
    m_attributes.push_back({ name, value });
    changedInTree();
}

void XmlNode::setAttributeValue(int index, const QString &value)
{
    // An index outside 0..count-1 is ignored and counts no change.
    if (index >= 0 && index < attributeCount()) {
        m_attributes[static_cast<size_t>(index)].value = value;
        changedInTree();
    }
}

void XmlNode::setAttribute(const QString &name, const QString &value)
{
    const int i = attributeIndex(name);
    if (i < 0) {
        addAttribute(name, value);
    } else {
        m_attributes[static_cast<size_t>(i)].value = value;
        changedInTree();
    }
}

XmlNode *XmlNode::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

XmlNode *XmlNode::firstChild(QStringView name) const
{
    for (const auto &c : m_children)
        if (sameName(c->m_name, name))
            return c.get();
    return nullptr;
}

int XmlNode::appendChild(std::unique_ptr<XmlNode> child)
{
    if (!child)
        return -1;
    child->m_parent = this;
    m_children.push_back(std::move(child));
    // Counted even when this element has no parent, unlike attribute edits.
    noteChange();
    return childCount() - 1;
}

void XmlNode::appendChildren(std::unique_ptr<XmlNode> *first, std::unique_ptr<XmlNode> *last)
{
    // Reserves room for every slot, null ones included, which are then skipped.
    m_children.reserve(m_children.size() + static_cast<size_t>(last - first));
    for (; first != last; ++first) {
        if (!*first)
            continue;
        (*first)->m_parent = this;
        m_children.push_back(std::move(*first));
    }
    changedInTree();
}

void XmlNode::insertChild(int index, std::unique_ptr<XmlNode> child)
{
    if (!child)
        return;
    // Example: index 7 with three children becomes 3, an append; -2 becomes 0.
    index = std::clamp(index, 0, childCount());
    child->m_parent = this;
    m_children.insert(m_children.begin() + index, std::move(child));
    noteChange();
}

void XmlNode::deleteChild(int index)
{
    // The extracted child dies at the end of this scope; a bad index does nothing.
    std::unique_ptr<XmlNode> gone = extractChild(index);
}

std::unique_ptr<XmlNode> XmlNode::extractChild(int index)
{
    if (index < 0 || index >= childCount())
        return nullptr;
    std::unique_ptr<XmlNode> child = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    // A detached child no longer counts its own edits.
    child->m_parent = nullptr;
    noteChange();
    return child;
}

std::unique_ptr<XmlNode> XmlNode::extractChild(const XmlNode *child)
{
    return extractChild(indexOf(child));
}

void XmlNode::deleteChildren()
{
    XmlChildren gone;
    gone.swap(m_children);
    for (auto &c : gone)
        c->m_parent = nullptr;
    // Emptying an already empty list counts no change.
    if (!gone.empty())
        noteChange();
    // `gone` frees them; their destructors free deep subtrees iteratively.
}

int XmlNode::indexOf(const XmlNode *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

int XmlNode::indexInParent() const
{
    return m_parent ? m_parent->indexOf(this) : -1;
}

bool XmlNode::deleteSelf()
{
    if (!m_parent)
        return false;
    // This element is freed inside deleteChild, so nothing after the call may touch its members.
    m_parent->deleteChild(indexInParent());
    return true;
}

int XmlNode::depth() const
{
    int d = 0;
    for (const XmlNode *p = m_parent; p; p = p->m_parent)
        ++d;
    return d;
}

void XmlNode::clear()
{
    m_name.clear();
    m_value.clear();
    m_attributes.clear();
    // Counted before the children go, and only when this element has a parent; deleteChildren
    // counts again if there were children.
    changedInTree();
    deleteChildren();
}

std::unique_ptr<XmlNode> XmlNode::createChild(const QString &name) const
{
    // The child shares this element's document; its parent is set when it is appended.
    return std::make_unique<XmlNode>(name, m_document);
}

} // namespace jss::xml
