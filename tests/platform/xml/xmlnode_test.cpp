/*
 * Unit tests for XmlNode's attributes, child ownership and the global change counter. Attributes
 * are matched by name regardless of case, and each keeps the slot of its first assignment.
 * Children are owned through unique_ptr: they are placed by insert or append, then either detached
 * by extractChild or destroyed by deleteSelf. changeCount is read before and after each mutation,
 * to show that edits to an element within a tree are counted while edits to an element standing
 * alone are not.
 */
#include "platform/xml/XmlNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using jss::xml::XmlNode;

TEST(XmlNode, AttributesKeepFirstAssignmentOrderAndIgnoreCase)
{
    XmlNode n(QStringLiteral("qd"), nullptr);
    n.setAttribute(QStringLiteral("bh"), QStringLiteral("1"));
    n.setAttribute(QStringLiteral("mc"), QStringLiteral("x"));
    // "BH" matches the existing "bh" regardless of case, so the count stays 2, the stored name
    // keeps its first spelling and slot 0, and only the value becomes "2".
    n.setAttribute(QStringLiteral("BH"), QStringLiteral("2"));
    ASSERT_EQ(n.attributeCount(), 2);
    EXPECT_EQ(n.attributeAt(0).name, QStringLiteral("bh"));
    EXPECT_EQ(n.attributeAt(0).value, QStringLiteral("2"));
    // Lookup also ignores case; an absent name gives an empty string from attribute() and -1 from
    // attributeIndex().
    EXPECT_EQ(n.attribute(u"Mc"), QStringLiteral("x"));
    EXPECT_TRUE(n.attribute(u"none").isEmpty());
    EXPECT_EQ(n.attributeIndex(u"none"), -1);
}

TEST(XmlNode, ChildrenInsertExtractDelete)
{
    XmlNode root(QStringLiteral("r"), nullptr);
    // appendChild returns the new child's index, 0 for the first child.
    EXPECT_EQ(root.appendChild(std::make_unique<XmlNode>(QStringLiteral("a"), nullptr)), 0);
    root.insertChild(0, std::make_unique<XmlNode>(QStringLiteral("b"), nullptr));
    // An index past the end appends, so the order becomes b, a, c; childAt outside 0..2 returns
    // nullptr.
    root.insertChild(99, std::make_unique<XmlNode>(QStringLiteral("c"), nullptr));
    EXPECT_EQ(root.childAt(0)->name(), QStringLiteral("b"));
    EXPECT_EQ(root.childAt(2)->name(), QStringLiteral("c"));
    EXPECT_EQ(root.childAt(3), nullptr);
    EXPECT_EQ(root.childAt(-1), nullptr);
    // Child lookup by name ignores case too: "A" finds "a" at index 1.
    EXPECT_EQ(root.firstChild(u"A"), root.childAt(1));
    EXPECT_EQ(root.childAt(2)->indexInParent(), 2);

    // extractChild hands ownership back and detaches the node: it has no parent and index -1, and
    // the root goes from 3 children to 2.
    auto a = root.extractChild(1);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->indexInParent(), -1);
    EXPECT_EQ(root.childCount(), 2);
    // deleteSelf succeeds only on a node with a parent, removing and destroying it; the detached
    // "a" returns false and stays owned by the unique_ptr a.
    EXPECT_TRUE(root.childAt(1)->deleteSelf());
    EXPECT_FALSE(a->deleteSelf());
    EXPECT_EQ(root.childCount(), 1);
}

TEST(XmlNode, DeepTreeIsFreedWithoutRecursion)
{
    auto root = std::make_unique<XmlNode>(QStringLiteral("r"), nullptr);
    XmlNode *at = root.get();
    // Each new child becomes the next parent, building a chain 200000 levels deep; with the root
    // at depth 0, the last node is at 200000.
    for (int i = 0; i < 200000; ++i)
        at = at->childAt(at->appendChild(std::make_unique<XmlNode>(QStringLiteral("e"), nullptr)));
    EXPECT_EQ(at->depth(), 200000);
    // Destroying the root must free the whole chain; a destructor that recursed once per level
    // could exhaust the stack at this depth.
    root.reset();
}

TEST(XmlNode, EveryChangeToAnElementInATreeIsCounted)
{
    using jss::xml::changeCount;
    // Each case names its mutation for the failure message and applies it to the root or to its
    // child "x".
    const struct
    {
        const char *what;
        std::function<void(XmlNode &root, XmlNode &child)> change;
    } cases[] = {
        { "name", [](XmlNode &, XmlNode &c) { c.setName(QStringLiteral("y")); } },
        { "value", [](XmlNode &, XmlNode &c) { c.setValue(QStringLiteral("v")); } },
        { "new attribute",
            [](XmlNode &, XmlNode &c) { c.addAttribute(QStringLiteral("b"), QStringLiteral("2")); } },
        { "attribute by name",
            [](XmlNode &, XmlNode &c) { c.setAttribute(QStringLiteral("A"), QStringLiteral("3")); } },
        { "attribute added by name",
            [](XmlNode &, XmlNode &c) { c.setAttribute(QStringLiteral("c"), QStringLiteral("3")); } },
        { "attribute by index", [](XmlNode &, XmlNode &c) { c.setAttributeValue(0, QStringLiteral("4")); } },
        { "attributes replaced",
            [](XmlNode &, XmlNode &c) {
                c.setAttributes({ { QStringLiteral("a"), QStringLiteral("5") } });
            } },
        { "attributes cleared", [](XmlNode &, XmlNode &c) { c.clearAttributes(); } },
        { "cleared", [](XmlNode &, XmlNode &c) { c.clear(); } },
        { "child appended",
            [](XmlNode &, XmlNode &c) {
                c.appendChild(std::make_unique<XmlNode>(QStringLiteral("g"), nullptr));
            } },
        { "child inserted",
            [](XmlNode &, XmlNode &c) {
                c.insertChild(0, std::make_unique<XmlNode>(QStringLiteral("g"), nullptr));
            } },
        { "children appended",
            [](XmlNode &, XmlNode &c) {
                std::unique_ptr<XmlNode> kids[] = { std::make_unique<XmlNode>(QStringLiteral("g"), nullptr) };
                c.appendChildren(std::begin(kids), std::end(kids));
            } },
        { "grandchild deleted", [](XmlNode &, XmlNode &c) { c.childAt(0)->deleteSelf(); } },
        { "child extracted", [](XmlNode &r, XmlNode &) { auto gone = r.extractChild(0); } },
        { "children deleted", [](XmlNode &r, XmlNode &) { r.deleteChildren(); } },
        // A root's own children are part of its tree even though it has no parent.
        { "child of a root appended",
            [](XmlNode &r, XmlNode &) {
                r.appendChild(std::make_unique<XmlNode>(QStringLiteral("h"), nullptr));
            } },
    };
    for (const auto &c : cases) {
        // Each case gets a fresh tree: root "r" holds "x", which has attribute "a" and child "g",
        // so edits by index 0 or by name have something to hit.
        XmlNode root(QStringLiteral("r"), nullptr);
        auto made = std::make_unique<XmlNode>(QStringLiteral("x"), nullptr);
        made->addAttribute(QStringLiteral("a"), QStringLiteral("1"));
        made->appendChild(std::make_unique<XmlNode>(QStringLiteral("g"), nullptr));
        // The reference stays valid after the move, because the unique_ptr hands the same object
        // to root.
        XmlNode &child = *made;
        root.appendChild(std::move(made));
        const auto before = changeCount();
        c.change(root, child);
        // Only growth is checked, so a mutation may raise the counter by any amount.
        EXPECT_GT(changeCount(), before) << c.what;
    }
}

TEST(XmlNode, ElementsBuiltApartChangeUncountedUntilPlaced)
{
    using jss::xml::changeCount;
    // loose has no parent and starts with no children; every edit below, including placing a child
    // under it, must leave the counter where it was.
    const auto before = changeCount();
    XmlNode loose(QStringLiteral("x"), nullptr);
    loose.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    loose.setAttributes({ { QStringLiteral("b"), QStringLiteral("2") } });
    loose.setValue(QStringLiteral("v"));
    std::unique_ptr<XmlNode> kids[] = { std::make_unique<XmlNode>(QStringLiteral("g"), nullptr) };
    loose.appendChildren(std::begin(kids), std::end(kids));
    EXPECT_EQ(changeCount(), before);
}
