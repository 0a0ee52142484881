/*
 * Tests how the project window, TfrmChild, hosts its pages and commands. Pages are made lazily,
 * either when their tab is first shown or through the ensure calls, and they stay made for the
 * window's life. Report pages follow the structure tree: a click on the project or a unit brings
 * up the print page with the matching report level, and a click on a division brings back the
 * sheet and releases the report. Stored grid layouts outlive a closed window and are read again on
 * reopening, which the tests force by closing all windows and flushing deferred deletes before the
 * next open. TearDown closes any project still open, answering No to the save question first;
 * closeNextDialog records and closes a command's modal dialog from a zero-delay timer.
 */
#include "workspace/WorkspaceFixture.h"
#include "workspace/dialogs/GridSettingsDriver.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/StringGrid.h"
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/components/ComponentPanel.h"
#include "workspace/dialogs/TfrmShowNativeXML.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/keypad/KeyPad.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
#include "workspace/project/GCGKPage.h"
#include "workspace/project/TotalPage.h"
#include "workspace/reports/ReportListPage.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/structure/GCStruCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace jss;

namespace {

class ProjectHostingTest : public test::WorkspaceFixture
{
protected:
    // The No must be queued before CloseAllChildren, since closing asks whether to save; the close
    // is expected to succeed.
    void TearDown() override
    {
        if (m_frame) {
            m_dialogs.service().enqueue(ui::DialogService::Answer::No);
            EXPECT_TRUE(m_frame->CloseAllChildren());
        }
        test::WorkspaceFixture::TearDown();
    }

    // The first sheet node whose item is a T.
    template<class T> ui::TreeNodeId firstNode(QDSheet &sheet)
    {
        // Walks the sheet in display order and returns the first node whose item casts to T, or
        // -1; callers test the result with isValidNode.
        for (const ui::TreeNodeId id : sheet.nodesInOrder())
            if (nodeCast<T>(sheet.itemOf(id)))
                return id;
        return -1;
    }

    // Closes the next modal dialog once it is up and returns its name through `name`.
    static void closeNextDialog(QString &name)
    {
        // A zero-delay timer runs only once the event loop turns, which happens inside the modal
        // dialog's own loop started by the caller's trigger; if no modal dialog is up then, `name`
        // stays empty and the caller's comparison fails.
        QTimer::singleShot(0, [&name] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                name = dialog->objectName();
                dialog->close();
            }
        });
    }
};

} // namespace

TEST_F(ProjectHostingTest, OpeningBuildsOnlyTheShownPagesAndTheOthersWhenFirstShown)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    // The first division is selected: its sheet is filled and the bill library page in front
    // is made; no hidden page is.
    EXPECT_EQ(child->pgcMain->currentWidget(), child->tsGCL);
    EXPECT_FALSE(child->dxtlQD->nodesInOrder().empty());
    ASSERT_NE(child->qdNavigator, nullptr);
    EXPECT_TRUE(child->tsQD->isAncestorOf(child->qdNavigator));
    // Every page besides the sheet and the bill library is still unmade right after opening.
    EXPECT_EQ(child->printPage, nullptr);
    EXPECT_EQ(child->reportList, nullptr);
    EXPECT_EQ(child->totalPage, nullptr);
    EXPECT_EQ(child->gcgkPage, nullptr);
    EXPECT_EQ(child->componentPanel, nullptr);
    EXPECT_EQ(child->deNavigator, nullptr);
    EXPECT_EQ(child->keyPad, nullptr);

    // Each library tab makes its page when it is first shown, and only once.
    child->pgcDE->setCurrentWidget(child->tsDE);
    ASSERT_NE(child->deNavigator, nullptr);
    EXPECT_TRUE(child->tsDE->isAncestorOf(child->deNavigator));
    child->pgcDE->setCurrentWidget(child->tsKeyBoard);
    ASSERT_NE(child->keyPad, nullptr);
    child->pgcDE->setCurrentWidget(child->tsGJK);
    ASSERT_NE(child->componentPanel, nullptr);
    // The component panel takes the tab's place as the page's widget, so the current widget is the
    // panel itself.
    EXPECT_EQ(child->pgcDE->currentWidget(), child->componentPanel);
    DENavigator *first = child->deNavigator;
    child->pgcDE->setCurrentWidget(child->tsDE);
    // Showing the tab again keeps the navigator made the first time.
    EXPECT_EQ(child->deNavigator, first);
}

TEST_F(ProjectHostingTest, APageMadeLateKeepsItsGridLayoutFromOneProjectToTheNext)
{
    // The user widens a column of the quota library page and closes the project; opened
    // again, the page shows the width. The page is made after the window, when first shown,
    // and must still take its stored layout.
    const QString file = writeProject();
    int widened = 0;
    for (int pass = 0; pass < 2; ++pass) {
        TfrmChild *child = open(file);
        ASSERT_NE(child, nullptr);
        child->pgcDE->setCurrentWidget(child->tsDE);
        ASSERT_NE(child->deNavigator, nullptr);
        ui::StringGrid *grid = child->deNavigator->asgSysDE;
        ASSERT_GT(grid->columnCount(), 1);
        ASSERT_NE(gridColProp(*grid, 1), nullptr);
        if (pass == 0) {
            // Widened by 37 pixels over the stored width and applied to the grid; the second pass
            // expects both the stored property and the drawn width to have this value.
            widened = gridColProp(*grid, 1)->ColWidth + 37;
            gridColProp(*grid, 1)->ColWidth = widened;
            ApplyGridColProps(*grid);
        } else {
            EXPECT_EQ(gridColProp(*grid, 1)->ColWidth, widened);
            EXPECT_EQ(grid->colWidth(1), widened);
        }
        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        ASSERT_TRUE(m_frame->CloseAllChildren());
        // Deferred deletes are flushed so the closed window and its pages are destroyed before the
        // project is opened again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The report list takes its columns from its stored layout: laid out with "表格设置...", it has
// them again when the project is opened next time.
TEST_F(ProjectHostingTest, TheReportListLayoutOutlivesTheWindow)
{
    const QString file = writeProject();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TfrmChild *child = open(file);
        ASSERT_NE(child, nullptr);
        ReportListPage *list = child->ensureReportList();
        ASSERT_NE(list, nullptr);
        if (pass == 0) {
            // On the first pass the list shows the default three captions; the answered settings
            // dialog offers four columns and sets the caption Title.
            EXPECT_EQ(test::shownCaptions(*list->asgReport), (QStringList { "选择", "序号", "报表名称" }));
            auto offered = std::make_shared<QStringList>();
            test::answerGridSettings({ 3, QStringLiteral("Title") }, offered);
            list->acSetReportGridInfo->trigger();
            EXPECT_EQ(offered->size(), 4);
        }
        // Checked on both passes: the second one shows Title without any dialog, so the layout was
        // stored and read again.
        EXPECT_EQ(test::shownCaptions(*list->asgReport), (QStringList { "选择", "序号", "Title" }));
        EXPECT_EQ(ColumnIndexByID(QStringLiteral("mc"), *list->asgReport), 3);
        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        ASSERT_TRUE(m_frame->CloseAllChildren());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectHostingTest, ReportPagesFollowTheStructureTree)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    // A page made after the selection starts from it.
    ASSERT_NE(child->ensureReportList(), nullptr);
    // Making the report list also makes the print page, each placed in its own tab.
    ASSERT_NE(child->printPage, nullptr);
    EXPECT_TRUE(child->tsPrint->isAncestorOf(child->printPage));
    EXPECT_TRUE(child->tsReport->isAncestorOf(child->reportList));
    ReportRunner *runner = child->printPage->runner();
    EXPECT_EQ(runner->project(), child->project());
    // Level 2 comes from the division selected when the project opened; a unit gives 1 and the
    // project 0.
    EXPECT_EQ(runner->level(), 2);

    // The unit brings up the print page for the unit; the busy state ends with its refresh.
    QTreeWidgetItem *unit = child->tvGCStru->topLevelItem(0)->child(0);
    child->tvGCStru->setCurrentItem(unit);
    EXPECT_EQ(child->pgcMain->currentWidget(), child->tsPrint);
    EXPECT_EQ(runner->level(), 1);
    // The refresh after the unit's selection ends the busy state.
    EXPECT_FALSE(ReportBusy);
    child->tvGCStru->setCurrentItem(child->tvGCStru->topLevelItem(0));
    EXPECT_EQ(runner->level(), 0);
}

// The print page is refreshed once per click: each refresh starts by clearing the preview, so a
// second refresh (the report made all over again) shows up as a second clearing.
TEST_F(ProjectHostingTest, AClickOnTheProjectOrAUnitRefreshesThePrintPageOnce)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    ReportPrintPage *page = child->ensurePrintPage();
    ASSERT_NE(page, nullptr);
    QTreeWidgetItem *project = child->tvGCStru->topLevelItem(0);
    QTreeWidgetItem *division = project->child(0)->child(0);
    const struct
    {
        const char *what;
        QTreeWidgetItem *from;
        QTreeWidgetItem *to;
    } cases[] = {
        { "the sheet shown, the project clicked", division, project },
        { "the sheet shown, a unit clicked", division, project->child(0) },
        { "the print page shown, a unit clicked", project, project->child(0) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first sets up its starting selection and lets its events run, so only the
        // click itself is counted.
        child->tvGCStru->setCurrentItem(c.from);
        QCoreApplication::processEvents();
        int clearings = 0;
        const QMetaObject::Connection counting
            = QObject::connect(page->RMPreview, &report::ReportPreview::reportChanged, [&] {
                  if (page->RMPreview->pageCount() == 0)
                      ++clearings;
              });
        // Scrolled into view first so the item's rect is on screen for the click.
        child->tvGCStru->scrollToItem(c.to);
        QTest::mouseClick(
            child->tvGCStru->viewport(), Qt::LeftButton, {}, child->tvGCStru->visualItemRect(c.to).center());
        // Disconnected right after the click, so the next case's setup adds no clearings.
        QObject::disconnect(counting);
        EXPECT_EQ(child->pgcMain->currentWidget(), child->tsPrint);
        EXPECT_EQ(clearings, 1);
        EXPECT_FALSE(ReportBusy);
    }
}

TEST_F(ProjectHostingTest, ComponentFormulasGoAfterTheFocusedQuotaItemOnly)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->ensureComponentPanel(), nullptr);
    EXPECT_EQ(child->pgcDE->widget(child->pgcDE->indexOf(child->tsGJK)), child->componentPanel);
    EXPECT_EQ(child->pgcDE->tabText(child->pgcDE->indexOf(child->tsGJK)), QStringLiteral("构件库"));

    GJFormula formula;
    formula.gsmc = QStringLiteral("梁");
    formula.generated = QStringLiteral("2×3");
    formula.result = 6;
    QDSheet &sheet = *child->dxtlQD;
    const ui::TreeNodeId bill = firstNode<TQDItem>(sheet);
    ASSERT_TRUE(sheet.isValidNode(bill));
    sheet.setFocusedNode(bill);
    Q_EMIT child->componentPanel->addLineRequested(formula);
    // A bill is focused, so the formula is refused with a message asking for a quota or sub-item.
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "请定位到定额或子目项,然后增加" }));

    const ui::TreeNodeId quota = firstNode<TDEItem>(sheet);
    ASSERT_TRUE(sheet.isValidNode(quota));
    auto *de = nodeCast<TDEItem>(sheet.itemOf(quota));
    const size_t before = sheet.nodeChildren(quota).size();
    sheet.setFocusedNode(quota);
    Q_EMIT child->componentPanel->addLineRequested(formula);
    // Still the one earlier message: with a quota item focused the formula is taken silently.
    EXPECT_EQ(m_dialogs.service().shown().size(), 1);
    // The sheet shows the new line under its quota item at once.
    const ui::TreeNodeId again = sheet.nodeOf(de);
    ASSERT_TRUE(sheet.isValidNode(again));
    EXPECT_EQ(sheet.nodeChildren(again).size(), before + 1);
}

TEST_F(ProjectHostingTest, DoubleClickOpensTheFormulaEditorOfTheItemsKind)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    QDSheet &sheet = *child->dxtlQD;
    for (const ui::TreeNodeId id :
        { firstNode<TQDItem>(sheet), firstNode<TDEItem>(sheet), firstNode<TGSItem>(sheet) }) {
        // Kinds that the written project does not contain are skipped.
        if (!sheet.isValidNode(id))
            continue;
        QString shown;
        closeNextDialog(shown);
        Q_EMIT sheet.nodeDoubleClicked(id);
        // Bills, quota items and formula lines all open the same dialog, frmGCLGS.
        EXPECT_EQ(shown, QStringLiteral("frmGCLGS"));
    }
}

TEST_F(ProjectHostingTest, DataViewerIsAFrameWindowThatGoesWithTheProject)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    child->struCommands->acShowNativeXML->setVisible(true);
    child->struCommands->acShowNativeXML->trigger();
    // Held in a QPointer, which becomes null if the viewer is deleted when the project closes.
    QPointer<TfrmShowNativeXML> viewer = m_frame->findChild<TfrmShowNativeXML *>();
    ASSERT_FALSE(viewer.isNull());
    // The viewer is a second subwindow of the frame beside the project window.
    EXPECT_EQ(m_frame->mdiArea()->subWindowList().size(), 2);

    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    EXPECT_TRUE(m_frame->CloseAllChildren());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the project closes the viewer is either destroyed or hidden.
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
}

TEST_F(ProjectHostingTest, HiddenSheetGridSettingsRunOnTheSheet)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    auto *command = child->findChild<QAction *>(QStringLiteral("acSetGCLGridInfo"));
    ASSERT_NE(command, nullptr);
    QString shown;
    closeNextDialog(shown);
    // The command is reachable on the window though the sheet's own settings action is hidden, and
    // it opens frmSetGridInfo.
    command->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmSetGridInfo"));
}

TEST_F(ProjectHostingTest, TheTreesExcelCommandWritesAWorkbookPerUnitProject)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    // The total and overview pages are made before the export runs.
    ASSERT_NE(child->ensureTotalPage(), nullptr);
    ASSERT_NE(child->ensureGCGKPage(), nullptr);
    const QString out = path(QStringLiteral("导出"));
    ASSERT_TRUE(QDir().mkpath(out));
    // The queued folder answers the export's folder dialog; workbooks are then searched in it and
    // its subfolders.
    m_dialogs.service().enqueuePath(out);
    auto *command = child->findChild<QAction *>(QStringLiteral("acExportExcelHYMake"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    QStringList workbooks;
    QDirIterator it(out, { QStringLiteral("*.xlsx") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        workbooks << it.next();
    // One workbook per unit project.
    EXPECT_EQ(workbooks.size(), child->project()->DWGCList()->childCount())
        << workbooks.join(u' ').toStdString();
}

// The print page makes its report each time it comes up: once the user leaves it, the report
// and the rows read for it are let go, and coming back shows the report again.
TEST_F(ProjectHostingTest, LeavingThePrintPageLetsGoOfItsReport)
{
    // Puts the report layouts into the test folder so the print page has a report to make.
    ASSERT_NO_FATAL_FAILURE(test::layOutReports(m_dir.path()));

    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    // A report over rows: the first of the plan is the cover.
    SysConfig->SetCurrentReport(QStringLiteral("工程量汇总表"));
    QTreeWidgetItem *project = child->tvGCStru->topLevelItem(0);
    QTreeWidgetItem *division = project->child(0)->child(0);
    const auto click = [child](QTreeWidgetItem *node) {
        child->tvGCStru->scrollToItem(node);
        QTest::mouseClick(
            child->tvGCStru->viewport(), Qt::LeftButton, {}, child->tvGCStru->visualItemRect(node).center());
        QCoreApplication::processEvents();
    };
    // All rows read for the report, summed over its three queries; zero once the report is let go.
    const auto reportRows = [] {
        return DM->qryReportTotal.recordCount() + DM->qryReportJSS.recordCount()
            + DM->qryReportNoJSS.recordCount();
    };
    click(project);
    ReportPrintPage *page = child->printPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(child->pgcMain->currentWidget(), child->tsPrint);
    const int pages = page->RMPreview->pageCount();
    ASSERT_GT(pages, 0);
    EXPECT_GT(reportRows(), 0);

    // A division click brings back the sheet; the print page then has no pages, no report, an
    // unprepared engine and no rows read.
    click(division);
    EXPECT_EQ(child->pgcMain->currentWidget(), child->tsGCL);
    EXPECT_EQ(page->RMPreview->pageCount(), 0);
    EXPECT_EQ(page->RMPreview->report(), nullptr);
    EXPECT_FALSE(page->runner()->engine()->prepared());
    EXPECT_EQ(reportRows(), 0);

    click(project);
    EXPECT_EQ(child->pgcMain->currentWidget(), child->tsPrint);
    // Back on the print page the report is made again with the same page count.
    EXPECT_EQ(page->RMPreview->pageCount(), pages);
}

// The bill locating list is made when it comes into view, from the division shown then.
TEST_F(ProjectHostingTest, TheBillLocatingListShowsTheBillsOfTheDivisionOnTheSheet)
{
    // The frame is shown and active before the project opens, so the clicks below reach the
    // structure tree.
    TfrmMain &frame = makeFrame();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    QTreeWidgetItem *unit = child->tvGCStru->topLevelItem(0)->child(0);
    ASSERT_GE(unit->childCount(), 2);
    QTreeWidgetItem *second = unit->child(1);
    child->tvGCStru->scrollToItem(second);
    QTest::mouseClick(
        child->tvGCStru->viewport(), Qt::LeftButton, {}, child->tvGCStru->visualItemRect(second).center());
    ASSERT_EQ(child->pgcMain->currentWidget(), child->tsGCL);
    TFBItem *division = CurFBItem;
    ASSERT_NE(division, nullptr);
    // The clicked division is the second of its unit, the one the list must follow.
    ASSERT_EQ(division->GetParentList()->GetItem(1), division);

    // Showing the panel brings the list into view, which builds it from the current division.
    child->AdvPanel10->show();
    QCoreApplication::processEvents();
    TQDList *bills = division->GetQDList();
    ASSERT_EQ(child->cmbDEMCList->count(), bills->childCount());
    for (int i = 0; i < bills->childCount(); ++i) {
        SCOPED_TRACE(i);
        TQDItem *bill = bills->GetItem(i);
        // Each entry reads number, a spaced bar, the code, a bar and the name: the first bill
        // gives "1 | " then its code, "|" and its name.
        EXPECT_EQ(child->cmbDEMCList->itemText(i),
            QString::number(i + 1) + QStringLiteral(" | ") + bill->BH() + u'|' + bill->MC());
        // The entry's data holds the bill itself, as a pointer.
        EXPECT_EQ(child->cmbDEMCList->itemData(i).value<void *>(), static_cast<void *>(bill));
    }

    // Back to the first division while the list is in view: it follows at once.
    QTreeWidgetItem *first = unit->child(0);
    QTest::mouseClick(
        child->tvGCStru->viewport(), Qt::LeftButton, {}, child->tvGCStru->visualItemRect(first).center());
    // The list refills at once for the first division while still in view, starting with its first
    // bill.
    ASSERT_NE(CurFBItem, division);
    ASSERT_EQ(child->cmbDEMCList->count(), CurFBItem->GetQDList()->childCount());
    EXPECT_EQ(child->cmbDEMCList->itemData(0).value<void *>(),
        static_cast<void *>(CurFBItem->GetQDList()->GetItem(0)));
}
