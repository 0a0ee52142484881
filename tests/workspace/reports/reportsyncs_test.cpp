// Bringing up a report never waits for the disk on the GUI thread: the working database's fresh
// copy is synced on a thread of its own, and the working database, made anew for every report,
// is never synced at all.
#include "PrintPageFixture.h"
#include "report/ui/ReportPreview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QThread>
#include <QtTest/QTest>

#include <atomic>
#include <dlfcn.h>

using namespace jss;
using namespace jss::test;

namespace {

std::atomic<bool> g_counting { false };
std::atomic<int> g_guiSyncs { 0 };
std::atomic<int> g_otherSyncs { 0 };

void noteSync()
{
    if (!g_counting)
        return;
    const bool gui
        = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    ++(gui ? g_guiSyncs : g_otherSyncs);
}

} // namespace

// Every sync of the process passes here first.
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    noteSync();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    noteSync();
    return real(fd);
}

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
        g_counting = false;
        PrintPageFixture::TearDown();
    }
    // The combo as a user works it: open the list, pick the row with the keyboard.
    void choose(const QString &report)
    {
        page->cmbReport->setFocus();
        QTest::keyClick(page->cmbReport, Qt::Key_Home);
        const int row = page->cmbReport->findText(report);
        ASSERT_GE(row, 0);
        QTest::keyClick(page->cmbReport, Qt::Key_F4);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(page->cmbReport->view(), Qt::Key_Down);
        QTest::keyClick(page->cmbReport->view(), Qt::Key_Return);
    }
    void count()
    {
        g_guiSyncs = 0;
        g_otherSyncs = 0;
        g_counting = true;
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
        g_counting = false;
        EXPECT_GT(page->RMPreview->pageCount(), 0);
        EXPECT_EQ(g_guiSyncs, 0);
        // The fresh copy of the working database is still synced before it replaces the old.
        EXPECT_GT(g_otherSyncs, 0);
        EXPECT_EQ(SysConfig->GetCurrentReport(), QString::fromUtf8(*c.chosen ? c.chosen : c.remembered));
    }
}

} // namespace
