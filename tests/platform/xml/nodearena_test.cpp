#include "platform/xml/NodeArena.h"
#include "platform/xml/XmlNode.h"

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

// An element with one to six attributes, added one by one.
std::unique_ptr<XmlNode> childWithAttributes(int i)
{
    auto child = std::make_unique<XmlNode>(QStringLiteral("c%1").arg(i), nullptr);
    for (int a = 0; a <= i % 6; ++a)
        child->setAttribute(QStringLiteral("a%1").arg(a), QString::number(i * 10 + a));
    return child;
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
// background and closed on the main thread would be; and the other way round. The lists of
// children and attributes live in the arena too, and grow as they are added to.
TEST(NodeArena, TreesMadeAndFreedOnDifferentThreads)
{
    std::unique_ptr<XmlNode> root;
    std::thread maker([&root] {
        root = std::make_unique<XmlNode>(QStringLiteral("r"), nullptr);
        for (int i = 0; i < 3000; ++i)
            root->appendChild(childWithAttributes(i));
    });
    maker.join();
    ASSERT_EQ(root->childCount(), 3000);
    EXPECT_EQ(root->childAt(2999)->name(), QStringLiteral("c2999"));
    EXPECT_EQ(root->childAt(2999)->attributeCount(), 6);
    EXPECT_EQ(root->childAt(2999)->attribute(u"a5"), QStringLiteral("29995"));
    root.reset();

    auto mine = std::make_unique<XmlNode>(QStringLiteral("r"), nullptr);
    for (int i = 0; i < 3000; ++i)
        mine->appendChild(childWithAttributes(i));
    std::thread freer([&mine] { mine.reset(); });
    freer.join();
    EXPECT_EQ(mine, nullptr);
}
