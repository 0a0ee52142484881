// The report windows as a person sees them, written to <build>/screenshots/ (JSS_BUILD_DIR, or
// the temporary folder): the print page with a calculation report in its preview, the project's
// summary (picture and PDF), the report list page, and the designer on the shipped calculation
// template.
#include "GuiTestSupport.h"
#include "ReportFixture.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/StringGrid.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"
#include "workspace/reports/ReportListPage.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QTest>

using namespace jss;
using namespace jss::test;

namespace {

class ReportScreenshots : public ReportFixture
{
};

TEST_F(ReportScreenshots, PrintPageListPageAndDesigner)
{
    ui::setUpFonts();
    ReportPrintPage page;
    page.resize(1000, 760);
    page.runner()->setProject(dx);
    SysConfig->SetCurrentReport(QStringLiteral("工程量计算式(含计算式)"));
    page.refreshPage();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.RMPreview->view()->setZoomFactor(0.9);
    QTest::qWait(50);
    const QImage printShot = page.grab().toImage();
    ASSERT_TRUE(printShot.save(shotPath(QStringLiteral("report-printpage.png"))));
    EXPECT_GT(inkPixels(printShot), 1000);

    report::ReportDesigner designer(
        page.runner()->engine()->currentTemplate(), QStringLiteral("工程量计算式(含计算式).rmf"));
    designer.setDataSets([](const QString &alias) { return DM->reportDataSet(alias); });
    designer.setVariables(page.runner()->engine()->variables());
    designer.resize(1280, 800);
    designer.selectNode(6, 2);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    designer.preview()->view()->fitToWidth();
    QTest::qWait(50);
    ASSERT_TRUE(
        designer.preview()->grab().toImage().save(shotPath(QStringLiteral("report-designer-preview.png"))));
    const QImage designShot = designer.grab().toImage();
    ASSERT_TRUE(designShot.save(shotPath(QStringLiteral("report-designer.png"))));
    EXPECT_GT(inkPixels(designShot), 1000);

    // The project's summary: each unit project heads its divisions. Its PDF lies beside the
    // pictures, for its pages and its text layer.
    SysConfig->SetCurrentReport(QStringLiteral("工程量汇总表"));
    page.refreshPage();
    ASSERT_NE(page.RMPreview->report(), nullptr);
    page.RMPreview->view()->setZoomFactor(0.9);
    QTest::qWait(50);
    const QImage summaryShot = page.grab().toImage();
    ASSERT_TRUE(summaryShot.save(shotPath(QStringLiteral("report-summary-project.png"))));
    EXPECT_GT(inkPixels(summaryShot), 1000);
    ASSERT_TRUE(
        page.runner()->engine()->exportPdf(shotPath(QStringLiteral("report-summary-project.pdf"))).ok());

    // The list page refreshes the working database: it comes last.
    ReportListPage list(page.runner());
    list.resize(640, 420);
    list.refreshPage();
    list.asgReport->setChecked(1, 3, true);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.grab().toImage().save(shotPath(QStringLiteral("report-listpage.png"))));
}

} // namespace
