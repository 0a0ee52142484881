// The preview as a user pages through a long report: the tool bar's buttons and the keys move
// through the pages, the label follows, and the page in sight is drawn.
#include "report/ui/ReportPreview.h"

#include "../core/ReportFixtures.h"
#include "TestSupport.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

std::shared_ptr<const PreparedReport> pagesNamed(int pages)
{
    RowsDataSource rows({ QStringLiteral("名称") });
    ReportTemplate tpl;
    tpl.dataSet = QStringLiteral("rows");
    tpl.bands.push_back(band(BandKind::Detail, 250, { cell(0, 100, QStringLiteral("第[PAGE#]页 [名称]")) }));
    for (int i = 0; i < pages; ++i)
        rows.add({ QStringLiteral("行%1").arg(i + 1) });
    PrepareOptions o;
    o.dataSet = [&rows](const QString &) { return &rows; };
    Expected<PreparedReport> r = prepareReport(tpl, o);
    EXPECT_TRUE(r.ok());
    return std::make_shared<const PreparedReport>(std::move(*r));
}

// Black pixels in the middle band of the view: a page is drawn there.
int ink(QWidget *w)
{
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 60;
    return n;
}

TEST(PageView, ButtonsAndKeysPageThroughALongReport)
{
    ReportPreview preview;
    preview.resize(700, 600);
    preview.setReport(pagesNamed(40));
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    auto *label = preview.findChild<QLabel *>(QStringLiteral("lblPage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("1 / 40"));
    EXPECT_GT(ink(preview.view()->viewport()), 50);

    const auto click = [&](const char *action) {
        QAction *a = preview.findChild<QAction *>(QString::fromUtf8(action));
        ASSERT_NE(a, nullptr);
        QTest::mouseClick(preview.toolBar()->widgetForAction(a), Qt::LeftButton);
    };
    const struct
    {
        const char *action;
        int page;
    } steps[] = { { "acNextPage", 2 }, { "acNextPage", 3 }, { "acLastPage", 40 }, { "acNextPage", 40 },
        { "acPriorPage", 39 }, { "acFirstPage", 1 }, { "acPriorPage", 1 } };
    for (const auto &s : steps) {
        click(s.action);
        EXPECT_EQ(preview.currentPage(), s.page) << s.action;
        EXPECT_EQ(label->text().trimmed(), QStringLiteral("%1 / 40").arg(s.page)) << s.action;
        EXPECT_GT(ink(preview.view()->viewport()), 50) << s.action;
    }

    // The keys scroll the view; the label follows the page in sight.
    preview.view()->setFocus();
    for (int i = 0; i < 200 && preview.currentPage() < 5; ++i)
        QTest::keyClick(preview.view(), Qt::Key_PageDown);
    EXPECT_GE(preview.currentPage(), 5);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("%1 / 40").arg(preview.currentPage()));

    // Zooming keeps the page in sight.
    const int page = preview.currentPage();
    click("acZoomIn");
    EXPECT_EQ(preview.currentPage(), page);
    click("acWholePage");
    EXPECT_EQ(preview.currentPage(), page);
    EXPECT_GT(ink(preview.view()->viewport()), 50);
}

} // namespace
