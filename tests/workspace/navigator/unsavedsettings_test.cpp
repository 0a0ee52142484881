// Settings that cannot be written, on a full disk or in a read-only program folder, while a
// project opens: the quota library its window remembers and the report its print page
// remembers are stored as they come up, and a failed store must not keep either from coming
// up. The user is told once that the settings are not kept.
#include "FileSizeLimit.h"
#include "NavigatorFixture.h"
#include "ReadOnlyFolder.h"

#include "platform/ui/DBTreeView.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/reports/ReportPrintPage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTabBar>

#include <optional>

using namespace jss;

namespace {

class UnsavedSettings : public test::NavigatorFixture
{
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(test::layOutReports(m_dir.path()));
    }
    void TearDown() override
    {
        if (m_frame) {
            m_dialogs.service().enqueue(ui::DialogService::Answer::No);
            EXPECT_TRUE(m_frame->CloseAllChildren());
        }
        NavigatorFixture::TearDown();
    }

    static void clickTab(QTabWidget *tabs, QWidget *page)
    {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
    }
};

TEST_F(UnsavedSettings, TheQuotaLibraryAndTheReportComeUpAndTheFailureIsSaidOnce)
{
    const struct
    {
        const char *kind;
        const char *reason;
    } cases[] = { { "full disk", "文件太大" }, { "read-only program folder", "没有访问权限" } };
    // Larger than any other file the run writes, so that only the settings meet the limit.
    const qint64 limit = 4 * QFileInfo(path(QStringLiteral("报表/ReportData.rdt"))).size() + 65536;
    const QString settings
        = QStringLiteral("[功能设置]\n每日提示=0\n定额库=土建\n当前报表=工程量汇总表\n[其他设置]\n备注=")
        + QString(int(limit), QLatin1Char('x')) + QLatin1Char('\n');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        std::optional<test::FileSizeLimit> full;
        std::optional<test::ReadOnlyFolder> readOnly;
        writeSettings(settings);
        const QByteArray before = test::readAll(path(QStringLiteral("系统设置.ini")));
        m_dialogs.service().clearShown();
        if (QByteArray(c.kind) == "full disk")
            full.emplace(rlim_t(limit));
        else
            readOnly.emplace(m_dir.path());

        TfrmChild *child = open(writeProject());
        ASSERT_NE(child, nullptr);
        m_frame->resize(1200, 800);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        clickTab(child->pgcDE, child->tsDE);
        ASSERT_NE(child->deNavigator, nullptr);
        EXPECT_TRUE(DM->ddSysDE.isOpen());
        EXPECT_EQ(child->deNavigator->dxdtList->topLevelItemCount(), 2);

        QTreeWidgetItem *project = child->tvGCStru->topLevelItem(0);
        QTest::mouseClick(child->tvGCStru->viewport(), Qt::LeftButton, {},
            child->tvGCStru->visualItemRect(project).center());
        QCoreApplication::processEvents();
        ReportPrintPage *page = child->printPage;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->cmbReport->currentText(), QStringLiteral("工程量汇总表"));
        EXPECT_GT(page->RMPreview->pageCount(), 0);

        QTest::qWait(50);
        const QStringList texts = m_dialogs.service().shownTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts.first().contains(QStringLiteral("系统设置.ini"))) << texts.first().toStdString();
        EXPECT_TRUE(texts.first().contains(QString::fromUtf8(c.reason))) << texts.first().toStdString();

        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        EXPECT_TRUE(m_frame->CloseAllChildren());
        m_frame.reset();
        readOnly.reset();
        full.reset();
        EXPECT_EQ(test::readAll(path(QStringLiteral("系统设置.ini"))), before);
    }
}

} // namespace
