#include "model/tree/TreeFixture.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TGridColProp.h"
#include "workspace/sheet/QDSheetAdapter.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Division 1: bill B1 (expanded) with quota items D1 (expanded: lines 2×3 and 4, 100m3) and
// D2 (collapsed: line 5); bill B2 (collapsed) with D3 (expanded: line L×2 naming B1's
// position). Division 2 holds one more bill. The sheet shows the stored layout's columns and
// one for the quota item's formulas.
struct Sheet : ProjectFixture
{
    TFBItem *fb, *other;
    TQDItem *b1, *b2;
    TDEItem *d1, *d2, *d3;
    TGSItem *g1, *g2, *g3, *g4;
    QDSheetAdapter sheet;
    int told = 0;

    Sheet()
    {
        TDWGCItem *dw = addUnit(dx);
        fb = addDivision(dw);
        other = addDivision(dw, QStringLiteral("分部2"));
        addBill(other, QStringLiteral("1"));
        b1 = addBill(fb, QStringLiteral("250"), QStringLiteral("L"), QStringLiteral("100m3"),
            QStringLiteral("010101001001"));
        b1->SetMC(QStringLiteral("挖土方"));
        d1 = addQuota(b1, QStringLiteral("1-1"), QStringLiteral("100m3"));
        d1->SetDEK(QStringLiteral("2008定额"));
        g1 = addLine(d1, QStringLiteral("2×3"));
        g2 = addLine(d1, QStringLiteral("4"));
        d2 = addQuota(b1, QStringLiteral("1-2"));
        g3 = addLine(d2, QStringLiteral("5"));
        b2 = addBill(fb, QStringLiteral("2+"));
        d3 = addQuota(b2);
        g4 = addLine(d3, QStringLiteral("L×2"));
        for (TQNXmlNode *open : std::initializer_list<TQNXmlNode *> { b1, d1, d3 })
            prop::setBoolean(open, attr::isexpd, true);
        dx->CalculateAll();

        GridLayout columns = *defaultGridLayout(QStringLiteral("dxtlQD"));
        columns.push_back(makeGridColumn(QStringLiteral("计算式"), 200, QStringLiteral("DEGS"),
            QStringLiteral("degs"), 0, false, TGridColProp::Memo, -1));
        sheet.setColumns(std::move(columns));
        sheet.setChangeHandler([this] { ++told; });
        sheet.setDivision(fb);
        told = 0;
    }

    QStringList column(const char *id)
    {
        QStringList texts;
        for (size_t r = 0; r < sheet.rows().size(); ++r)
            texts << sheet.cellText(int(r), QString::fromLatin1(id));
        return texts;
    }
};

} // namespace

TEST(QDSheetAdapter, RowsAndCellsOfADivision)
{
    Sheet s;
    struct Row
    {
        const xml::XmlNode *item;
        SheetRowKind kind;
        int depth, number, parent, end;
        bool visible;
    };
    const Row expected[] = {
        { s.b1, SheetRowKind::Bill, 0, 1, -1, 6, true },
        { s.d1, SheetRowKind::Quota, 1, 1, 0, 4, true },
        { s.g1, SheetRowKind::Line, 2, 1, 1, 3, true },
        { s.g2, SheetRowKind::Line, 2, 2, 1, 4, true },
        { s.d2, SheetRowKind::Quota, 1, 2, 0, 6, true },
        { s.g3, SheetRowKind::Line, 2, 1, 4, 6, false }, // under a collapsed quota item
        { s.b2, SheetRowKind::Bill, 0, 2, -1, 9, true },
        { s.d3, SheetRowKind::Quota, 1, 1, 6, 9, false }, // under a collapsed bill
        { s.g4, SheetRowKind::Line, 2, 1, 7, 9, false },
    };
    const std::vector<SheetRow> &rows = s.sheet.rows();
    ASSERT_EQ(rows.size(), std::size(expected));
    std::vector<int> visible;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row &e = expected[i];
        EXPECT_EQ(rows[i].item, e.item);
        EXPECT_EQ(rows[i].kind, e.kind);
        EXPECT_EQ(rows[i].depth, e.depth);
        EXPECT_EQ(rows[i].number, e.number);
        EXPECT_EQ(rows[i].parent, e.parent);
        EXPECT_EQ(rows[i].end, e.end);
        if (e.visible)
            visible.push_back(int(i));
    }
    EXPECT_EQ(s.sheet.visibleRows(), visible);
    EXPECT_EQ(s.sheet.rowOf(s.d2), 4);
    EXPECT_EQ(s.sheet.rowOf(s.other), -1);

    // The quantity column reads RealSL with 3 decimals, for a line its plain quantity; the failed
    // bill shows nothing.
    EXPECT_EQ(s.column("xh"), (QStringList { "1", "1", "1", "2", "2", "1", "2", "1", "1" }));
    EXPECT_EQ(s.column("SL"),
        (QStringList { "250.000", "10.000", "6.000", "4.000", "5.000", "5.000", "", "5.000", "5.000" }));
    TGridColProp lineQuantity;
    lineQuantity.xmlAttrName = QStringLiteral("SL");
    lineQuantity.Decimal = 2;
    EXPECT_EQ(s.sheet.cellText(2, lineQuantity), QStringLiteral("6.00"));
    EXPECT_EQ(s.sheet.cellText(1, lineQuantity), QStringLiteral("0.10")) << "in units of 100m3";
    EXPECT_EQ(s.column("MC"), (QStringList { "挖土方", "", "2×3", "4", "", "5", "", "", "L×2" }));
    EXPECT_EQ(s.column("degs"), (QStringList { "", "2×3\r\n+4", "", "", "5", "", "", "L×2", "" }));
    EXPECT_EQ(s.column("dek"), (QStringList { "", "2008定额", "", "", "", "", "", "", "" }));
    EXPECT_EQ(s.column("BH").first(), QStringLiteral("010101001001")) << "codes keep their digits";
    EXPECT_TRUE(s.sheet.cellText(0, QStringLiteral("nosuch")).isEmpty());
    EXPECT_TRUE(s.sheet.cellText(99, QStringLiteral("MC")).isEmpty());
}

// A whole row read at once gives what each cell read alone gives, whatever the columns: the
// stored ones, one naming an attribute a second time in other letters, a nil one, and a new
// set of columns after the first.
TEST(QDSheetAdapter, RowTextsAgreeWithCellTexts)
{
    Sheet s;
    std::vector<std::shared_ptr<const TGridColProp>> owned(
        s.sheet.columns().begin(), s.sheet.columns().end());
    owned.push_back(makeGridColumn(QStringLiteral("名称2"), 80, QStringLiteral("mc"), QStringLiteral("mc2")));
    owned.push_back(makeGridColumn(QStringLiteral("量"), 80, QStringLiteral("realsl"), QStringLiteral("q2"),
        0, true, TGridColProp::Text, 1));
    owned.push_back(makeGridColumn(QStringLiteral("空"), 80, QString(), QStringLiteral("blank")));
    std::vector<const TGridColProp *> first;
    for (const auto &c : owned)
        first.push_back(c.get());
    first.insert(first.begin() + 2, nullptr);
    const std::vector<const TGridColProp *> second { owned[3].get(), owned[0].get() }; // MC, xh
    std::vector<QString> texts;
    using Columns = std::vector<const TGridColProp *>;
    for (const Columns *columns : std::initializer_list<const Columns *> { &first, &second, &first }) {
        for (int r = 0; r < int(s.sheet.rows().size()); ++r) {
            SCOPED_TRACE(r);
            s.sheet.rowTexts(r, *columns, texts);
            ASSERT_EQ(texts.size(), columns->size());
            for (size_t c = 0; c < columns->size(); ++c) {
                const TGridColProp *column = (*columns)[c];
                EXPECT_EQ(texts[c], column ? s.sheet.cellText(r, *column) : QString()) << c;
            }
        }
    }
    s.sheet.rowTexts(0, first, texts);
    EXPECT_EQ(texts[first.size() - 3], QStringLiteral("挖土方"));
    EXPECT_EQ(texts[first.size() - 2], QStringLiteral("250.0"));
    s.sheet.rowTexts(int(s.sheet.rows().size()), first, texts);
    EXPECT_EQ(texts, std::vector<QString>(first.size())) << "no row, no texts";
}

TEST(QDSheetAdapter, FollowsTheModelsChanges)
{
    Sheet s;
    ASSERT_EQ(s.sheet.rows().size(), 9u);

    // A line added to a shown quota item: the rows are stale and come back with it.
    TGSItem *added = s.d1->GetGSList()->Add();
    EXPECT_TRUE(s.sheet.isStale());
    EXPECT_EQ(s.told, 1);
    EXPECT_EQ(s.sheet.rowOf(added), 4);

    // A change in another division leaves the sheet alone; a changed text is told, the
    // rows stay; the expanded state changes what is shown.
    s.other->GetQDList()->Add();
    s.other->SetMC(QStringLiteral("改名"));
    EXPECT_FALSE(s.sheet.isStale());
    s.g1->SetBZ(QStringLiteral("备注"));
    EXPECT_FALSE(s.sheet.isStale());
    EXPECT_EQ(s.told, 2);
    s.b2->SetIsExpanded(true);
    EXPECT_TRUE(s.sheet.isStale());
    EXPECT_EQ(s.sheet.visibleRows().size(), 9u);

    // A recalculation is one batch: one notice, the new quantities.
    s.told = 0;
    s.g2->SetMC(QStringLiteral("14"));
    s.dx->CalculateAll();
    EXPECT_EQ(s.told, 2);
    EXPECT_EQ(s.sheet.cellText(s.sheet.rowOf(s.d1), QStringLiteral("SL")), QStringLiteral("20.000"));

    // A move and a removal inside the division.
    s.fb->GetQDList()->Move(1, 0);
    EXPECT_EQ(s.sheet.rowOf(s.b2), 0);
    s.b1->GetDEList()->Delete(0);
    EXPECT_EQ(s.sheet.rowOf(s.g1), -1);
    EXPECT_EQ(s.sheet.rows().size(), 6u);

    // The division goes: the sheet lets go of it and shows nothing.
    s.told = 0;
    s.fb->GetDWGCItem()->GetFBList()->Delete(0);
    EXPECT_EQ(s.sheet.division(), nullptr);
    EXPECT_TRUE(s.sheet.rows().empty());
    EXPECT_EQ(s.told, 1);
    s.other->GetQDList()->Add();
    EXPECT_EQ(s.told, 1) << "no longer observing";
}

TEST(QDSheetAdapter, OutlivesItsProject)
{
    QDSheetAdapter sheet;
    {
        ProjectFixture p;
        TFBItem *fb = addDivision(addUnit(p.dx));
        addLine(addQuota(addBill(fb, QStringLiteral("1"))), QStringLiteral("2"));
        sheet.setDivision(fb);
        EXPECT_EQ(sheet.rows().size(), 3u);
    }
    EXPECT_EQ(sheet.division(), nullptr);
    EXPECT_TRUE(sheet.rows().empty());

    // A division outside any project is shown all the same, without notices.
    TFBItem lone;
    addBill(&lone, QStringLiteral("1"));
    sheet.setDivision(&lone);
    EXPECT_EQ(sheet.rows().size(), 1u);
    EXPECT_TRUE(findList<TDEList>(lone.GetQDList()->GetItem(0), names::delist) == nullptr)
        << "showing a division creates no lists";
}
