// The structure tree's commands: unit projects and divisions made, moved, copied, dropped,
// deleted and renamed through the model, with the questions the user answers.
#include "../sheet/SheetFixture.h"

#include "model/tree/TGCGKItem.h"
#include "platform/jet/Query.h"
#include "services/clipboard/ClipBoard.h"
#include "services/store/Catalogue.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/structure/GCStruCommands.h"
#include "workspace/structure/ShowGCStru.h"

#include <QFileInfo>
#include <QtTest/QTest>

using namespace jss;
using Answer = ui::DialogService::Answer;

namespace {

// Each helper reads either the tree widget or the model behind it, so a test can set up through
// one side and check the other. Unit and division indices are list positions, and the tests
// compare tree positions with model positions directly.
class StructureTree : public test::SheetFixture
{
protected:
    // The tree's single top-level item is the project; its children are unit projects, and their
    // children are divisions.
    QTreeWidget *tree() const { return m_window->tvGCStru; }
    QTreeWidgetItem *root() const { return tree()->topLevelItem(0); }
    QTreeWidgetItem *unitNode(int u) const { return root()->child(u); }
    QTreeWidgetItem *divisionNode(int u, int d) const { return root()->child(u)->child(d); }
    GCStruCommands &commands() const { return *m_window->struCommands; }
    // Reads through the global current project item, so it always reflects the project open in
    // `m_window`, including after a test reopens the window.
    TDWGCList *units() const { return CurDXGCItem->DWGCList(); }
    // Takes the names from the model's division list, not from the tree's text, so the checks stay
    // on the data whether or not the tree has been rebuilt yet.
    QStringList divisionNames(int u) const
    {
        QStringList names;
        TFBList *list = units()->GetItem(u)->GetFBList();
        for (int i = 0; i < list->childCount(); ++i)
            names << list->GetItem(i)->MC();
        return names;
    }
    // `settle()` runs the queued reactions to the new current item, such as the current-item
    // globals and the page switch, before the test reads them.
    void select(QTreeWidgetItem *node)
    {
        tree()->setCurrentItem(node);
        settle();
    }
};

// The fixture project opens with two unit projects, so one new unit project makes three and lands
// at index 2. The tree stays on the first division because a new unit project does not become
// current.
TEST_F(StructureTree, OpeningSelectsTheFirstDivisionAndNewItemsGoLast)
{
    EXPECT_EQ(tree()->currentItem(), divisionNode(0, 0));
    EXPECT_EQ(CurFBItem, units()->GetItem(0)->GetFBList()->GetItem(0));
    EXPECT_EQ(m_window->pgcMain->currentWidget(), m_window->tsGCL);
    EXPECT_GT(sheet->nodeCount(), 0);

    m_dialogs.service().clearShown();
    // The queued text answers the name prompt as if the user accepted the default. `shown()` keeps
    // each dialog's caption, prompt and initial text, so the prompt can be checked after it has
    // been answered.
    m_dialogs.service().enqueueText(QStringLiteral("单位工程")); // OK on the default text
    action("acNewDWGC")->trigger();
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_EQ(m_dialogs.service().shown()[0].caption, QStringLiteral("新建单位工程"));
    EXPECT_EQ(m_dialogs.service().shown()[0].text, QStringLiteral("请输入单位工程名称："));
    EXPECT_EQ(m_dialogs.service().shown()[0].initial, QStringLiteral("单位工程"));
    ASSERT_EQ(units()->childCount(), 3);
    EXPECT_EQ(units()->GetItem(2)->MC(), QStringLiteral("单位工程"));
    EXPECT_EQ(tree()->currentItem(), divisionNode(0, 0));

    // A unit project selected shows the print page; a new division joins it.
    select(unitNode(1));
    // A unit project as the current item clears the current division but sets the current unit
    // project.
    EXPECT_EQ(CurFBItem, nullptr);
    EXPECT_EQ(CurDWGCItem, units()->GetItem(1));
    EXPECT_EQ(m_window->pgcMain->currentWidget(), m_window->tsPrint);
    m_dialogs.service().enqueueText(QStringLiteral("门窗工程"));
    action("acNewFB")->trigger();
    EXPECT_EQ(divisionNames(1).last(), QStringLiteral("门窗工程"));
    // Insert puts it at the unit project's own place in its division list.
    select(unitNode(1));
    m_dialogs.service().enqueueText(QStringLiteral("插入的"));
    action("acInsertFB")->trigger();
    // Unit project 1 sits at position 1, so the inserted division becomes index 1 of its list. The
    // division added just before it moves down one place.
    EXPECT_EQ(divisionNames(1).at(1), QStringLiteral("插入的"));
}

// Up on the first unit project is a no-op. Down swaps it with its neighbour in both the model and
// the tree, and the selection follows the moved node. With two unit projects, a second Down from
// the last place changes nothing.
TEST_F(StructureTree, MovesExchangeNeighboursInPlaceAndStopAtTheEnds)
{
    const QString first = units()->GetItem(0)->MC();
    select(unitNode(0));
    action("acTVUp")->trigger();
    EXPECT_EQ(units()->GetItem(0)->MC(), first);
    action("acTVDown")->trigger();
    EXPECT_EQ(units()->GetItem(1)->MC(), first);
    EXPECT_EQ(unitNode(1)->text(0), first);
    EXPECT_EQ(tree()->currentItem(), unitNode(1));
    action("acTVDown")->trigger();
    EXPECT_EQ(units()->GetItem(1)->MC(), first);
}

TEST_F(StructureTree, CopiesArePastedWithTheirSubtreeUnderANewName)
{
    // The current division is taken from the selected node. Its name and bill count are recorded
    // before copying, to check the pasted copy against them.
    select(divisionNode(0, 1));
    const QString name = CurFBItem->MC();
    const int bills = CurFBItem->GetQDList()->childCount();
    action("acCopyFB")->trigger();
    // Pasting while a division of unit 1 is selected appends to unit 1's list. It already holds
    // two divisions, so the copy becomes index 2 and carries the same number of bills.
    select(divisionNode(1, 0));
    action("acPasteFB")->trigger();
    ASSERT_EQ(divisionNames(1).last(), QStringLiteral("复制") + name);
    EXPECT_EQ(units()->GetItem(1)->GetFBList()->GetItem(2)->GetQDList()->childCount(), bills);

    // The unit project copy is appended as the third unit project, and its division names match
    // the original one by one.
    select(unitNode(0));
    action("acCopyDWGC")->trigger();
    action("acPasteDWGC")->trigger();
    ASSERT_EQ(units()->childCount(), 3);
    EXPECT_EQ(units()->GetItem(2)->MC(), QStringLiteral("复制") + units()->GetItem(0)->MC());
    EXPECT_EQ(divisionNames(2), divisionNames(0));

    // Nothing of the format, or a damaged payload: nothing is added.
    StreamToClipboard(QByteArray("<dwgc mc=\"x\"><fblist>"), CF_JSS_DW);
    m_dialogs.service().clearShown();
    action("acPasteDWGC")->trigger();
    EXPECT_EQ(units()->childCount(), 3);
    EXPECT_EQ(m_dialogs.service().shown().size(), 1);
    action("acPasteFB")->trigger();
    EXPECT_EQ(units()->childCount(), 3);
}

// The clipboard outlives the window. The copy is taken in one project, that window is destroyed
// without saving, and a different project is opened. The paste must still bring the bills, their
// codes and a formula line three levels down.
TEST_F(StructureTree, ADivisionCopiedInOneProjectArrivesWholeInTheNext)
{
    select(divisionNode(0, 2));
    const QString name = CurFBItem->MC();
    TQDItem *bill = CurFBItem->GetQDList()->GetItem(1);
    const QString code = bill->BH();
    // Records bill 1 → first quota item → third formula line, so the deep check after pasting can
    // compare against it.
    const QString formula = bill->GetDEList()->GetItem(0)->GetGSList()->GetItem(2)->MC();
    action("acCopyFB")->trigger();
    m_window->destroyWithoutSaving();
    settle();

    m_window = open(writeProject(QStringLiteral("职工住宅楼0002")));
    ASSERT_NE(m_window, nullptr);
    select(divisionNode(1, 0));
    action("acPasteFB")->trigger();
    TFBItem *pasted = units()->GetItem(1)->GetFBList()->GetItem(2);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->MC(), QStringLiteral("复制") + name);
    ASSERT_EQ(pasted->GetQDList()->childCount(), 2);
    EXPECT_EQ(pasted->GetQDList()->GetItem(1)->BH(), code);
    EXPECT_EQ(
        pasted->GetQDList()->GetItem(1)->GetDEList()->GetItem(0)->GetGSList()->GetItem(2)->MC(), formula);
}

TEST_F(StructureTree, DropsAskAndMoveWhatTheTableSays)
{
    // Each case drops with a queued No. Only a drop that asks a question moves nothing because of
    // the answer. Cases that ask nothing must also leave the divisions as they were.
    struct Case
    {
        const char *what;
        // A second value of -1 makes the `node` lambda below pick the unit project node instead of
        // a division node.
        std::pair<int, int> source; // unit, division (-1: the unit itself)
        std::pair<int, int> target;
        QString question; // empty: none asked
    };
    const QString u0 = units()->GetItem(0)->MC();
    const QString u1 = units()->GetItem(1)->MC();
    const QStringList d0 = divisionNames(0);
    const QStringList d1 = divisionNames(1);
    // Dropping a node on itself, or a unit project on one of its own divisions, asks nothing. A
    // division dropped on a division asks one question that names both divisions.
    const Case cases[] = {
        { "onto itself", { 0, 0 }, { 0, 0 }, {} },
        { "unit onto its own division", { 0, -1 }, { 0, 1 }, {} },
        { "division onto division", { 0, 0 }, { 0, 1 },
            QStringLiteral("是否确定要将分部“%1”移动到分部“%2”").arg(d0[0], d0[1]) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto node = [this](std::pair<int, int> at) {
            return at.second < 0 ? unitNode(at.first) : divisionNode(at.first, at.second);
        };
        m_dialogs.service().clearShown();
        m_dialogs.service().enqueue(Answer::No);
        commands().tvGCStruDragDrop(node(c.source), node(c.target));
        EXPECT_EQ(m_dialogs.service().shownTexts(),
            c.question.isEmpty() ? QStringList() : QStringList { c.question });
        EXPECT_EQ(divisionNames(0), d0);
        // The first two cases ask nothing, so their queued No is never consumed. Clearing the
        // queue keeps that stale No from answering the next case's question.
        m_dialogs.service().clearQueue();
    }

    // Yes: the target division gets the dragged one's bills after its own; the dragged one goes.
    TFBItem *target = units()->GetItem(0)->GetFBList()->GetItem(1);
    const int own = target->GetQDList()->childCount();
    const int dragged = units()->GetItem(0)->GetFBList()->GetItem(0)->GetQDList()->childCount();
    m_dialogs.service().enqueue(Answer::Yes);
    commands().tvGCStruDragDrop(divisionNode(0, 0), divisionNode(0, 1));
    EXPECT_EQ(divisionNames(0), (QStringList { d0[1], d0[2] }));
    EXPECT_EQ(target->GetQDList()->childCount(), own + dragged);

    // A unit project onto a division of another: its divisions join that unit project.
    m_dialogs.service().clearShown();
    m_dialogs.service().enqueue(Answer::Yes);
    // Unit project 1 dropped on a division of unit project 0 asks one question and removes unit
    // project 1, leaving one unit project. Its two divisions are appended after unit project 0's
    // remaining two.
    commands().tvGCStruDragDrop(unitNode(1), divisionNode(0, 0));
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList { QStringLiteral("是否确定要将单位工程“%1”移动到单位工程“%2”").arg(u1, u0) });
    ASSERT_EQ(units()->childCount(), 1);
    EXPECT_EQ(divisionNames(0), (QStringList { d0[1], d0[2], d1[0], d1[1] }));
}

// The No answer keeps the division and the current pointer. The Yes answer removes it, moves the
// current division elsewhere, and the tree still has a current item.
TEST_F(StructureTree, DeletingAnItemLetsGoOfTheCurrentOnes)
{
    select(divisionNode(0, 1));
    TFBItem *doomed = CurFBItem;
    m_dialogs.service().clearShown();
    m_dialogs.service().enqueue(Answer::No);
    action("acDeleteGC")->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList { QStringLiteral("是否确定要删除分部工程 \"%1\"").arg(doomed->MC()) });
    EXPECT_EQ(CurFBItem, doomed);
    m_dialogs.service().enqueue(Answer::Yes);
    action("acDeleteGC")->trigger();
    EXPECT_EQ(divisionNames(0).size(), 2);
    EXPECT_NE(CurFBItem, doomed);
    ASSERT_NE(tree()->currentItem(), nullptr);

    // A division removed by any command (here the sheet's owner, the model) is let go.
    select(divisionNode(0, 0));
    // The division is deleted straight from the model's list, not through a tree command. The
    // current division pointer is cleared at once, before any settle, and the sheet shows no nodes
    // once the queued events have run.
    TFBList *list = units()->GetItem(0)->GetFBList();
    list->Delete(0);
    EXPECT_EQ(CurFBItem, nullptr);
    settle();
    EXPECT_EQ(sheet->nodeCount(), 0);
    select(unitNode(1));
    // Deleting the selected unit project from the model likewise clears the current unit project
    // pointer.
    units()->Delete(1);
    EXPECT_EQ(CurDWGCItem, nullptr);
}

// A rename needs the project's row in the catalogue. The key returned by `WriteManageRow` is given
// to the window so the rename can find the row.
TEST_F(StructureTree, RenamingTheProjectRenamesTheFileFirstAndRefusesBadNames)
{
    // The project needs its catalogue row.
    const TGCInfoView header = CurDXGCItem->GCInfo();
    const qint64 key = WriteManageRow(header, m_file, false);
    m_window->setCatalogueKey(int(key));
    const QString oldFile = m_window->projectFile();
    // An empty name and a name with a slash each show exactly one message and leave the project
    // file and its path untouched.
    for (const QString &bad : { QString(), QStringLiteral("a/b") }) {
        m_dialogs.service().clearShown();
        commands().tvGCStruEdited(root(), bad);
        EXPECT_EQ(m_dialogs.service().shown().size(), 1);
        EXPECT_EQ(m_window->projectFile(), oldFile);
        EXPECT_TRUE(QFileInfo::exists(oldFile));
    }
    // A good name moves the file: the old path is gone, and the new file name begins with the
    // name. The window title, the model header and the catalogue row's `GC_NA` all take the new
    // name.
    commands().tvGCStruEdited(root(), QStringLiteral("新办公楼"));
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    EXPECT_TRUE(QFileInfo::exists(m_window->projectFile()));
    EXPECT_TRUE(QFileInfo(m_window->projectFile()).fileName().startsWith(QStringLiteral("新办公楼")));
    EXPECT_EQ(m_window->windowTitle(), QFileInfo(m_window->projectFile()).fileName());
    EXPECT_EQ(CurDXGCItem->GCInfo().GCMC(), QStringLiteral("新办公楼"));
    // Reads the catalogue row back by the same key written above, to confirm the rename reached
    // the database and not only the model.
    jet::Query q(DM->ddManage);
    q.setSql(QStringLiteral("Select GC_NA from Manage Where GC_ID=%1").arg(key));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QStringLiteral("新办公楼"));

    // Unit projects and divisions take the edited text as their name.
    commands().tvGCStruEdited(divisionNode(0, 0), QStringLiteral("新分部"));
    EXPECT_EQ(units()->GetItem(0)->GetFBList()->GetItem(0)->MC(), QStringLiteral("新分部"));
}

// While `ReportBusy` is set, a selection in the tree changes neither the current division nor the
// current unit project. Once it is cleared, the same selection is taken.
TEST_F(StructureTree, ASelectionDroppedWhileTheReportIsBusyChangesNoCurrentItem)
{
    TFBItem *shown = CurFBItem;
    TDWGCItem *unit = CurDWGCItem;
    ReportBusy = true;
    select(divisionNode(1, 1));
    EXPECT_EQ(CurFBItem, shown);
    EXPECT_EQ(CurDWGCItem, unit);
    select(unitNode(1));
    EXPECT_EQ(CurFBItem, shown);
    ReportBusy = false;
    select(divisionNode(1, 1));
    EXPECT_EQ(CurFBItem, units()->GetItem(1)->GetFBList()->GetItem(1));
    EXPECT_EQ(CurDWGCItem, units()->GetItem(1));
}

// A click refused while a report prepares leaves the item that holds highlighted, so a second
// click on the refused item, once the report is ready, is taken.
TEST_F(StructureTree, AClickRefusedWhileTheReportIsBusyPutsTheHighlightBack)
{
    // Clicks go through `QTest` on the viewport at the item's rectangle, like a user's click.
    // `scrollToItem` runs first so the rectangle is on screen.
    QTreeWidgetItem *held = tree()->currentItem();
    ASSERT_NE(held, nullptr);
    TFBItem *shown = CurFBItem;
    QTreeWidgetItem *refused = divisionNode(1, 1);
    const auto click = [this](QTreeWidgetItem *node) {
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(node).center());
        settle();
    };
    ReportBusy = true;
    click(refused);
    EXPECT_EQ(tree()->currentItem(), held);
    EXPECT_FALSE(refused->isSelected());
    EXPECT_EQ(CurFBItem, shown);
    ReportBusy = false;
    click(refused);
    EXPECT_EQ(tree()->currentItem(), refused);
    EXPECT_EQ(CurFBItem, units()->GetItem(1)->GetFBList()->GetItem(1));
}

// Each trigger of `acShowXM` flips the visibility of `acShowNativeXML`: hidden at start, shown
// after one trigger, hidden again after two.
TEST_F(StructureTree, ShiftF1RevealsTheProjectDataCommand)
{
    QAction *show = action("acShowNativeXML");
    EXPECT_FALSE(show->isVisible());
    action("acShowXM")->trigger();
    EXPECT_TRUE(show->isVisible());
    action("acShowXM")->trigger();
    EXPECT_FALSE(show->isVisible());
}

} // namespace
