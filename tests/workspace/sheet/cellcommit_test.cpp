// Cell texts committed into bills, quota items and lines by the column they were typed in.
#include "SheetFixture.h"

#include "model/tree/TDXGCItem.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/QDSheetEdits.h"

#include <functional>

using namespace jss;

namespace {

// Helpers that reach the focused division's bills and the first bill's first quota item by
// position.
class CellCommit : public test::SheetFixture
{
protected:
    TQDItem *bill(int i = 0) const { return division()->GetQDList()->GetItem(i); }
    TDEItem *quota() const { return bill()->GetDEList()->GetItem(0); }
    // Passed as the last argument of CommitCellText; it returns false for every text.
    static bool never(const QString &) { return false; }
};

TEST_F(CellCommit, LinesUnitsAndQuantitiesFollowTheirColumn)
{
    TGSItem *line = quota()->GetGSList()->GetItem(0);
    // The column id is given in lower case here and as "bh" below, so both cases are accepted.
    // "2*3/4" is stored with × and ÷ and evaluates to 1.5.
    ASSERT_TRUE(CommitCellText(line, QStringLiteral("mc"), QStringLiteral("2*3/4"), never));
    EXPECT_EQ(line->MC(), QStringLiteral("2×3÷4"));
    EXPECT_DOUBLE_EQ(line->SL(), 1.5);

    // A unit of 100 m3 divides the quota item's quantity at once.
    TDEItem *de = quota();
    de->SetDW(QStringLiteral("m3"));
    de->Calculate(true);
    const double inM3 = de->SL();
    ASSERT_GT(inM3, 0);
    // The quantity in m3 is divided by the unit's factor: 250 in m3 becomes 2.5 in 100m3.
    ASSERT_TRUE(CommitCellText(de, QStringLiteral("DW"), QStringLiteral("100m3"), never));
    EXPECT_DOUBLE_EQ(de->SL(), inM3 / 100);

    // A typed bill quantity is kept through a recalculation of the division.
    TQDItem *qd = bill();
    qd->SetDW(QStringLiteral("100m3"));
    // A typed 100 in a 100m3 unit is stored as 1, while RealSL keeps the 100.
    ASSERT_TRUE(CommitCellText(qd, QStringLiteral("SL"), QStringLiteral("100"), never));
    EXPECT_DOUBLE_EQ(qd->SL(), 1);
    division()->CalculateAll();
    EXPECT_DOUBLE_EQ(qd->SL(), 1);
    EXPECT_DOUBLE_EQ(qd->RealSL(), 100);
}

// A formula that fails to evaluate leaves the quantity, the formula and the error flag as they
// were, and its message quotes the typed text.
TEST_F(CellCommit, AQuantityThatDoesNotEvaluateChangesNothingAndSaysWhy)
{
    for (QuantityItem *item : { static_cast<QuantityItem *>(bill()), static_cast<QuantityItem *>(quota()) }) {
        const double before = item->SL();
        const QString formula = item->GS();
        const bool failed = item->IsCalcError();
        const Expected<xml::XmlNode *> r
            = CommitCellText(item, QStringLiteral("SL"), QStringLiteral("3+*"), never);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(QStringLiteral("3+*")));
        EXPECT_EQ(item->SL(), before);
        EXPECT_EQ(item->GS(), formula);
        EXPECT_EQ(item->IsCalcError(), failed);
    }
}

// Typing a library code into a bill's or a quota item's code cell replaces the item in place,
// taking name and unit from the library while keeping its own reference name, expanded state,
// formula and children.
TEST_F(CellCommit, ALibraryCodeReplacesTheItemKeepingItsOwnParts)
{
    TQDItem *old = bill(1);
    old->SetBW(QStringLiteral("JC"));
    old->SetIsExpanded(true);
    old->SetGS(QStringLiteral("12"));
    const int quotas = old->GetDEList()->childCount();
    const int bills = division()->GetQDList()->childCount();
    const Expected<xml::XmlNode *> r
        = CommitCellText(old, QStringLiteral("BH"), QStringLiteral("010401003"), never);
    ASSERT_TRUE(r);
    auto *made = nodeCast<TQDItem>(r.value());
    ASSERT_NE(made, nullptr);
    // Same count and same position: the new item takes the old one's place instead of being
    // appended.
    EXPECT_EQ(division()->GetQDList()->childCount(), bills);
    EXPECT_EQ(bill(1), made);
    EXPECT_EQ(made->MC(), QStringLiteral("实心砖墙"));
    EXPECT_EQ(made->DW(), QStringLiteral("m3"));
    // Only the library code is checked as a prefix; the stored code may carry more characters
    // after it.
    EXPECT_TRUE(made->BH().startsWith(QStringLiteral("010401003")));
    // Formulas naming the old bill keep working; its expanded state and children stay.
    EXPECT_EQ(made->BW(), QStringLiteral("JC"));
    EXPECT_TRUE(made->IsExpanded());
    EXPECT_EQ(made->GS(), QStringLiteral("12"));
    EXPECT_EQ(made->GetDEList()->childCount(), quotas);

    TDEItem *de = quota();
    de->SetBW(QStringLiteral("TF"));
    de->SetIsExpanded(true);
    const int lines = de->GetGSList()->childCount();
    const Expected<xml::XmlNode *> q = CommitCellText(de, QStringLiteral("bh"), QStringLiteral("3-5"), never);
    ASSERT_TRUE(q);
    auto *quotaMade = nodeCast<TDEItem>(q.value());
    ASSERT_NE(quotaMade, nullptr);
    EXPECT_EQ(quota(), quotaMade);
    EXPECT_EQ(quotaMade->MC(), QStringLiteral("砖墙 一砖"));
    EXPECT_EQ(quotaMade->DW(), QStringLiteral("10m3"));
    EXPECT_EQ(quotaMade->BW(), QStringLiteral("TF"));
    EXPECT_TRUE(quotaMade->IsExpanded());
    ASSERT_EQ(quotaMade->GetGSList()->childCount(), lines);
    double sum = 0;
    for (int i = 0; i < lines; ++i)
        sum += quotaMade->GetGSList()->GetItem(i)->SL();
    // The library unit 10m3 divides the sum of the kept lines by 10.
    EXPECT_NEAR(quotaMade->SL(), sum / 10, 1e-9);
}

// A quantity typed for a quota item outlives recalculation, but not an edit of its lines or a
// cleared cell: then the item is the sum of its lines again. Typed 0 is no exception.
TEST_F(CellCommit, ATypedQuotaQuantityGivesWayToAnEditedLineOrAClearedCell)
{
    TDEItem *de = quota();
    const auto line = [de](int i) { return de->GetGSList()->GetItem(i); };
    const auto sumOfLines = [de] {
        double sum = 0;
        for (int i = 0; i < de->GetGSList()->childCount(); ++i)
            sum += de->GetGSList()->GetItem(i)->SL();
        return sum;
    };
    // Each edit must drop the typed quantity, so afterwards the quota item equals the sum of its
    // lines.
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        { "a line's formula",
            [&] {
                ASSERT_TRUE(CommitCellText(
                    line(0), QStringLiteral("MC"), line(0)->MC() + QStringLiteral("+1"), never));
            } },
        { "a line's unit",
            [&] { ASSERT_TRUE(CommitCellText(line(1), QStringLiteral("DW"), QStringLiteral("m"), never)); } },
        { "the cell cleared",
            [&] { ASSERT_TRUE(CommitCellText(de, QStringLiteral("SL"), QString(), never)); } },
        { "the cell blanked",
            [&] { ASSERT_TRUE(CommitCellText(de, QStringLiteral("SL"), QStringLiteral("  "), never)); } },
        { "a line pasted",
            [&] {
                // A copy of the first line is pasted relative to that line, adding a line to the
                // quota item.
                const auto copied = CopyContainer({ line(0) });
                ASSERT_TRUE(PasteContainer(division(), *copied, line(0)));
            } },
        { "a line removed", [&] { RemoveItems(division(), { line(0) }); } },
    };
    // Typed 0 is tested as well, so a zero is treated as a typed quantity and not as an empty
    // cell.
    for (const char *typed : { "100", "0" }) {
        for (const auto &e : edits) {
            SCOPED_TRACE(std::string(e.name) + " after typing " + typed);
            ASSERT_TRUE(CommitCellText(de, QStringLiteral("SL"), QString::fromLatin1(typed), never));
            division()->CalculateAll();
            EXPECT_DOUBLE_EQ(de->SL(), QString::fromLatin1(typed).toDouble());
            e.edit();
            // The lines sum to more than 0, so an equal quantity proves the typed 100 or 0 was
            // dropped.
            EXPECT_GT(sumOfLines(), 0);
            EXPECT_DOUBLE_EQ(de->SL(), sumOfLines());
            division()->CalculateAll();
            EXPECT_DOUBLE_EQ(de->SL(), sumOfLines());
        }
    }
}

// A line whose formula names its own position, directly or through its quota item, is a
// failed line in the error colour, and stays so however often the sheet recalculates.
TEST_F(CellCommit, ALineThatReachesItselfIsDrawnAsAFailedLine)
{
    // Fully expanded, so the lines have rows whose cell style can be checked.
    action("acQDFullExpand")->trigger();
    TDEItem *de = quota();
    // Naming the quota item Q and the line S lets the formulas below point back at themselves: S+1
    // directly, and Q*2 through the quota item that sums the line.
    de->SetBW(QStringLiteral("Q"));
    TGSItem *self = de->GetGSList()->GetItem(0);
    TGSItem *viaQuota = de->GetGSList()->GetItem(1);
    ASSERT_TRUE(CommitCellText(self, QStringLiteral("BW"), QStringLiteral("S"), never));
    ASSERT_TRUE(CommitCellText(self, QStringLiteral("MC"), QStringLiteral("S+1"), never));
    ASSERT_TRUE(CommitCellText(viaQuota, QStringLiteral("MC"), QStringLiteral("Q*2"), never));
    // Three rounds of recalculation and redraw, so a failure that cleared itself on a later pass
    // would be caught.
    for (int i = 0; i < 3; ++i) {
        division()->CalculateAll();
        sheet->refresh();
        settle();
        const int mc = sheet->columnById(QStringLiteral("MC"));
        for (const TGSItem *line : { self, viaQuota }) {
            EXPECT_TRUE(line->IsCalcError());
            EXPECT_EQ(line->SL(), 0);
            EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(line), mc).fontColor, sheet->errorColor());
        }
    }
}

// Typing a library code replaces the quota item; the focus must follow the new item through the
// rebuild, and its cell must show the library name.
TEST_F(CellCommit, ReplacedRowsKeepTheFocusAfterTheRebuild)
{
    action("acQDFullExpand")->trigger();
    settle();
    typeInto(quota(), "BH", QStringLiteral("3-5"));
    EXPECT_EQ(quota()->MC(), QStringLiteral("砖墙 一砖"));
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), quota());
    EXPECT_EQ(cell(quota(), "MC"), QStringLiteral("砖墙 一砖"));
}

// Dividing by zero leaves the quantity unchanged and shows one dialog that quotes the typed text.
TEST_F(CellCommit, AFailedQuantityIsToldInABox)
{
    action("acQDFullExpand")->trigger();
    TDEItem *de = quota();
    const double before = de->SL();
    m_dialogs.service().clearShown();
    typeInto(de, "SL", QStringLiteral("1/0"));
    EXPECT_EQ(de->SL(), before);
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_TRUE(m_dialogs.service().shown().constFirst().text.contains(QStringLiteral("1/0")));
}

} // namespace

// A quantity too large to store makes the item a failure in the error colour, and the cell's
// tooltip states the reason.
TEST_F(CellCommit, AQuantityTooLargeToStoreIsDrawnAsAFailureThatSaysWhy)
{
    action("acQDFullExpand")->trigger();
    settle();
    TDEItem *de = quota();
    TGSItem *line = de->GetGSList()->GetItem(0);
    const int mc = sheet->columnById(QStringLiteral("MC"));
    const auto tip = [&](const xml::XmlNode *item) {
        return sheet->model()
            ->data(sheet->treeModel()->indexOf(sheet->nodeOf(item), mc), Qt::ToolTipRole)
            .toString();
    };
    EXPECT_TRUE(tip(line).isEmpty());
    // 1000000000000000 is 1E15, and the tooltip quotes it in that form.
    typeInto(line, "MC", QStringLiteral("1000000000000000"));
    settle();
    EXPECT_TRUE(line->IsCalcError());
    EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(line), mc).fontColor, sheet->errorColor());
    EXPECT_TRUE(tip(line).contains(QStringLiteral("1E15"))) << tip(line).toStdString();

    // In a unit of a tiny factor the sum of sound lines is beyond any number: the quota item fails.
    typeInto(line, "MC", QStringLiteral("10"));
    // The unit is 0. with 299 zeros and then 1m3, a factor of 1E-300. The valid line of 10 divided
    // by it lies far beyond the 1E15 that already failed for a line.
    typeInto(de, "DW", QStringLiteral("0.") + QString(299, u'0') + QStringLiteral("1m3"));
    settle();
    EXPECT_FALSE(line->IsCalcError());
    EXPECT_TRUE(de->IsCalcError());
    // The failed quota item stores 0 as its quantity.
    EXPECT_EQ(de->attribute(u"SL"), QStringLiteral("0"));
    EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(de), mc).fontColor, sheet->errorColor());
    EXPECT_FALSE(tip(de).isEmpty());
}
