#include "platform/xml/NodeArena.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace jss::xml;

namespace {

struct Block
{
    void *memory;
    std::size_t size;
};

// Blocks of the given size, enough of them to fill several chunks, each filled with its
// own byte.
std::vector<Block> allocateFilled(std::size_t size, int count)
{
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i) {
        void *m = NodeArena::allocate(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m) % alignof(std::max_align_t), 0u);
        std::memset(m, i & 0xFF, size);
        blocks.push_back({ m, size });
    }
    return blocks;
}

bool intact(const std::vector<Block> &blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < blocks[i].size; ++k)
            if (static_cast<const unsigned char *>(blocks[i].memory)[k] != (i & 0xFF))
                return false;
    return true;
}

} // namespace

// Blocks never overlap, whatever their size (large ones come from the heap), and chunks go
// when their last block does: the sanitizers report an overlap, an early or a missing free.
TEST(NodeArena, BlocksOfEverySizeAreDistinctAndAllGoBack)
{
    for (const std::size_t size : { std::size_t(1), std::size_t(17), std::size_t(120), std::size_t(1024),
             std::size_t(1025), std::size_t(5000) }) {
        std::vector<Block> blocks = allocateFilled(size, 1500);
        EXPECT_TRUE(intact(blocks)) << size;
        // Freed in another order than made, half first: the chunks still in use keep theirs.
        for (size_t i = 0; i < blocks.size(); i += 2)
            NodeArena::release(blocks[i].memory, blocks[i].size);
        for (size_t i = 1; i < blocks.size(); i += 2)
            EXPECT_EQ(static_cast<unsigned char *>(blocks[i].memory)[0], i & 0xFF) << size;
        for (size_t i = blocks.size(); i-- > 1;)
            if (i % 2 == 1)
                NodeArena::release(blocks[i].memory, blocks[i].size);
    }
}

// A tree made on one thread (which then ends) and freed on another, as a project read in the
// background and closed on the main thread would be; and the other way round. A tree read
// from a text keeps its lists of children in the arena too; one built by appending keeps
// them on the heap. Either is freed whole wherever it goes.
TEST(NodeArena, TreesMadeAndFreedOnDifferentThreads)
{
    QByteArray text = "<r>";
    for (int i = 0; i < 3000; ++i)
        text += "<c" + QByteArray::number(i) + " a=\"" + QByteArray::number(i) + "\"><d/><d/></c"
            + QByteArray::number(i) + ">";
    text += "</r>";
    std::unique_ptr<XmlNode> root;
    std::thread reader([&] {
        root = std::make_unique<XmlNode>();
        XmlReader(text).readElement(*root);
    });
    reader.join();
    ASSERT_EQ(root->childCount(), 3000);
    EXPECT_EQ(root->childAt(2999)->name(), QStringLiteral("c2999"));
    EXPECT_EQ(root->childAt(2999)->attribute(u"a"), QStringLiteral("2999"));
    EXPECT_EQ(root->childAt(2999)->childCount(), 2);
    // A list read at its size grows on the heap.
    root->childAt(0)->appendChild(std::make_unique<XmlNode>(QStringLiteral("d"), nullptr));
    EXPECT_EQ(root->childAt(0)->childCount(), 3);
    root.reset();

    auto mine = std::make_unique<XmlNode>(QStringLiteral("r"), nullptr);
    for (int i = 0; i < 3000; ++i) {
        auto child = std::make_unique<XmlNode>(QStringLiteral("c%1").arg(i), nullptr);
        child->appendChild(std::make_unique<XmlNode>(QStringLiteral("d"), nullptr));
        mine->appendChild(std::move(child));
    }
    std::thread freer([&mine] { mine.reset(); });
    freer.join();
    EXPECT_EQ(mine, nullptr);
}

// Lists go to the arena only while a text is read: a read that fails part-way ends its scope
// too, or every list made after it would leave its outgrown blocks in the arena.
TEST(NodeArena, OnlyAReadMakesItsListsInTheArena)
{
    EXPECT_FALSE(NodeArena::reading());
    {
        const NodeArena::ReadScope outer;
        {
            const NodeArena::ReadScope inner;
            EXPECT_TRUE(NodeArena::reading());
        }
        EXPECT_TRUE(NodeArena::reading());
    }
    EXPECT_FALSE(NodeArena::reading());

    XmlNode root;
    EXPECT_ANY_THROW(XmlReader("<r><c><d/></c><e>").readElement(root));
    EXPECT_FALSE(NodeArena::reading());
}
