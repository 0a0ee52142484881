/*
 * Tests the typed tree of project, unit project, division, bill, quota item and line. It covers
 * how child lists insert and copy items, how a bill code splits into prefix and main part, how
 * quantities scale by a factor in the unit, how each element reaches its ancestors and the
 * project's parser, and how the overview rows and header attributes are read by key.
 */
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

TEST(ProjectTree, InsertAppendsOutsideTheRange)
{
    struct Case
    {
        int index;
        int expectedPosition;
    };
    // Insert places the item at an index from 0 to the count and appends otherwise: with two
    // items, both -1 and 7 land at position 2.
    for (const Case c : { Case { 2, 2 }, Case { -1, 2 }, Case { 0, 0 }, Case { 1, 1 }, Case { 7, 2 } }) {
        TDEList list;
        list.Add()->SetBH(QStringLiteral("a"));
        list.Add()->SetBH(QStringLiteral("b"));
        TDEItem *added = list.Insert(c.index, std::make_unique<TDEItem>());
        EXPECT_EQ(list.childCount(), 3);
        EXPECT_EQ(added->indexInParent(), c.expectedPosition) << c.index;
    }
    TDEList list;
    // A null item is refused: Insert returns null and the list stays empty.
    EXPECT_EQ(list.Insert(0, nullptr), nullptr);
    EXPECT_EQ(list.childCount(), 0);
}

TEST(ProjectTree, AppendFromCopiesOnceEvenFromItself)
{
    TGSList list;
    list.Add()->SetMC(QStringLiteral("1"));
    list.Add()->SetMC(QStringLiteral("2"));
    // Appending a list to itself copies only the two items present at the start, once, and the
    // copies are new objects, not the same ones again.
    list.AppendFrom(&list);
    ASSERT_EQ(list.childCount(), 4);
    EXPECT_EQ(list.GetItem(2)->MC(), QStringLiteral("1"));
    EXPECT_EQ(list.GetItem(3)->MC(), QStringLiteral("2"));
    EXPECT_NE(list.GetItem(2), list.GetItem(0));

    TGSList other;
    other.AppendFrom(&list);
    // A null source adds nothing.
    other.AppendFrom(nullptr);
    EXPECT_EQ(other.childCount(), 4);
    EXPECT_EQ(list.childCount(), 4);
}

TEST(ProjectTree, BillCodeSplitsAtItsFirstDigit)
{
    TQDItem qd;
    // The prefix is everything before the first digit: A12B3 splits into A and 12B3.
    qd.SetBH(QStringLiteral("A12B3"));
    EXPECT_EQ(qd.PreQD_NO(), QStringLiteral("A"));
    EXPECT_EQ(qd.MainQD_NO(), QStringLiteral("12B3"));
    // Setting either part rebuilds bh from both parts: A with 456 gives A456.
    qd.SetMainQD_NO(QStringLiteral("456"));
    EXPECT_EQ(qd.BH(), QStringLiteral("A456"));
    qd.SetPreQD_NO(QStringLiteral("闽"));
    EXPECT_EQ(qd.BH(), QStringLiteral("闽456"));
    // A code without any digit is all prefix, and the main part is empty.
    qd.SetBH(QStringLiteral("ABC"));
    EXPECT_EQ(qd.PreQD_NO(), QStringLiteral("ABC"));
    EXPECT_TRUE(qd.MainQD_NO().isEmpty());
    // On a bill, MCBZ reads back empty after SetMCBZ.
    qd.SetMCBZ(QStringLiteral("x"));
    EXPECT_TRUE(qd.MCBZ().isEmpty());
}

TEST(ProjectTree, RealQuantityAppliesTheUnitFactor)
{
    struct Case
    {
        const char *dw;
        double sl;
        double real;
    };
    // A number in front of the unit multiplies the quantity: 100m3 with 1.5 gives 150 and 0.5t
    // with 3 gives 1.5, while m3 and 0m3 leave it as it is; bills and quota items follow the same
    // rule.
    for (const Case c : { Case { "100m3", 1.5, 150 }, Case { "m3", 1.5, 1.5 }, Case { "0m3", 2, 2 },
             Case { "0.5t", 3, 1.5 } }) {
        TQDItem qd;
        qd.SetDW(QString::fromUtf8(c.dw));
        qd.SetSL(c.sl);
        EXPECT_DOUBLE_EQ(qd.RealSL(), c.real) << c.dw;
        TDEItem de;
        de.SetDW(QString::fromUtf8(c.dw));
        de.SetSL(c.sl);
        EXPECT_DOUBLE_EQ(de.RealSL(), c.real) << c.dw;
    }
}

TEST(ProjectTree, WaysUpTheTree)
{
    ProjectFixture p;
    TDWGCItem *dw = addUnit(p.dx);
    TFBItem *fb = addDivision(dw);
    TQDItem *qd = addBill(fb, QStringLiteral("1"));
    TDEItem *de = addQuota(qd);
    TGSItem *gs = addLine(de, QStringLiteral("1"));

    // The header view GCInfo wraps the root element that sits above the project item.
    EXPECT_EQ(p.dx->GCInfo().node(), p.root.get());
    EXPECT_EQ(p.dx->DWGCList()->GetDXGCItem(), p.dx);
    EXPECT_EQ(p.dx->GCGKList()->GetDXGCItem(), p.dx);
    EXPECT_EQ(dw->GetDXGCItem(), p.dx);
    EXPECT_EQ(dw->GetParentList(), p.dx->DWGCList());
    EXPECT_EQ(dw->GetFBList()->GetDWGCItem(), dw);
    EXPECT_EQ(dw->GetFBList()->GetDXGCItem(), p.dx);
    EXPECT_EQ(fb->GetDWGCItem(), dw);
    EXPECT_EQ(fb->GetDXGCItem(), p.dx);
    EXPECT_EQ(fb->GetQDList()->GetFBItem(), fb);
    EXPECT_EQ(qd->GetFBItem(), fb);
    EXPECT_EQ(qd->GetDXGCItem(), p.dx);
    EXPECT_EQ(qd->GetParser(), p.dx->Parser());
    EXPECT_EQ(qd->GetDEList()->GetQDItem(), qd);
    EXPECT_EQ(qd->GetDEList()->GetFBItem(), fb);
    EXPECT_EQ(qd->GetDEList()->GetDWGCItem(), dw);
    EXPECT_EQ(de->GetQDItem(), qd);
    EXPECT_EQ(de->GetFBItem(), fb);
    EXPECT_EQ(de->GetDWGCItem(), dw);
    EXPECT_EQ(de->GetDXGCItem(), p.dx);
    EXPECT_EQ(de->GetParser(), p.dx->Parser());
    EXPECT_EQ(de->GetGSList()->GetDEItem(), de);
    EXPECT_EQ(de->GetGSList()->GetQDItem(), qd);
    EXPECT_EQ(de->GetGSList()->GetDWGCItem(), dw);
    EXPECT_EQ(gs->GetDEItem(), de);
    EXPECT_EQ(gs->GetQDItem(), qd);
    EXPECT_EQ(gs->GetDWGCItem(), dw);
    EXPECT_EQ(gs->GetDXGCItem(), p.dx);
    EXPECT_EQ(gs->GetParser(), p.dx->Parser());
    EXPECT_EQ(gs->GetParentList(), de->GetGSList());

    // Detached, or in a tree without a project item: nothing above.
    TDXGCItem lone;
    // A project item with no root above it has a null header view.
    EXPECT_TRUE(lone.GCInfo().isNull());
    TGSItem detached;
    EXPECT_EQ(detached.GetDEItem(), nullptr);
    EXPECT_EQ(detached.GetDXGCItem(), nullptr);
    EXPECT_EQ(detached.GetParser(), nullptr);
    TFBItem division;
    // A division outside any project: the bill finds its division, but no project and no parser.
    TQDItem *bill = addBill(&division, QStringLiteral("1"));
    EXPECT_EQ(bill->GetFBItem(), &division);
    EXPECT_EQ(bill->GetDXGCItem(), nullptr);
    EXPECT_EQ(bill->GetParser(), nullptr);
}

TEST(ProjectTree, QuotaNumbersCountTheBillsOfEarlierDivisions)
{
    ProjectFixture p;
    TDWGCItem *dw = addUnit(p.dx);
    TFBItem *first = addDivision(dw);
    for (int i = 0; i < 3; ++i)
        addBill(first, QStringLiteral("1"));
    TFBItem *second = addDivision(dw, QStringLiteral("分部2"));
    TQDItem *a = addBill(second, QStringLiteral("1"));
    TQDItem *b = addBill(second, QStringLiteral("1"));
    TDEItem *a1 = addQuota(a);
    TDEItem *a2 = addQuota(a);
    TDEItem *b1 = addQuota(b);
    // Going by these numbers, DEID is the number of bills in earlier divisions plus the quota
    // item's place, from 1, in its own bill: a1 is 3+1=4, a2 is 3+2=5 and b1 is 3+1=4.
    EXPECT_EQ(first->GetQDCountBefore(), 0);
    EXPECT_EQ(second->GetQDCountBefore(), 3);
    EXPECT_EQ(a1->DEID(), 4);
    EXPECT_EQ(a2->DEID(), 5);
    EXPECT_EQ(b1->DEID(), 4);
    TDEItem detached;
    EXPECT_EQ(detached.DEID(), 0);
    TFBItem lone;
    EXPECT_EQ(lone.GetQDCountBefore(), 0);
}

TEST(ProjectTree, QuotaFormulaTextJoinsNonEmptyLines)
{
    TDEItem de;
    EXPECT_TRUE(de.DEGS().isEmpty());
    addLine(&de, QStringLiteral("2×3"));
    addLine(&de, QString());
    addLine(&de, QStringLiteral("4"));
    // Non-empty line formulas join with a line break and a plus; the empty middle line is skipped,
    // so 2×3 and 4 give 2×3, a break, then +4.
    EXPECT_EQ(de.DEGS(), QStringLiteral("2×3\r\n+4"));
}

TEST(ProjectTree, FillQDStringsNumbersTheBills)
{
    TFBItem fb;
    TQDItem *a = addBill(&fb, {}, {}, {}, QStringLiteral("010101001001"));
    a->SetMC(QStringLiteral("平整场地"));
    TQDItem *b = addBill(&fb, {}, {}, {}, QStringLiteral("010101002001"));
    b->SetMC(QStringLiteral("挖土方"));
    QList<std::pair<QString, TQDItem *>> lines { { QStringLiteral("old"), nullptr } };
    // The old entry is replaced, not kept; each bill gets a row of its number from 1, the code and
    // the name, paired with the bill itself.
    fb.FillQDStrings(lines);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].first, QStringLiteral("1 | 010101001001|平整场地"));
    EXPECT_EQ(lines[0].second, a);
    EXPECT_EQ(lines[1].first, QStringLiteral("2 | 010101002001|挖土方"));
    EXPECT_EQ(lines[1].second, b);
}

TEST(ProjectTree, OverviewRowsByKey)
{
    ProjectFixture p;
    TGCGKList *gk = p.dx->GCGKList();
    struct Row
    {
        const char *mc;
        const char *bl;
        const char *nr;
    };
    for (const Row r : { Row { "工程名称", "GCMC", "办公楼" }, Row { "施工单位", "bzdw", "一公司" },
             Row { "编制人", "BZR", "张三" }, Row { "核对人", "FHR", "李四" },
             Row { "打印日期", "DATE", "2020-5-6" } }) {
        auto item = std::make_unique<TGCGKItem>();
        item->SetMC(QString::fromUtf8(r.mc));
        item->SetNR(QString::fromUtf8(r.nr));
        item->SetBL(QString::fromUtf8(r.bl));
        gk->appendChild(std::move(item));
    }
    EXPECT_EQ(gk->GCMC(), QStringLiteral("办公楼"));
    EXPECT_EQ(gk->BZDW(), QStringLiteral("一公司"));
    // Rows are found by their bl key ignoring case, so Bzdw finds bzdw at index 1, and a key no
    // row has gives -1.
    EXPECT_EQ(gk->IndexOfKey(QStringLiteral("Bzdw")), 1);
    EXPECT_EQ(gk->IndexOfKey(QStringLiteral("JSDW")), -1);
    EXPECT_EQ(gk->DYRQ().date(), QDate(2020, 5, 6));
    gk->SetBZR(QStringLiteral("王五"));
    EXPECT_EQ(gk->GetItem(2)->NR(), QStringLiteral("王五"));
    EXPECT_TRUE(gk->JSDW().isEmpty());
    // A key that no row holds reads empty, and its setter adds no row.
    gk->SetJSDW(QStringLiteral("甲方"));
    EXPECT_EQ(gk->childCount(), 5) << "no row is added";
    EXPECT_TRUE(gk->JSDW().isEmpty());
    // Rows built with SetMC first keep mc as their first attribute.
    EXPECT_EQ(gk->GetItem(0)->attributeAt(0).name, QStringLiteral("mc"));

    // With the date row gone, DYRQ falls back to the current time.
    gk->deleteChild(4);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_GE(gk->DYRQ(), before);
}

TEST(ProjectTree, HeaderPropertiesOverAPlainRoot)
{
    TGCInfo built;
    TQNXmlNode plain(QStringLiteral("jsswj"), nullptr);
    plain.setAttribute(QStringLiteral("Ver"), QStringLiteral("1.1"));
    // The view reads and writes header attributes on a typed TGCInfo and a plain element alike;
    // the password is kept under the attribute code and the number under bh.
    for (TGCInfoView v : { TGCInfoView(&built), TGCInfoView(&plain) }) {
        v.SetGCMC(QStringLiteral("办公楼"));
        v.SetGCBH(QStringLiteral("0007"));
        v.SetPassWord(QStringLiteral("xyz"));
    }
    TGCInfoView view(&plain);
    EXPECT_EQ(view.GCMC(), built.GCMC());
    EXPECT_EQ(view.GCBH(), built.GCBH());
    // TGCInfo presets Ver, and the plain root was given the same version by hand.
    EXPECT_EQ(view.Ver(), built.Ver());
    EXPECT_TRUE(view.HasPassWord());
    EXPECT_EQ(plain.attribute(u"code"), QStringLiteral("xyz"));
    EXPECT_EQ(plain.attribute(u"bh"), QStringLiteral("0007"));
    view.SetPassWord(QString());
    EXPECT_FALSE(view.HasPassWord());
}
