// What a new user sees of the frame carries no placeholder: the program's own icon on the
// project window, no made-up web address in the status bar.
#include "GuiTestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include <QLabel>
#include <QStatusBar>
#include <QStyle>

using namespace jss;

namespace {

class Placeholders : public test::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        test::WorkspaceFixture::SetUp();
        // An empty bill library: without one the frame says so at start-up.
        test::runSql(path(QStringLiteral("Data/清单库.mdb")),
            test::readAll(test::dataPath(QStringLiteral("../../data/sql/qdk_schema.sql"))));
    }
};

TEST_F(Placeholders, TheProjectWindowHasTheProgramsIconAndTheStatusBarNoMadeUpAddress)
{
    // The shipped settings name no address.
    QString settings
        = QString::fromUtf8(test::readAll(test::dataPath(QStringLiteral("../../data/text/系统设置.ini"))));
    writeSettings(settings.replace(QStringLiteral("每日提示=1"), QStringLiteral("每日提示=0")));
    TfrmMain &frame = makeFrame();
    ASSERT_TRUE(test::showActive(frame));
    ASSERT_NE(open(writeProject()), nullptr);
    QMdiSubWindow *sub = subWindow();
    ASSERT_NE(sub, nullptr);
    // A sub-window without an icon of its own or the program's draws Qt's logo.
    EXPECT_FALSE(sub->windowIcon().isNull());
    EXPECT_FALSE(frame.windowIcon().isNull());

    for (const QLabel *label : frame.statusBar()->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("example"))) << label->text().toStdString();
    // The web-site command without an address says where one is set.
    frame.action(QStringLiteral("acAccessWebSite"))->trigger();
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_TRUE(m_dialogs.service().shownTexts().constFirst().contains(QStringLiteral("公司网址")));
}

} // namespace
