// Quota items alike in code and name but not in unit measure different things (m3 and 100m3
// differ a hundredfold): merging them would add quantities of different units.
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

TDEItem *quota(TQDItem *qd, const char *unit, const char *line)
{
    TDEItem *de = addQuota(qd, QStringLiteral("1-1"), QString::fromUtf8(unit));
    de->SetMC(QStringLiteral("挖土方"));
    addLine(de, QString::fromUtf8(line));
    return de;
}

TEST(MergeSameDE, ItemsWithAnotherUnitStayApart)
{
    const struct
    {
        const char *first, *second;
        int remaining;
    } cases[] = {
        { "m3", "100m3", 2 }, { "100m3", "m3", 2 }, { "m3", "m2", 2 }, { "m3", "", 2 },
        { "m3", "M3", 1 }, // letter case alone is no other unit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        ProjectFixture p;
        TQDItem *qd = addBill(addDivision(addUnit(p.dx)), QStringLiteral("1"));
        TDEItem *a = quota(qd, c.first, "200");
        TDEItem *b = quota(qd, c.second, "300");
        p.dx->CalculateAll();
        const double before = a->SL();
        p.dx->MergeSameDE();
        ASSERT_EQ(qd->GetDEList()->childCount(), c.remaining);
        EXPECT_EQ(qd->GetDEList()->GetItem(0), a);
        if (c.remaining == 2) {
            EXPECT_EQ(qd->GetDEList()->GetItem(1), b);
            EXPECT_EQ(a->GetGSList()->childCount(), 1);
            EXPECT_DOUBLE_EQ(a->SL(), before);
            EXPECT_EQ(b->DW(), QString::fromUtf8(c.second));
        }
    }
}

} // namespace
