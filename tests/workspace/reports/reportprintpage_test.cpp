/*
 * Tests the report print page built by PrintPageFixture: refreshPage fills the report combo from
 * the print plan and prepares the remembered report, and the page's runner runs a report by id as
 * Print, Preview, ExportExcel or Restore. Results are read from ReportEngine's static counters
 * (printedCount, openedFiles), from the messages DialogService recorded, from the report queries
 * on DM and from files under the program folder. Every test calls refreshPage before it runs a
 * report or clicks a button; tests that change the project, the plan or the remembered report do
 * so before that refresh.
 */
#include "PrintPageFixture.h"
#include "report/ui/ReportPreview.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/reports/ReportRunner.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::test;

namespace {

// Adds only a row counter over the fixture, so tests can tell a closed report table from an open,
// empty one.
class PrintPageTest : public PrintPageFixture
{
protected:
    // A closed query gives -1 rather than 0, so a table that was never filled fails an expected
    // count of 0 as well.
    int rows(jet::Query &q) const { return q.isOpen() ? q.recordCount() : -1; }
};

TEST_F(PrintPageTest, RefreshShowsTheRememberedReportOrTheFirst)
{
    // Each case pairs the name remembered in SysConfig with the entry the combo must show. An
    // empty name and a name no longer in the plan both fall back to the plan's first report.
    const struct
    {
        const char *remembered;
        const char *shown;
    } cases[] = { { "", "封面" }, { "工程量汇总表", "工程量汇总表" }, { "已删除的报表", "封面" } };
    for (const auto &c : cases) {
        SysConfig->SetCurrentReport(QString::fromUtf8(c.remembered));
        // Set beforehand, so the check after the refresh proves that refreshPage clears the flag
        // itself.
        ReportBusy = true;
        page->refreshPage();
        EXPECT_FALSE(ReportBusy);
        EXPECT_EQ(page->cmbReport->count(), 4);
        EXPECT_EQ(page->cmbReport->currentText(), QString::fromUtf8(c.shown)) << c.remembered;
        // The report actually shown is written back as the remembered one, replacing a stale or
        // empty name.
        EXPECT_EQ(SysConfig->GetCurrentReport(), QString::fromUtf8(c.shown));
        ASSERT_NE(page->RMPreview->report(), nullptr);
        EXPECT_GE(page->RMPreview->pageCount(), 1);
        EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    }
    // The overview rows are the report's variables.
    EXPECT_EQ(page->runner()->engine()->variables().value(QStringLiteral("工程名称")),
        QStringLiteral("某某学校教学楼"));
}

// Prints each of the plan's four reports for the whole project and checks that each print produces
// exactly one PDF.
TEST_F(PrintPageTest, EachShippedReportPrintsForTheWholeProject)
{
    page->refreshPage();
    const QString names[] = { "封面", "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" };
    for (const QString &n : names) {
        const int before = report::ReportEngine::printedCount();
        page->runner()->RunReport(ReportRunner::Print, reportId(n));
        EXPECT_EQ(report::ReportEngine::printedCount(), before + 1) << n.toStdString();
        // The PDF is named after the new count: with before = 0 the print writes printed-1.pdf.
        const QString pdf = appPath(QStringLiteral("printed-%1.pdf").arg(before + 1));
        EXPECT_TRUE(readAll(pdf).startsWith("%PDF")) << n.toStdString();
        // Pages a person can look at, when JSS_REPORT_PNG names a folder.
        const QString dir = qEnvironmentVariable("JSS_REPORT_PNG");
        // Only when the variable is set: pdftoppm renders each page at 80 dpi under the report's
        // name; its exit code is not checked.
        if (!dir.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"),
                { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                    QDir(dir).filePath(n) });
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    // The calculation sheet with lines: 2 unit projects, 2 divisions, 3 bills, 3 quota items, 3 lines.
    EXPECT_EQ(rows(DM->qryReportJSS), 13);
    // One total row for each of the three bills.
    EXPECT_EQ(rows(DM->qryReportTotal), 3);
}

// Previewing the same report twice must not append its rows a second time.
TEST_F(PrintPageTest, ATableIsFilledOncePerRefresh)
{
    page->refreshPage();
    page->runner()->RunReport(ReportRunner::Preview, reportId(QStringLiteral("工程量计算式")));
    page->runner()->RunReport(ReportRunner::Preview, reportId(QStringLiteral("工程量计算式")));
    // 10 rows, which is the 13 of the sheet with lines less its 3 lines; a second fill without
    // clearing would give 20.
    EXPECT_EQ(rows(DM->qryReportNoJSS), 10);
    // The next refresh starts from empty tables, now for one division of the second unit project.
    page->runner()->setSelection(2, unit2, division2);
    page->refreshPage();
    page->runner()->RunReport(ReportRunner::Preview, reportId(QStringLiteral("工程量计算式")));
    // Only the chosen division's rows remain, and the first belongs to unit project 2.
    ASSERT_EQ(rows(DM->qryReportNoJSS), 2);
    DM->qryReportNoJSS.first();
    EXPECT_EQ(DM->qryReportNoJSS.fieldByName(QStringLiteral("单位工程id")).asInteger(), 2);
    EXPECT_EQ(
        page->runner()->engine()->variables().value(QStringLiteral("分项名称")), QStringLiteral("(电气)"));
}

// Adds a bill to the first unit project and checks that the total rows come out grouped by unit
// project and then ordered by code.
TEST_F(PrintPageTest, TotalsOfTheProjectKeepEachUnitProjectTogether)
{
    // Both unit projects' first division is number 1: ordered by division alone they interleave.
    TQDItem *late = unit1->GetFBList()->GetItem(0)->GetQDList()->Add();
    // Add() appends the bill after the division's existing bills; the expected order still puts it
    // third, inside the first unit project and before the second unit project's bill.
    late->SetBH(QStringLiteral("010103001001"));
    page->refreshPage();
    page->runner()->RunReport(ReportRunner::Preview, reportId(QStringLiteral("工程量汇总表")));
    QStringList order;
    jet::Query &q = DM->qryReportTotal;
    for (q.first(); !q.eof(); q.next())
        order << q.fieldByName(QStringLiteral("编号")).asString();
    EXPECT_EQ(order, (QStringList { "010101001001", "010101002001", "010103001001", "030404017001" }));
}

// Exports the totals report to Excel under the project's name, first through the save dialog and
// then in batch mode.
TEST_F(PrintPageTest, ExcelGoesToTheProjectsFolder)
{
    page->refreshPage();
    const QString target = appPath(QStringLiteral("Excel/教学楼/工程量汇总表.xlsx"));
    // Without batch output the user confirms the file, and the workbook opens afterwards.
    ui::DialogService::instance().enqueuePath(target);
    page->runner()->RunReport(ReportRunner::ExportExcel, reportId(QStringLiteral("工程量汇总表")));
    // The save dialog, then where the file went.
    ASSERT_EQ(ui::DialogService::instance().shown().size(), 2);
    EXPECT_EQ(ui::DialogService::instance().shown()[0].initial, target);
    const QString told = QStringLiteral("文件已经导出,存放于") + appPath(QStringLiteral("Excel/教学楼"));
    EXPECT_EQ(shown().value(1), told);
    EXPECT_TRUE(QFile::exists(target));
    // The workbook is opened only after a non-batch export.
    EXPECT_EQ(report::ReportEngine::openedFiles(), QStringList { target });
    // Batch output: no dialog, nothing opens; the user is still told where the file went.
    QFile::remove(target);
    SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), true);
    ui::DialogService::instance().clearShown();
    page->runner()->RunReport(ReportRunner::ExportExcel, reportId(QStringLiteral("工程量汇总表")));
    EXPECT_EQ(shown(), QStringList { told });
    EXPECT_TRUE(QFile::exists(target));
    // Still one: the batch export opened nothing new, and the list was not cleared between the two
    // runs.
    EXPECT_EQ(report::ReportEngine::openedFiles().size(), 1);
    EXPECT_EQ(page->runner()->lastExportFile(), target);
}

// Each failure shows a single message and writes nothing; the runs share one refreshed page.
TEST_F(PrintPageTest, FailuresGiveAMessageAndNoOutput)
{
    page->refreshPage();
    const int total = reportId(QStringLiteral("工程量汇总表"));
    ui::DialogService &dialogs = ui::DialogService::instance();

    // A project name with a slash cannot become a folder name, so no Excel folder is made.
    root->SetGCMC(QStringLiteral("教学楼/一期"));
    dialogs.clearShown();
    page->runner()->RunReport(ReportRunner::ExportExcel, total);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("不能用作文件夹名称")));
    EXPECT_FALSE(QDir(appPath(QStringLiteral("Excel/教学楼"))).exists());

    root->SetGCMC(QStringLiteral("教学楼"));
    // A plain file named Excel blocks creating the folder of the same name.
    QFile(appPath(QStringLiteral("Excel"))).open(QIODevice::WriteOnly); // a file where the folder goes
    dialogs.clearShown();
    page->runner()->RunReport(ReportRunner::ExportExcel, total);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("无法创建文件夹")));

    const QString file = appPath(QStringLiteral("报表/报表文件/工程量汇总表.rmf"));
    // With the template gone, the message names its full path.
    QFile::remove(file);
    dialogs.clearShown();
    page->runner()->RunReport(ReportRunner::Preview, total);
    EXPECT_EQ(shown(), QStringList { QStringLiteral("报表文件") + file + QStringLiteral("不存在") });

    dialogs.clearShown();
    // An id that is not in the plan gives a not-found message.
    page->runner()->RunReport(ReportRunner::Preview, 999);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].endsWith(QStringLiteral("不存在")));

    // A template that is not one of ours: a message, no crash, and no pages of another report.
    writeAll(file, "\x89PNG not a report");
    dialogs.clearShown();
    page->runner()->RunReport(ReportRunner::Preview, total);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("报表文件格式不正确")));
    // The preview holds no report, not even the one prepared before.
    EXPECT_EQ(page->RMPreview->report(), nullptr);
}

// Restore copies the backed-up template over a damaged one without printing; without a backup it
// only reports the problem.
TEST_F(PrintPageTest, RestoreBringsBackTheShippedTemplate)
{
    page->refreshPage();
    const int id = reportId(QStringLiteral("工程量计算式"));
    const QString file = appPath(QStringLiteral("报表/报表文件/工程量计算式.rmf"));
    const QByteArray shipped = readAll(file);
    writeAll(file, "<report/>");
    const int printed = report::ReportEngine::printedCount();
    page->runner()->RunReport(ReportRunner::Restore, id);
    EXPECT_EQ(readAll(file), shipped);
    EXPECT_EQ(report::ReportEngine::printedCount(), printed);
    EXPECT_TRUE(shown().isEmpty());

    // With the backup gone, the message starts with the backup-file text and the damaged template
    // is left as it was.
    QFile::remove(appPath(QStringLiteral("报表/备份/报表文件/工程量计算式.rmf")));
    writeAll(file, "<report/>");
    page->runner()->RunReport(ReportRunner::Restore, id);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("报表备份文件")));
    EXPECT_EQ(readAll(file), QByteArray("<report/>"));
}

// Deleting every row of the plan's Report table leaves the combo and the preview empty, and the
// busy flag is still cleared.
TEST_F(PrintPageTest, AnEmptyPlanShowsNothingAndFreesTheTree)
{
    DM->ddPrintPlan.execute(QStringLiteral("Delete from Report"));
    ReportBusy = true;
    page->refreshPage();
    EXPECT_EQ(page->cmbReport->count(), 0);
    EXPECT_EQ(page->RMPreview->pageCount(), 0);
    EXPECT_FALSE(ReportBusy);
}

// Clicks the page's buttons on the report chosen in the combo: edit opens the designer once,
// export writes its workbook in batch mode, and print adds one print.
TEST_F(PrintPageTest, ButtonsRunTheChosenReport)
{
    page->refreshPage();
    page->show();
    page->cmbReport->setCurrentIndex(page->cmbReport->findText(QStringLiteral("工程量计算式")));
    int designed = 0;
    // The hook counts each designer the edit button opens.
    report::ReportEngine::setDesignerHook([&](report::ReportDesigner &) { ++designed; });
    QTest::mouseClick(page->sbEditReport, Qt::LeftButton);
    EXPECT_EQ(designed, 1);
    SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), true);
    QTest::mouseClick(page->sbExportExcel, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(appPath(QStringLiteral("Excel/教学楼/工程量计算式.xlsx"))));
    const int printed = report::ReportEngine::printedCount();
    QTest::mouseClick(page->sbPrintReport, Qt::LeftButton);
    EXPECT_EQ(report::ReportEngine::printedCount(), printed + 1);
}

} // namespace
