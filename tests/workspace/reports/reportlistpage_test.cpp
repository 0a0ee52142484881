/*
 * Tests the report list page against the Report table of the print plan database. Each test builds
 * a print page, gives its runner to a fresh list page, and drives the grid's check boxes, number
 * cells, moves, batch runs, deletion and new-report dialog. It then reads the plan back in id
 * order and checks the dialog texts recorded by DialogService.
 */
#include "workspace/reports/ReportListPage.h"

#include "ReportFixture.h"
#include "platform/ui/StringGrid.h"
#include "workspace/dialogs/GridSettingsDriver.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"
#include "workspace/reports/TfrmNewReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::test;

namespace {

class ListPageTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        printPage = std::make_unique<ReportPrintPage>();
        printPage->runner()->setProject(dx);
        // The list page shares the print page's runner, so the print page is built first and
        // destroyed after it in TearDown.
        page = std::make_unique<ReportListPage>(printPage->runner());
        page->refreshPage();
    }
    void TearDown() override
    {
        // The driver lambdas capture a test's locals by reference, so the driver is cleared before
        // another test can open the dialog.
        setNewReportDriver({});
        page.reset();
        printPage.reset();
        ReportFixture::TearDown();
    }

    QStringList names() const
    {
        QStringList out;
        // Row 0 holds the headings, so report names are read from row 1 on, in column 3.
        for (int r = 1; r < page->asgReport->rowCount(); ++r)
            out << page->asgReport->cellText(3, r);
        return out;
    }
    QStringList planColumn(const QString &column) const
    {
        jet::Query q(DM->ddPrintPlan);
        // Ordering by id keeps the lists in load order whatever the grid order is; a set Sel reads
        // back as "-1".
        q.setSql(QStringLiteral("Select * from Report Order by id"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(column).asString();
        return out;
    }
    void check(int row, bool on)
    {
        page->asgReport->setChecked(1, row, on);
        // Setting the cell alone does not reach the page; the signal is emitted as a click would
        // emit it, so the page writes Sel to the plan.
        Q_EMIT page->asgReport->checkBoxClicked(1, row, on);
    }
    QStringList shown() const { return ui::DialogService::instance().shownTexts(); }

    std::unique_ptr<ReportPrintPage> printPage;
    std::unique_ptr<ReportListPage> page;
};

TEST_F(ListPageTest, ChecksAndNumbersAreWrittenToThePlan)
{
    EXPECT_EQ(names(), (QStringList { "封面", "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" }));
    // Checking grid row 2 marks only the second plan record.
    check(2, true);
    EXPECT_EQ(planColumn(QStringLiteral("Sel")), (QStringList { "0", "-1", "0", "0" }));
    page->acReportSelectAll->trigger();
    EXPECT_EQ(planColumn(QStringLiteral("Sel")), (QStringList { "-1", "-1", "-1", "-1" }));
    page->acReportCancelAll->trigger();
    EXPECT_EQ(planColumn(QStringLiteral("Sel")), (QStringList { "0", "0", "0", "0" }));
    EXPECT_FALSE(page->asgReport->isChecked(1, 1));
    page->asgReport->setCellText(2, 3, QStringLiteral("3'a"));
    // The text is placed first, then the edit is reported under the identifier "xh"; the quote in
    // "3'a" must reach the third record's XH unchanged.
    Q_EMIT page->asgReport->cellEdited(2, 3, QStringLiteral("xh"));
    EXPECT_EQ(planColumn(QStringLiteral("XH"))[2], QStringLiteral("3'a"));
}

// "表格设置..." lays out the report list; the list is filled again in the new columns, and the
// check box and number columns are found by their identifiers wherever they stand.
TEST_F(ListPageTest, GridSettingsLayOutTheListAndItIsFilledAgain)
{
    struct Case
    {
        test::GridSettingsAnswer answer;
        QStringList shown;
    };
    // Each case answers the settings dialog and lists the captions expected afterwards; the second
    // drops the number column.
    const Case cases[] = {
        { { 3, QStringLiteral("Report") }, { "选择", "序号", "Report" } },
        { { 2, QString() }, { "选择", "Report" } },
    };
    ASSERT_TRUE(test::showActive(*page));
    for (const Case &c : cases) {
        auto offered = std::make_shared<QStringList>();
        test::answerGridSettings(c.answer, offered);
        page->acSetReportGridInfo->trigger();
        // All four columns are offered each time, whatever layout the previous case left.
        EXPECT_EQ(offered->size(), 4);
        EXPECT_EQ(test::shownCaptions(*page->asgReport), c.shown);
        EXPECT_EQ(
            names(), (QStringList { "封面", "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" }));
    }
    check(2, true);
    EXPECT_EQ(planColumn(QStringLiteral("Sel")), (QStringList { "0", "-1", "0", "0" }));
    page->acReportSelectAll->trigger();
    EXPECT_TRUE(page->asgReport->isChecked(1, 4));
}

TEST_F(ListPageTest, MovingRenumbersThePlanThenSwaps)
{
    // Sort values become 10, 20, 30, 40, leaving gaps that MoveReport must close.
    DM->ddPrintPlan.execute(QStringLiteral("Update Report Set Sort=Sort*10"));
    page->LoadReportList();
    const struct
    {
        int row;
        bool up;
        QStringList order;
    } cases[] = {
        { 1, true,
            { "封面", "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" } }, // first up: nothing
        { 4, false,
            { "封面", "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" } }, // last down: nothing
        { 2, false, { "封面", "工程量计算式", "工程量汇总表", "工程量计算式(含计算式)" } },
        { 2, true, { "工程量计算式", "封面", "工程量汇总表", "工程量计算式(含计算式)" } },
    };
    // Trace: row 2 down swaps the summary and the formula sheet; row 2 up then puts the formula
    // sheet above the cover.
    for (const auto &c : cases) {
        page->asgReport->setCurrentCell(3, c.row);
        page->MoveReport(c.up);
        EXPECT_EQ(names(), c.order) << c.row << c.up;
    }
    // After the last move up, the current row follows the moved report to row 1.
    EXPECT_EQ(page->asgReport->currentRow(), 1);
    // Sort values 10, 20, ... were renumbered before the swap.
    QStringList sorts = planColumn(QStringLiteral("Sort"));
    // The plan is read in id order, so the values are sorted before they are compared.
    std::sort(sorts.begin(), sorts.end());
    EXPECT_EQ(sorts, (QStringList { "1", "2", "3", "4" }));
}

TEST_F(ListPageTest, BatchRunsCoverTheCheckedReports)
{
    check(1, true);
    check(3, true);
    page->spePrintCount->setValue(0);
    const int printed = report::ReportEngine::printedCount();
    page->acPrintReport->trigger();
    // A count of 0 is raised to 1, and two checked reports give two printouts.
    EXPECT_EQ(page->spePrintCount->value(), 1);
    EXPECT_EQ(report::ReportEngine::printedCount(), printed + 2);
    page->spePrintCount->setValue(2);
    page->acPrintReport->trigger();
    // Two copies of each of two reports add 4, for 6 in all.
    EXPECT_EQ(report::ReportEngine::printedCount(), printed + 6);
    EXPECT_TRUE(shown().isEmpty());

    // Batch Excel: the folder is named once the workbooks are written; failures are listed.
    SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), true);
    // With the cover's file gone, its workbook fails and is named in the one message, while the
    // formula sheet is still written.
    QFile::remove(appPath(QStringLiteral("报表/报表文件/封面.rmf")));
    page->acExportExcel->trigger();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(
        QStringLiteral("文件已经导出,存放于") + appPath(QStringLiteral("Excel/教学楼"))));
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("封面：报表文件")));
    EXPECT_TRUE(QFile::exists(appPath(QStringLiteral("Excel/教学楼/工程量计算式.xlsx"))));

    // Nothing exported: no claim that something was.
    ui::DialogService::instance().clearShown();
    // Only the cover stays checked, so nothing can be exported.
    check(3, false);
    page->acExportExcel->trigger();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_FALSE(shown()[0].contains(QStringLiteral("文件已经导出")));

    // Restore brings the cover back from the backup folder.
    ui::DialogService::instance().clearShown();
    page->acReportResume->trigger();
    EXPECT_TRUE(QFile::exists(appPath(QStringLiteral("报表/报表文件/封面.rmf"))));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ListPageTest, DeleteRemovesRowsAndKeepsTheFiles)
{
    page->asgReport->selectRowRange(2, 3);
    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    // The first confirmation is answered No, so the four rows remain.
    page->acReportDelete->trigger();
    EXPECT_EQ(names().size(), 4);
    ui::DialogService::instance().enqueue(ui::DialogService::Answer::Yes);
    page->asgReport->selectRowRange(2, 3);
    page->acReportDelete->trigger();
    EXPECT_EQ(names(), (QStringList { "封面", "工程量计算式(含计算式)" }));
    EXPECT_TRUE(QFile::exists(appPath(QStringLiteral("报表/报表文件/工程量汇总表.rmf"))));
    // The confirmation was asked once for each attempt.
    EXPECT_EQ(shown(), QStringList(2, QStringLiteral("是否确定要删除当前选择的报表!")));
}

TEST_F(ListPageTest, NewReportCopiesTheBlankTemplateThenRegisters)
{
    int designed = 0;
    report::ReportEngine::setDesignerHook([&](report::ReportDesigner &) { ++designed; });
    QString typed;
    // Trace: OK with no name fails; once a name is set the file box holds 钢筋.rmf, which is
    // recorded. A cleared file box, then an existing file, each fail with their own message before
    // the last OK succeeds.
    setNewReportDriver([&](TfrmNewReport &dlg) {
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        dlg.edtReportMC->setText(QStringLiteral("钢筋")); // Chinese text cannot be typed as key events
        typed = dlg.edtReportFile->text();
        dlg.edtReportFile->clear();
        dlg.btnOKClick();
        dlg.edtReportFile->setText(appPath(QStringLiteral("报表/报表文件/工程量汇总表.rmf")));
        dlg.btnOKClick();
        dlg.edtReportMCChange(QStringLiteral("钢筋"));
        // Combo index 2 is stored as DataSetType 3, as checked below.
        dlg.cmbReportData->setCurrentIndex(2);
        dlg.btnOKClick();
    });
    page->acNewReport->trigger();
    EXPECT_EQ(typed, appPath(QStringLiteral("报表/报表文件/钢筋.rmf")));
    EXPECT_EQ(shown(),
        (QStringList { "报表名称不能为空!", "文件名称不能为空!", "报表文件已经存在，请重新命名文件名称！" }));
    // The new report file is a byte copy of the blank template.
    EXPECT_EQ(readAll(typed), readAll(appPath(QStringLiteral("报表/模板.rmf"))));
    EXPECT_TRUE(names().contains(QStringLiteral("钢筋")));
    EXPECT_EQ(planColumn(QStringLiteral("file")).last(), QStringLiteral("报表文件\\钢筋.rmf"));
    EXPECT_EQ(planColumn(QStringLiteral("DataSetType")).last(), QStringLiteral("3"));
    // The designer was opened once, for the registered report only.
    EXPECT_EQ(designed, 1);

    // Without the blank template nothing is registered.
    QFile::remove(appPath(QStringLiteral("报表/模板.rmf")));
    ui::DialogService::instance().clearShown();
    setNewReportDriver([&](TfrmNewReport &dlg) {
        dlg.edtReportMC->setText(QStringLiteral("模板丢失"));
        dlg.btnOKClick();
        EXPECT_FALSE(dlg.confirmed());
    });
    page->acNewReport->trigger();
    // Five rows remain: the four shipped reports and 钢筋.
    EXPECT_EQ(planColumn(QStringLiteral("mc")).size(), 5);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].endsWith(QStringLiteral("不存在")));
    EXPECT_FALSE(QFile::exists(appPath(QStringLiteral("报表/报表文件/模板丢失.rmf"))));
}

} // namespace
