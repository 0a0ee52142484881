/*
 * Tests the folding of like quotas with `MergeSameDE` at each level of the project, the bill
 * numbering of `NextQDBH`, and the code comparison and increment beneath it. The helper `quota`
 * builds a quota with its lines, and `lineTexts` reads the lines back for checking. Each test
 * builds its own fixture, so no state carries over between cases.
 */
#include "model/tree/QDNumbering.h"
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Adds a quota with code bh and unit dw under qd, names it mc, and appends one line per text in
// the given order.
TDEItem *quota(
    TQDItem *qd, const char *bh, const char *mc, const char *dw, std::initializer_list<const char *> lines)
{
    TDEItem *de = addQuota(qd, QString::fromUtf8(bh), QString::fromUtf8(dw));
    de->SetMC(QString::fromUtf8(mc));
    for (const char *l : lines)
        addLine(de, QString::fromUtf8(l));
    return de;
}

// Returns the MC text of each line in list order.
QStringList lineTexts(TDEItem *de)
{
    QStringList t;
    for (int i = 0; i < de->GetGSList()->childCount(); ++i)
        t << de->GetGSList()->GetItem(i)->MC();
    return t;
}

} // namespace

TEST(MergeSameDE, FoldsLikeItemsIntoTheFirst)
{
    ProjectFixture p;
    TQDItem *qd = addBill(addDivision(addUnit(p.dx)), QStringLiteral("1"));
    TDEItem *x = quota(qd, "1-1", "N", "m3", { "2", "3" });
    x->SetBW(QStringLiteral("keep"));
    TDEItem *y = quota(qd, "1-2", "N", "m3", { "7" });
    // The name and unit differ only in case and the DEK differs, yet the test expects this quota
    // to fold into x.
    quota(qd, "1-1", "n", "M3", { "5" })->SetDEK(QStringLiteral("other library"));
    quota(qd, "1-2", "N", "m3", { "1" });
    quota(qd, "1-1", "N", "m3", { "6" });
    // Calculating first stores each line's quantity, which the merge copies without evaluating.
    qd->Calculate(true);

    qd->GetDEList()->MergeSameDE();
    TDEList *list = qd->GetDEList();
    // Five quotas become two: the first of each code stays in its place and the others are
    // removed.
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->GetItem(0), x);
    EXPECT_EQ(list->GetItem(1), y);
    EXPECT_EQ(lineTexts(x), (QStringList { "2", "3", "5", "6" }));
    // 2 + 3 + 5 + 6 = 16; likewise y is 7 + 1 = 8.
    EXPECT_DOUBLE_EQ(x->SL(), 16);
    EXPECT_EQ(x->BW(), QStringLiteral("keep"));
    EXPECT_EQ(lineTexts(y), (QStringList { "7", "1" }));
    EXPECT_DOUBLE_EQ(y->SL(), 8);
    // The copied lines keep their stored quantities: the merge does not evaluate them.
    EXPECT_EQ(x->GetGSList()->GetItem(2)->attribute(u"sl"), QStringLiteral("5"));
}

TEST(MergeSameDE, EveryScopeAndNoCrossingOfBills)
{
    ProjectFixture p;
    TDWGCItem *u1 = addUnit(p.dx);
    TFBItem *f1 = addDivision(u1);
    TQDItem *a = addBill(f1, QStringLiteral("1"));
    TQDItem *b = addBill(f1, QStringLiteral("1"));
    // a and b are two bills in the same division with the same pair of quotas.
    for (TQDItem *qd : { a, b }) {
        quota(qd, "1-1", "N", "m3", { "1" });
        quota(qd, "1-1", "N", "m3", { "2" });
    }
    TQDItem *c = addBill(addDivision(addUnit(p.dx)), QStringLiteral("1"));
    quota(c, "1-1", "N", "m3", { "1" });
    quota(c, "1-1", "N", "m3", { "2" });
    TDEItem *typed = quota(c, "9-9", "T", "m3", {});
    p.dx->CalculateAll();
    // The typed quota has no lines, so after the merge recalculates it its SL is 0.
    typed->SetSL(4); // typed the old way, without keeping it: the merge recalculates it

    // Each level merges only the bills beneath it: the list reaches a, the division f1 reaches b,
    // and only the project reaches c, which is in another unit.
    a->GetDEList()->MergeSameDE();
    EXPECT_EQ(a->GetDEList()->childCount(), 1);
    EXPECT_EQ(b->GetDEList()->childCount(), 2);
    f1->MergeSameDE();
    EXPECT_EQ(b->GetDEList()->childCount(), 1);
    EXPECT_EQ(c->GetDEList()->childCount(), 3);
    u1->MergeSameDE();
    EXPECT_EQ(c->GetDEList()->childCount(), 3);
    p.dx->MergeSameDE();
    EXPECT_EQ(c->GetDEList()->childCount(), 2);
    EXPECT_EQ(typed->SL(), 0);
    // Each bill ends at 1 + 2 = 3, not 6, so quotas never fold across bills.
    for (TQDItem *qd : { a, b, c })
        EXPECT_DOUBLE_EQ(qd->GetDEList()->GetItem(0)->SL(), 3);

    // A default-constructed, empty list merges to nothing without failing.
    TDEList empty;
    empty.MergeSameDE();
    EXPECT_EQ(empty.childCount(), 0);
}

// For each case the project's greatest bill code for the prefix is found, and the next sequence
// follows it. A prefix with no match gives the prefix followed by 001.
TEST(NextQDBH, FollowsTheGreatestSequenceOfTheProject)
{
    struct Case
    {
        std::initializer_list<std::initializer_list<const char *>> divisions; // codes per division
        const char *code;
        const char *next;
    };
    // Traces: 001 and 002 in two divisions give 003. A leading A on the prefix still follows 007
    // and keeps the A. An empty prefix follows the greatest code overall, 010101002004, giving
    // 005.
    const Case cases[] = {
        { { { "010101001001" }, { "010101001002" } }, "010101001", "010101001003" },
        { { { "010101002005" } }, "010101001", "010101001001" },
        { { { "010101001009", "010101001003" } }, "010101001", "010101001010" },
        { { { "A010101001004" } }, "A010101001", "A010101001005" },
        { { { "010101001007" } }, "A010101001", "A010101001008" },
        { { { "010101001001", "010101002004" } }, "", "010101002005" },
        { {}, "010101001", "010101001001" },
        { { {} }, "010101001", "010101001001" },
        // Sequences compare as numbers: after 999 comes 1000, then 1001.
        { { { "010101001999" } }, "010101001", "0101010011000" },
        { { { "0101010011000", "010101001999" } }, "010101001", "0101010011001" },
        { { { "010101001999" }, { "0101010011000" } }, "010101001", "0101010011001" },
        // A code typed by hand that does not end in digits is skipped.
        { { { "0101010010AB", "010101001002" } }, "010101001", "010101001003" },
        { { { "0101010010AB" } }, "010101001", "010101001001" },
    };
    // A fresh fixture for each case keeps one case's bills out of the next.
    for (const Case &c : cases) {
        ProjectFixture p;
        TDWGCItem *dw = addUnit(p.dx);
        for (const auto &codes : c.divisions) {
            TFBItem *fb = addDivision(dw);
            for (const char *bh : codes)
                addBill(fb, {}, {}, {}, QString::fromUtf8(bh));
        }
        EXPECT_EQ(p.dx->NextQDBH(QString::fromUtf8(c.code)), QString::fromUtf8(c.next))
            << c.code << " " << c.next;
    }
}

TEST(NextQDBH, UnitProjectsAndTheValuePassedIn)
{
    ProjectFixture p;
    TDWGCItem *u1 = addUnit(p.dx);
    addBill(addDivision(u1), {}, {}, {}, QStringLiteral("010101001004"));
    TDWGCItem *u2 = addUnit(p.dx);
    addBill(addDivision(u2), {}, {}, {}, QStringLiteral("010101001002"));
    // The greatest code across both units is 004, in u1, so the next is 005, not 003.
    EXPECT_EQ(p.dx->NextQDBH(QStringLiteral("010101001")), QStringLiteral("010101001005"));

    // The unit overload reads and updates result: 009 already exceeds u1's 004, so it stays.
    QString result = QStringLiteral("010101001009");
    u1->NextQDBH(QStringLiteral("010101001"), result);
    EXPECT_EQ(result, QStringLiteral("010101001009"));
    // With result cleared and an empty unit, the next code starts at 001.
    result.clear();
    addUnit(p.dx)->NextQDBH(QStringLiteral("010101001"), result);
    EXPECT_EQ(result, QStringLiteral("010101001001"));

    // Items outside any fixture, with no bills, also start at 001.
    TFBItem lone;
    EXPECT_EQ(lone.NextQDBH(QStringLiteral("A010101001")), QStringLiteral("A010101001001"));
    TDXGCItem empty;
    EXPECT_EQ(empty.NextQDBH(QStringLiteral("010101001")), QStringLiteral("010101001001"));
}

TEST(NextQDBH, CodesCompareWithTheirSequenceAsANumber)
{
    // The trailing sequences compare as numbers, 999 < 1000. In the next check the earlier part
    // decides: 010101002 is greater than 010101001, whatever the sequence.
    EXPECT_LT(compareCodes(QStringLiteral("010101001999"), QStringLiteral("0101010011000")), 0);
    EXPECT_GT(compareCodes(QStringLiteral("010101002001"), QStringLiteral("0101010011000")), 0);
    EXPECT_EQ(compareCodes(QStringLiteral("A010101001001"), QStringLiteral("A010101001001")), 0);
    // The increment widens the code at 9999 → 10000, keeps the width at 009 → 010, and gives empty
    // for a code that does not end in a digit.
    EXPECT_EQ(nextSequenceCode(QStringLiteral("0101010019999")), QStringLiteral("01010100110000"));
    EXPECT_EQ(nextSequenceCode(QStringLiteral("010101001009")), QStringLiteral("010101001010"));
    EXPECT_TRUE(nextSequenceCode(QStringLiteral("01010100100X")).isEmpty());
}
