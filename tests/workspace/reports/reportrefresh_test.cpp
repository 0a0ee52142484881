// The print page shows the current report or nothing: never pages of an older report or of an
// older working database, and what acts on the pages goes with them.
#include "PrintPageFixture.h"
#include "report/ui/ReportPreview.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/reports/ReportRunner.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::test;

namespace {

class ReportRefreshTest : public PrintPageFixture
{
protected:
    void SetUp() override
    {
        PrintPageFixture::SetUp();
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override
    {
        report::ReportEngine::setProgressHook({});
        PrintPageFixture::TearDown();
    }
    QAction *previewAction(const char *name) const
    {
        return page->RMPreview->findChild<QAction *>(QString::fromUtf8(name));
    }
    // Nothing on screen and nothing to print or save.
    void expectEmpty(const char *when) const
    {
        EXPECT_EQ(page->RMPreview->pageCount(), 0) << when;
        EXPECT_FALSE(page->RMPreview->view()->isVisible()) << when;
        EXPECT_FALSE(page->sbPrintReport->isEnabled()) << when;
        EXPECT_FALSE(previewAction("acPreviewPrint")->isEnabled()) << when;
        EXPECT_FALSE(previewAction("acSavePdf")->isEnabled()) << when;
        EXPECT_EQ(page->runner()->engine()->prepared(), nullptr) << when;
    }
};

// Without "ReportData.rdt" no working database is made: the page shows no report, with the
// reason, instead of the rows an earlier refresh left for the whole project.
TEST_F(ReportRefreshTest, AWorkingDatabaseThatCannotBeMadeShowsNoReportAndSaysWhy)
{
    SysConfig->SetCurrentReport(QStringLiteral("工程量汇总表"));
    page->refreshPage();
    ASSERT_GT(page->RMPreview->pageCount(), 0);
    ASSERT_EQ(DM->qryReportTotal.recordCount(), 3);

    QFile::remove(appPath(QStringLiteral("报表/ReportData.rdt")));
    page->runner()->setSelection(1, unit1, nullptr);
    ui::DialogService::instance().clearShown();
    page->refreshPage();
    EXPECT_FALSE(ReportBusy);
    expectEmpty("no ReportData.rdt");
    EXPECT_FALSE(DM->qryReportTotal.isOpen());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("无法准备报表数据"))) << shown()[0].toStdString();
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("ReportData.rdt")));
}

// After an empty plan, a cancelled preparation or a designer closed without saving the page
// shows the current report or nothing, and the print buttons follow.
TEST_F(ReportRefreshTest, ThePreviewShowsTheCurrentReportOrNothing)
{
    page->refreshPage();
    ASSERT_GT(page->RMPreview->pageCount(), 0);
    EXPECT_TRUE(page->RMPreview->view()->isVisible());
    EXPECT_TRUE(page->sbPrintReport->isEnabled());

    // The designer closed without saving: the chosen report is on screen, as its file stands.
    page->cmbReport->setCurrentIndex(page->cmbReport->findText(QStringLiteral("工程量计算式")));
    report::ReportEngine::setDesignerHook([](report::ReportDesigner &) {});
    QTest::mouseClick(page->sbEditReport, Qt::LeftButton);
    ASSERT_GT(page->RMPreview->pageCount(), 0);
    EXPECT_EQ(page->RMPreview->report(), page->runner()->engine()->prepared().get());
    EXPECT_EQ(page->RMPreview->report()->tpl.dataSet, QStringLiteral("工程量计算式"));
    EXPECT_TRUE(page->sbPrintReport->isEnabled());

    // A preparation cancelled from its progress bar leaves nothing.
    TFBItem *fb = unit1->GetFBList()->GetItem(0);
    for (int i = 0; i < 700; ++i)
        bill(fb, QStringLiteral("0101010%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("挖土"),
            QStringLiteral("m3"), QStringLiteral("1"));
    page->refreshPage();
    report::ReportEngine::setProgressHook([](QProgressDialog &d) {
        if (d.objectName() == QStringLiteral("dlgReportProgress"))
            d.cancel();
    });
    choose(QStringLiteral("工程量计算式(含计算式)"));
    EXPECT_EQ(page->cmbReport->currentText(), QStringLiteral("工程量计算式(含计算式)"));
    expectEmpty("cancelled");
    const int printed = report::ReportEngine::printedCount();
    QTest::mouseClick(page->sbPrintReport, Qt::LeftButton);
    EXPECT_EQ(report::ReportEngine::printedCount(), printed);
    report::ReportEngine::setProgressHook({});

    // A plan emptied since: the next refresh shows nothing.
    choose(QStringLiteral("封面"));
    ASSERT_GT(page->RMPreview->pageCount(), 0);
    DM->ddPrintPlan.execute(QStringLiteral("Delete from Report"));
    page->refreshPage();
    EXPECT_EQ(page->cmbReport->count(), 0);
    expectEmpty("empty plan");
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
}

// A template cut short or not one at all: nothing of the report before stays to be printed or
// saved, and the message names only what the user can do from here.
TEST_F(ReportRefreshTest, ADamagedTemplateLeavesNothingToPrintAndSaysWhatToDo)
{
    const QString file = appPath(QStringLiteral("报表/报表文件/工程量汇总表.rmf"));
    const QByteArray shipped = readAll(file);
    page->refreshPage();
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool backedUp;
    } cases[] = {
        { "cut short", shipped.left(shipped.size() / 2), true },
        { "not a template", QByteArray("\x89PNG not a report"), true },
        { "cut short, no backup", shipped.left(shipped.size() / 3), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString backup = appPath(QStringLiteral("报表/备份/报表文件/工程量汇总表.rmf"));
        if (!c.backedUp)
            QFile::remove(backup);
        ASSERT_TRUE(writeAll(file, shipped));
        choose(QStringLiteral("工程量汇总表"));
        ASSERT_GT(page->RMPreview->pageCount(), 0);
        ASSERT_TRUE(previewAction("acSavePdf")->isEnabled());

        ASSERT_TRUE(writeAll(file, c.bytes));
        ui::DialogService::instance().clearShown();
        choose(QStringLiteral("工程量汇总表"));
        expectEmpty(c.what);
        ASSERT_EQ(shown().size(), 1);
        const QString message = shown()[0];
        EXPECT_TRUE(message.startsWith(QStringLiteral("报表文件格式不正确"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("恢复报表"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("选择其他报表"))) << message.toStdString();
        EXPECT_EQ(message.contains(QDir::toNativeSeparators(backup)), c.backedUp) << message.toStdString();
        const int printed = report::ReportEngine::printedCount();
        QTest::mouseClick(page->sbPrintReport, Qt::LeftButton);
        EXPECT_EQ(report::ReportEngine::printedCount(), printed);
    }
}

// Writing the report tables of a large project can be stopped from its progress bar: no row
// stays behind, no report is shown, nothing is said; the next run writes the rows again.
TEST_F(ReportRefreshTest, AStoppedFillTakesItsRowsBack)
{
    TFBItem *fb = unit1->GetFBList()->GetItem(0);
    for (int i = 0; i < 700; ++i)
        bill(fb, QStringLiteral("0101010%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("挖土"),
            QStringLiteral("m3"), QStringLiteral("1"));
    page->refreshPage();
    ui::DialogService::instance().clearShown();
    int steps = 0;
    report::ReportEngine::setProgressHook([&steps](QProgressDialog &d) {
        if (d.objectName() == QStringLiteral("dlgReportDataProgress")) {
            ++steps;
            d.cancel();
        }
    });
    choose(QStringLiteral("工程量计算式(含计算式)"));
    EXPECT_EQ(steps, 1);
    expectEmpty("fill stopped");
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    jet::Query count(DM->ddReportData);
    count.setSql(QStringLiteral("select count(*) as n from jss"));
    count.open();
    EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 0);

    report::ReportEngine::setProgressHook({});
    choose(QStringLiteral("封面"));
    choose(QStringLiteral("工程量计算式(含计算式)"));
    EXPECT_GT(page->RMPreview->pageCount(), 10);
    EXPECT_EQ(DM->qryReportJSS.recordCount(), 2 + 2 + 3 * 703);
}

} // namespace

// 导出Excel writes the pages on screen while nothing they were made from changed, and the reader
// stays on the page read; a template changed on disk since is prepared again and shown afresh.
TEST_F(ReportRefreshTest, AnExportWritesThePagesShownUnlessTheTemplateChanged)
{
    TFBItem *fb = unit1->GetFBList()->GetItem(0);
    for (int i = 0; i < 120; ++i)
        bill(fb, QStringLiteral("0101010%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("挖土"),
            QStringLiteral("m3"), QStringLiteral("1"));
    SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), true);
    page->refreshPage();
    choose(QStringLiteral("工程量计算式(含计算式)"));
    ASSERT_GT(page->RMPreview->pageCount(), 2);
    QWidget *next = page->RMPreview->toolBar()->widgetForAction(previewAction("acNextPage"));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(page->RMPreview->currentPage(), 2);
    // Held, so that pages prepared again can never take the address of these.
    const std::shared_ptr<const report::PreparedReport> shownPages = page->runner()->engine()->prepared();
    ASSERT_EQ(page->RMPreview->report(), shownPages.get());

    const QString workbook = appPath(QStringLiteral("Excel/教学楼/工程量计算式(含计算式).xlsx"));
    ui::DialogService::instance().clearShown();
    QTest::mouseClick(page->sbExportExcel, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(workbook));
    EXPECT_EQ(shown(), QStringList { ReportRunner::exportedMessage(workbook) });
    EXPECT_EQ(page->RMPreview->report(), shownPages.get());
    EXPECT_EQ(page->RMPreview->currentPage(), 2);

    const QString file = appPath(QStringLiteral("报表/报表文件/工程量计算式(含计算式).rmf"));
    QByteArray tpl = readAll(file);
    ASSERT_TRUE(tpl.contains("工程量计算书"));
    writeAll(file, tpl.replace("工程量计算书", "工程量计算底稿"));
    QFile::remove(workbook);
    QTest::mouseClick(page->sbExportExcel, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(workbook));
    ASSERT_NE(page->RMPreview->report(), nullptr);
    EXPECT_NE(page->RMPreview->report(), shownPages.get());
    EXPECT_TRUE(page->RMPreview->report()->pages[0].texts.contains(QStringLiteral("工程量计算底稿")));
    EXPECT_EQ(page->RMPreview->currentPage(), 1);
}
