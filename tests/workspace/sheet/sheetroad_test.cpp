// An estimator's day on the calculation sheet, with real keys: codes looked up in the
// libraries, lines typed, quantities and colours followed, and everything back after a reopen.
#include "SheetFixture.h"

#include "workspace/frame/ProgramState.h"

using namespace jss;

namespace {

class SheetRoad : public test::SheetFixture
{
protected:
    // Looks under the first top-level item for the child whose first column reads unit. With an
    // empty division that unit node is returned; otherwise it returns the unit's child whose text
    // equals division. It returns null when there is no root or no name matches, and select
    // rejects that null.
    QTreeWidgetItem *treeNode(const QString &unit, const QString &division) const
    {
        QTreeWidgetItem *root = m_window->tvGCStru->topLevelItem(0);
        for (int u = 0; root && u < root->childCount(); ++u) {
            QTreeWidgetItem *un = root->child(u);
            if (un->text(0) != unit)
                continue;
            if (division.isEmpty())
                return un;
            for (int d = 0; d < un->childCount(); ++d)
                if (un->child(d)->text(0) == division)
                    return un->child(d);
        }
        return nullptr;
    }

    // Makes node the tree's current item and lets events settle, so the page beside the tree
    // follows it. A null node records a fatal failure and returns before anything is selected.
    void select(QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        m_window->tvGCStru->setCurrentItem(node);
        settle();
    }
};

TEST_F(SheetRoad, CodesAndLinesTypedIntoANewDivisionComeBackAfterReopening)
{
    const QString unitName = QStringLiteral("办公楼土建");
    const QString divisionName = QStringLiteral("基础");
    // The name is queued before the action is triggered, because the action asks the dialog
    // service for it while it runs; the same order is used for the division.
    m_dialogs.service().enqueueText(unitName);
    action("acNewDWGC")->trigger();
    select(treeNode(unitName, {}));
    m_dialogs.service().enqueueText(divisionName);
    action("acNewFB")->trigger();
    select(treeNode(unitName, divisionName));
    ASSERT_NE(CurFBItem, nullptr);
    EXPECT_EQ(CurFBItem->MC(), divisionName);
    EXPECT_EQ(m_window->pgcMain->currentWidget(), m_window->tsGCL);
    EXPECT_EQ(sheet->nodeCount(), 0);

    // A bill by its library code: the library's name and unit, a project-unique code.
    action("acAddDE")->trigger();
    // Adding to the empty division gives exactly one bill, and the count is checked again after
    // the code is typed: the lookup fills that row rather than adding another.
    ASSERT_EQ(division()->GetQDList()->childCount(), 1);
    typeInto(division()->GetQDList()->GetItem(0), "BH", QStringLiteral("010101001"));
    ASSERT_EQ(division()->GetQDList()->childCount(), 1);
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    EXPECT_EQ(bill->MC(), QStringLiteral("平整场地"));
    EXPECT_EQ(bill->DW(), QStringLiteral("m2"));
    // Only the start of the code is checked, since the bill's code is made unique within the
    // project and may not equal the library code.
    EXPECT_TRUE(bill->BH().startsWith(QStringLiteral("010101001"))) << bill->BH().toStdString();
    EXPECT_EQ(cell(bill, "MC"), QStringLiteral("平整场地"));

    // A quota item by its number.
    focusCell(bill, "BH");
    // With the bill focused this action adds a quota item under it; with the quota item focused
    // the same action adds a line, at 483.
    action("acAddZXM")->trigger();
    settle();
    ASSERT_EQ(bill->GetDEList()->childCount(), 1);
    typeInto(bill->GetDEList()->GetItem(0), "BH", QStringLiteral("1-1"));
    TDEItem *quota = bill->GetDEList()->GetItem(0);
    EXPECT_EQ(quota->MC(), QStringLiteral("人工挖一般土方"));
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), quota);

    // Lines: one named L, one reading L, one that does not evaluate.
    focusCell(quota, "BH");
    action("acAddZXM")->trigger();
    settle();
    TGSItem *first = quota->GetGSList()->GetItem(0);
    ASSERT_NE(first, nullptr);
    typeInto(first, "BW", QStringLiteral("L"));
    // The typed * is stored and shown as ×, and the bracketed text does not count toward the
    // value: 3.6×2.4 gives 8.64.
    typeInto(first, "MC", QStringLiteral("3.6*2.4[墙]"));
    EXPECT_EQ(first->MC(), QStringLiteral("3.6×2.4[墙]"));
    EXPECT_EQ(cell(first, "MC"), QStringLiteral("3.6×2.4[墙]"));
    EXPECT_NEAR(first->SL(), 8.64, 1e-9);
    focusCell(first, "MC");
    action("acAddDE")->trigger();
    settle();
    TGSItem *second = quota->GetGSList()->GetItem(1);
    ASSERT_NE(second, nullptr);
    // L names the first line, whose position was set to L at 487, so L*2 gives 8.64×2 = 17.28, and
    // the quota item sums its lines: 8.64 + 17.28 = 25.92.
    typeInto(second, "MC", QStringLiteral("L*2"));
    EXPECT_NEAR(second->SL(), 17.28, 1e-9);
    EXPECT_NEAR(quota->SL(), 25.92, 1e-9);
    EXPECT_TRUE(cell(quota, "SL").startsWith(QStringLiteral("25.92"))) << cell(quota, "SL").toStdString();
    focusCell(second, "MC");
    action("acAddDE")->trigger();
    settle();
    TGSItem *bad = quota->GetGSList()->GetItem(2);
    ASSERT_NE(bad, nullptr);
    // 2+ does not evaluate, so the line is marked as an error and its formula is drawn in the
    // sheet's error colour, unlike the blue of a good line and the bill's own background.
    typeInto(bad, "MC", QStringLiteral("2+"));
    EXPECT_TRUE(bad->IsCalcError());
    const int mc = sheet->columnById(QStringLiteral("MC"));
    EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(bad), mc).fontColor, sheet->errorColor());
    EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(first), mc).fontColor, QColor(0, 0, 255));
    EXPECT_EQ(sheet->cellStyle(sheet->nodeOf(bill), mc).background, QColor(241, 224, 255));

    // The user collapses the bill; the quota item stays open underneath.
    sheet->collapse(sheet->treeModel()->indexOf(sheet->nodeOf(bill)));
    EXPECT_FALSE(bill->IsExpanded());
    EXPECT_TRUE(quota->IsExpanded());

    const QString file = m_window->projectFile();
    // The file is written once, then the window is destroyed without another save, so the reopen
    // reads only what SaveGC wrote.
    ASSERT_TRUE(m_window->SaveGC(false));
    m_window->destroyWithoutSaving();
    settle();
    m_window = open(file);
    ASSERT_NE(m_window, nullptr);
    // The reopened window has its own sheet, so the fixture's pointer is replaced, and bill and
    // quota are fetched again from the new project before use.
    sheet = m_window->dxtlQD;
    select(treeNode(unitName, divisionName));
    ASSERT_NE(division(), nullptr);
    bill = division()->GetQDList()->GetItem(0);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->MC(), QStringLiteral("平整场地"));
    EXPECT_FALSE(bill->IsExpanded());
    EXPECT_FALSE(sheet->isNodeExpanded(sheet->nodeOf(bill)));
    quota = bill->GetDEList()->GetItem(0);
    ASSERT_NE(quota, nullptr);
    EXPECT_TRUE(quota->IsExpanded());
    // The failed line adds nothing to the total, which stays 8.64 + 17.28 = 25.92 with three lines
    // present.
    EXPECT_NEAR(quota->SL(), 25.92, 1e-9);
    ASSERT_EQ(quota->GetGSList()->childCount(), 3);
    const struct
    {
        const char *formula;
        double quantity;
        bool error;
    } lines[] = { { "3.6×2.4[墙]", 8.64, false }, { "L×2", 17.28, false }, { "2+", 0, true } };
    for (int i = 0; i < 3; ++i) {
        const TGSItem *line = quota->GetGSList()->GetItem(i);
        EXPECT_EQ(line->MC(), QString::fromUtf8(lines[i].formula));
        EXPECT_NEAR(line->SL(), lines[i].quantity, 1e-9);
        EXPECT_EQ(line->IsCalcError(), lines[i].error);
    }
    EXPECT_EQ(quota->GetGSList()->GetItem(0)->BW(), QStringLiteral("L"));
}

TEST_F(SheetRoad, TheRebuildWaitsUntilTheEditorsOwnCommitHasEnded)
{
    action("acQDFullExpand")->trigger();
    TGSItem *line = division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
    // It starts at -1, so the 0 expected at 569 also shows that the wrapper ran.
    int rebuildsInside = -1;
    // The sheet's own handler is copied before being replaced, so the wrapper can run the real
    // commit and return its answer unchanged.
    const auto commit = sheet->onEdited;
    sheet->onEdited = [&](ui::TreeNodeId id) {
        const int before = sheet->rebuildCount();
        const bool taken = commit(id);
        // Rebuilds are counted around the commit alone: none may happen inside it, while the row
        // and its editor are still in use, and exactly one must follow it (570).
        rebuildsInside = sheet->rebuildCount() - before;
        // The row and its editor are still the ones the user typed into.
        EXPECT_TRUE(sheet->hasCellEditor());
        EXPECT_EQ(sheet->itemOf(id), line);
        return taken;
    };
    const int before = sheet->rebuildCount();
    typeInto(line, "MC", QStringLiteral("7"));
    EXPECT_EQ(rebuildsInside, 0);
    EXPECT_EQ(sheet->rebuildCount(), before + 1);
    // The typed key replaces the formula, as typing into a cell does.
    EXPECT_EQ(line->MC(), QStringLiteral("7"));
    EXPECT_EQ(cell(line, "MC"), line->MC());
}

// F2 then Return with nothing typed leaves the name as it was, yet the sheet still rebuilds and
// keeps the focus on the same bill.
TEST_F(SheetRoad, LeavingACellUnchangedCommitsNothingButRebuilds)
{
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    const QString name = bill->MC();
    focusCell(bill, "MC");
    QTest::keyClick(sheet, Qt::Key_F2);
    ASSERT_TRUE(sheet->hasCellEditor());
    const int before = sheet->rebuildCount();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(bill->MC(), name);
    EXPECT_GT(sheet->rebuildCount(), before);
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), bill);
}

TEST_F(SheetRoad, AQuotaNumberTheLibraryLacksAsksBeforeItIsTaken)
{
    TDEItem *quota = division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0);
    const QString old = quota->BH();
    action("acQDFullExpand")->trigger();
    // Each answer gets a round of its own: the shown texts are cleared, the answer is queued, and
    // the unknown number is typed. The question must be asked once each time; only Yes takes 9-99,
    // while No restores the old number in both the item and the cell.
    for (const auto answer : { ui::DialogService::Answer::No, ui::DialogService::Answer::Yes }) {
        m_dialogs.service().clearShown();
        m_dialogs.service().enqueue(answer);
        typeInto(quota, "BH", QStringLiteral("9-99"));
        EXPECT_EQ(
            m_dialogs.service().shownTexts(), QStringList { QStringLiteral("定额没有找到,是否修改编号?") });
        EXPECT_EQ(quota->BH(), answer == ui::DialogService::Answer::Yes ? QStringLiteral("9-99") : old);
        EXPECT_EQ(cell(quota, "BH"), quota->BH());
    }
}

// The quantity decimals of the settings, read at the start, decide what the sheet shows, whatever
// decimals the quantity column's layout carries.
class SheetDecimals : public SheetRoad
{
protected:
    void SetUp() override
    {
        // The settings are written before the base SetUp because they are read at start; the
        // quantity decimals are set to 2.
        writeSettings(QStringLiteral("[功能设置]\n每日提示=0\n[小数位设置]\n工程量=2\n"));
        SheetRoad::SetUp();
    }
};

TEST_F(SheetDecimals, QuantitiesShowTheConfiguredDecimals)
{
    m_dialogs.service().enqueueText(QStringLiteral("办公楼"));
    action("acNewDWGC")->trigger();
    select(treeNode(QStringLiteral("办公楼"), {}));
    m_dialogs.service().enqueueText(QStringLiteral("基础"));
    action("acNewFB")->trigger();
    select(treeNode(QStringLiteral("办公楼"), QStringLiteral("基础")));
    action("acAddDE")->trigger();
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    ASSERT_NE(bill, nullptr);
    typeInto(bill, "BH", QStringLiteral("010101001"));
    bill = division()->GetQDList()->GetItem(0);
    focusCell(bill, "BH");
    action("acAddZXM")->trigger();
    settle();
    TDEItem *quota = bill->GetDEList()->GetItem(0);
    ASSERT_NE(quota, nullptr);
    focusCell(quota, "BH");
    action("acAddZXM")->trigger();
    settle();
    TGSItem *line = quota->GetGSList()->GetItem(0);
    ASSERT_NE(line, nullptr);
    typeInto(line, "MC", QStringLiteral("2.468"));
    typeInto(bill, "SL", QStringLiteral("1.2345"));

    // With two decimals, the quota item's 2.468, taken from its single line, shows as 2.47 and the
    // bill's 1.2345 as 1.23.
    EXPECT_EQ(cell(quota, "SL"), QStringLiteral("2.47"));
    EXPECT_EQ(cell(bill, "SL"), QStringLiteral("1.23"));
}

} // namespace

// A rebuilt sheet makes the texts of a row when the row is first read or shown. A bill that
// goes before its rows were ever read leaves them their texts until the sheet rebuilds,
// without reading the freed bill; the rows left show their own texts when scrolled to.
TEST_F(SheetRoad, RowsOutOfSightShowTheirOwnTextsAndOutliveTheirBill)
{
    // Three hundred appended bills push the last rows well below the visible part of the sheet.
    TQDList *bills = division()->GetQDList();
    for (int i = 0; i < 300; ++i) {
        TQDItem *bill = bills->Add();
        bill->SetBH(QStringLiteral("0101%1").arg(i, 5, 10, QLatin1Char('0')));
        bill->SetMC(QStringLiteral("远处的清单%1").arg(i));
        bill->SetDW(QStringLiteral("m3"));
    }
    settle();
    const int n = bills->childCount();
    // At n - 2 is the bill added with index 298, so its name ends in 298 and its code is 0101
    // followed by 298 padded to five digits, 010100298.
    TQDItem *going = bills->GetItem(n - 2);
    const ui::TreeNodeId goingRow = sheet->nodeOf(going);
    ASSERT_NE(goingRow, ui::NoNode);
    const int nameColumn = sheet->columnById(QStringLiteral("MC"));
    const int codeColumn = sheet->columnById(QStringLiteral("BH"));

    // Read right after the delete and before settle, the deleted row still gives its texts without
    // the freed bill being read; after settle the rebuild has dropped the row.
    bills->Delete(n - 2);
    EXPECT_EQ(sheet->cellText(goingRow, nameColumn), QStringLiteral("远处的清单298"));
    EXPECT_EQ(sheet->cellText(goingRow, codeColumn), QStringLiteral("010100298"));
    settle();
    EXPECT_EQ(sheet->nodeOf(going), ui::NoNode);

    TQDItem *last = bills->GetItem(bills->childCount() - 1);
    // The last bill, index 299, shows its own name and code once scrolled to, and its name cell
    // must then lie inside the viewport.
    sheet->scrollTo(sheet->treeModel()->indexOf(sheet->nodeOf(last)));
    settle();
    EXPECT_EQ(cell(last, "MC"), QStringLiteral("远处的清单299"));
    EXPECT_EQ(cell(last, "BH"), QStringLiteral("010100299"));
    const QRect shown = sheet->visualRect(sheet->treeModel()->indexOf(sheet->nodeOf(last), nameColumn));
    EXPECT_TRUE(sheet->viewport()->rect().intersects(shown));
}
