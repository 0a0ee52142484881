// Bringing up a report never waits for the disk on the GUI thread: the working database's fresh
// copy is synced on a thread of its own, and the working database, made anew for every report,
// is never synced at all.
#include "PrintPageFixture.h"
#include "SyncCounter.h"
#include "report/ui/ReportPreview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QThread>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::test;

namespace {

class ReportSyncs : public PrintPageFixture
{
protected:
    void SetUp() override
    {
        PrintPageFixture::SetUp();
        TFBItem *fb = unit1->GetFBList()->GetItem(0);
        for (int i = 0; i < 300; ++i)
            bill(fb, QStringLiteral("0101010%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("挖土"),
                QStringLiteral("m3"), QStringLiteral("1"));
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override
    {
        syncs::counting = false;
        PrintPageFixture::TearDown();
    }
    void count()
    {
        syncs::onGuiThread = 0;
        syncs::elsewhere = 0;
        syncs::counting = true;
    }
};

TEST_F(ReportSyncs, NoDiskSyncOnTheGuiThreadFromClickToPage)
{
    const struct
    {
        const char *what;
        const char *remembered;
        const char *chosen; // picked in the combo after the refresh; empty: none
    } cases[] = {
        { "the remembered report of a refresh", "工程量计算式(含计算式)", "" },
        { "another report picked in the combo", "工程量计算式(含计算式)", "工程量汇总表" },
        { "the cover, then the calculation sheet", "封面", "工程量计算式" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SysConfig->SetCurrentReport(QString::fromUtf8(c.remembered));
        count();
        page->refreshPage();
        if (*c.chosen)
            choose(QString::fromUtf8(c.chosen));
        syncs::counting = false;
        EXPECT_GT(page->RMPreview->pageCount(), 0);
        EXPECT_EQ(syncs::onGuiThread, 0);
        // The fresh copy of the working database is still synced before it replaces the old.
        EXPECT_GT(syncs::elsewhere, 0);
        EXPECT_EQ(SysConfig->GetCurrentReport(), QString::fromUtf8(*c.chosen ? c.chosen : c.remembered));
    }
}

} // namespace
