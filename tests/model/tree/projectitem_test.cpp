#include "model/file/TQNNativeXML.h"
#include "model/tree/TreeFixture.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own allocator, which malloc statistics do not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Bytes the program holds on the heap, from whichever allocator is in use.
size_t heapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

TEST(ProjectItem, ElementsWithoutCalculationCostNoEvaluator)
{
    // A hostile file of many empty project items: each costs about what any element costs.
    EXPECT_LE(sizeof(TDXGCItem), sizeof(TQNXmlNode) + 48);
    constexpr int count = 20000;
    QByteArray text = "<jsswj>";
    for (int i = 0; i < count; ++i)
        text += "<dxgc/>";
    text += "</jsswj>";
    TQNNativeXML doc;
    const size_t before = heapBytes();
    doc.ReadFromStream(text);
    const size_t perElement = (heapBytes() - before) / count;
    EXPECT_LT(perElement, 400u);
    ASSERT_EQ(doc.root()->childCount(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_FALSE(static_cast<TDXGCItem *>(doc.root()->childAt(i))->hasEvaluator()) << i;

    // The first that calculates gets its evaluator, and only that one.
    TDXGCItem *first = doc.DXGCItem();
    TFBItem *fb = addDivision(addUnit(first));
    TQDItem *bill = addBill(fb, QStringLiteral("2×3"));
    first->CalculateAll();
    EXPECT_DOUBLE_EQ(bill->SL(), 6);
    EXPECT_TRUE(first->hasEvaluator());
    EXPECT_FALSE(static_cast<TDXGCItem *>(doc.root()->childAt(1))->hasEvaluator());
}
