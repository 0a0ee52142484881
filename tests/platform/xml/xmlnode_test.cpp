#include "platform/xml/XmlNode.h"

#include <gtest/gtest.h>

using jss::xml::XmlNode;

TEST(XmlNode, AttributesKeepFirstAssignmentOrderAndIgnoreCase)
{
    XmlNode n(QStringLiteral("qd"), nullptr);
    n.setAttribute(QStringLiteral("bh"), QStringLiteral("1"));
    n.setAttribute(QStringLiteral("mc"), QStringLiteral("x"));
    n.setAttribute(QStringLiteral("BH"), QStringLiteral("2"));
    ASSERT_EQ(n.attributeCount(), 2);
    EXPECT_EQ(n.attributeAt(0).name, QStringLiteral("bh"));
    EXPECT_EQ(n.attributeAt(0).value, QStringLiteral("2"));
    EXPECT_EQ(n.attribute(u"Mc"), QStringLiteral("x"));
    EXPECT_TRUE(n.attribute(u"none").isEmpty());
    EXPECT_EQ(n.attributeIndex(u"none"), -1);
}

TEST(XmlNode, ChildrenInsertExtractDelete)
{
    XmlNode root(QStringLiteral("r"), nullptr);
    EXPECT_EQ(root.appendChild(std::make_unique<XmlNode>(QStringLiteral("a"), nullptr)), 0);
    root.insertChild(0, std::make_unique<XmlNode>(QStringLiteral("b"), nullptr));
    root.insertChild(99, std::make_unique<XmlNode>(QStringLiteral("c"), nullptr));
    EXPECT_EQ(root.childAt(0)->name(), QStringLiteral("b"));
    EXPECT_EQ(root.childAt(2)->name(), QStringLiteral("c"));
    EXPECT_EQ(root.childAt(3), nullptr);
    EXPECT_EQ(root.childAt(-1), nullptr);
    EXPECT_EQ(root.firstChild(u"A"), root.childAt(1));
    EXPECT_EQ(root.childAt(2)->indexInParent(), 2);

    auto a = root.extractChild(1);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->indexInParent(), -1);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_TRUE(root.childAt(1)->deleteSelf());
    EXPECT_FALSE(a->deleteSelf());
    EXPECT_EQ(root.childCount(), 1);
}

TEST(XmlNode, DeepTreeIsFreedWithoutRecursion)
{
    auto root = std::make_unique<XmlNode>(QStringLiteral("r"), nullptr);
    XmlNode *at = root.get();
    for (int i = 0; i < 200000; ++i)
        at = at->childAt(at->appendChild(std::make_unique<XmlNode>(QStringLiteral("e"), nullptr)));
    EXPECT_EQ(at->depth(), 200000);
    root.reset();
}
