#include "workspace/WorkspaceFixture.h"

#include "GuiTestSupport.h"
#include "model/tree/TDXGCItem.h"
#include "platform/base/Error.h"
#include "services/config/TSysConfig.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/sheet/QDSheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace jss;

namespace {

// Adds nothing to the fixture; it only gives the tests in this file their suite name.
class FrameTest : public test::WorkspaceFixture
{
};

// One row of the expected command table: the action's object name, its caption and its shortcut,
// where an empty key means the action must have no shortcut.
struct Command
{
    const char *name;
    const char *caption;
    QKeySequence key;
};

// A catalogue that only counts what the frame asked of it.
struct CountingCatalogue : CatalogueWindows
{
    // Counts the frame's calls and notes whether the tip window object still existed at that
    // moment; the tip test expects it gone before the manager is called.
    void showProjectManager(ProjectHost &) override
    {
        ++managerShown;
        tipShownMeanwhile = frmHintEveryDay != nullptr;
    }
    int managerShown = 0;
    bool tipShownMeanwhile = false;
};

} // namespace

TEST_F(FrameTest, CommandsCarryTheirNamesCaptionsAndShortcuts)
{
    TfrmMain &frame = makeFrame();
    // Names are read as Latin-1 and captions as UTF-8, matching how each is converted in the loop
    // below.
    const Command commands[] = {
        { "acNewGC", "新建", QKeySequence(Qt::CTRL | Qt::Key_N) },
        { "acManage", "打开工程...", QKeySequence(Qt::CTRL | Qt::Key_O) },
        { "acSaveGC", "保存", QKeySequence(Qt::CTRL | Qt::Key_S) },
        { "acSetGridInfo", "表格", QKeySequence(Qt::Key_F4) },
        { "acSetPassWord", "密码", QKeySequence(Qt::Key_F6) },
        { "acInsertSymbol", "符号", QKeySequence(Qt::Key_F8) },
        { "acCalculater", "计算器", QKeySequence(Qt::Key_F12) },
        { "acSetConfig", "系统", QKeySequence(Qt::Key_F3) },
        { "acHelp", "帮助", QKeySequence(Qt::Key_F1) },
        { "acQuitNoSave", "不存盘退出...", {} },
        { "acQuit", "退出", {} },
        { "acCloseAll", "关闭所有窗口", {} },
        { "acAbout", "关于本系统", {} },
    };
    for (const Command &c : commands) {
        QAction *a = frame.findChild<QAction *>(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut(), c.key) << c.name;
        // Shortcuts of actions no menu shows still work: every action belongs to the window.
        EXPECT_TRUE(frame.actions().contains(a)) << c.name;
    }
    // The top-level menu captions must match in order, & mnemonics included, so adding or
    // reordering a menu breaks this check.
    QStringList menus;
    for (QAction *m : frame.menuBar()->actions())
        menus << m->text();
    EXPECT_EQ(menus, QStringList({ "文件(&F)", "设置(&Z)", "系统维护", "窗口(&W)", "帮助(&H)" }));
    // The toolbar's open button is its own action, tbOpen, separate from acManage, and it must sit
    // on tbToolBar.
    const QAction *open = frame.findChild<QAction *>(QStringLiteral("tbOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("打开"));
    // The const_cast is only needed because the list holds non-const QAction pointers, so contains
    // cannot take a const pointer.
    EXPECT_TRUE(frame.tbToolBar->actions().contains(const_cast<QAction *>(open)));
}

// Any action outside projectActionNames must keep the enabled state it had before the project
// opened; the project actions are off without a project and off again once it closes.
TEST_F(FrameTest, ProjectCommandsFollowTheOpenProjectAndNothingElse)
{
    TfrmMain &frame = makeFrame();
    // Snapshot of the enabled non-project actions, taken before any project exists, so it can be
    // compared after the open.
    QStringList others;
    for (QAction *a : frame.actions())
        if (!TfrmMain::projectActionNames().contains(a->objectName()) && a->isEnabled())
            others << a->objectName();
    for (const QString &name : TfrmMain::projectActionNames())
        EXPECT_FALSE(frame.action(name)->isEnabled()) << name.toStdString();

    ASSERT_NE(open(writeProject()), nullptr);
    // Only these six project actions are checked as enabled; the rest of projectActionNames are
    // checked only for being disabled.
    for (const char *name :
        { "acSaveGC", "acQuitNoSave", "acSetPassWord", "acCalcAll", "acIsShowBZ", "acIsScriptFormat" })
        EXPECT_TRUE(frame.action(QString::fromLatin1(name))->isEnabled()) << name;
    QStringList othersAfter;
    for (QAction *a : frame.actions())
        if (!TfrmMain::projectActionNames().contains(a->objectName()) && a->isEnabled())
            othersAfter << a->objectName();
    EXPECT_EQ(others, othersAfter);

    // No answers the save question by discarding, so CloseAllChildren succeeds and also clears the
    // current project item.
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(frame.CloseAllChildren());
    for (const QString &name : TfrmMain::projectActionNames())
        EXPECT_FALSE(frame.action(name)->isEnabled()) << name.toStdString();
    EXPECT_EQ(CurDXGCItem, nullptr);
}

TEST_F(FrameTest, OpensPlainAndEncipheredProjectsIntoTheirWindow)
{
    // The enciphered and plain files pass the same checks, and DecryptOnOpen is expected to be
    // true after either of them.
    for (const bool encrypted : { true, false }) {
        SCOPED_TRACE(encrypted ? "enciphered" : "plain");
        const QString file = writeProject(QStringLiteral("综合办公楼0001"), encrypted);
        TfrmChild *child = open(file);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(subWindow()->windowTitle(), QStringLiteral("综合办公楼0001.qv"));
        EXPECT_EQ(CurGCFile, file);
        EXPECT_EQ(child->projectFile(), file);
        EXPECT_TRUE(DecryptOnOpen);
        QTreeWidgetItem *root = child->tvGCStru->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), QStringLiteral("综合办公楼"));
        // The root has two children: the second is 装饰装修工程, and the first, 土建工程, holds three
        // divisions.
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(1)->text(0), QStringLiteral("装饰装修工程"));
        EXPECT_EQ(root->child(0)->childCount(), 3);
        // The first division is selected and the sheet page shows it.
        EXPECT_EQ(child->tvGCStru->currentItem()->text(0), QStringLiteral("土石方工程"));
        EXPECT_EQ(child->pgcMain->currentWidget(), child->tsGCL);
        ASSERT_NE(CurFBItem, nullptr);
        EXPECT_EQ(CurFBItem->MC(), QStringLiteral("土石方工程"));
        EXPECT_EQ(CurDWGCItem->MC(), QStringLiteral("土建工程"));

        // Each pass closes its project without saving, so the next pass's open is not refused by a
        // window that is still open.
        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        ASSERT_TRUE(m_frame->CloseAllChildren());
    }
}

// Right after OpenGC, the tree and its selection already exist, but the sheet rows and the bill
// library navigator wait until the first page comes, both when the frame is on screen and when it
// is not.
TEST_F(FrameTest, TheFirstDivisionsSheetAndTheBillLibraryPageComeJustAfterTheWindowFirstShows)
{
    // On screen, the sheet and the library page in front wait for the window's first paint;
    // off screen, for a short delay.
    for (const bool onScreen : { true, false }) {
        SCOPED_TRACE(onScreen ? "on screen" : "off screen");
        TfrmMain &frame = makeFrame();
        if (onScreen) {
            ASSERT_TRUE(test::showActive(frame));
        }
        ASSERT_TRUE(frame.OpenGC(writeProject(), 1));
        TfrmChild *child = frmChild.data();
        ASSERT_NE(child, nullptr);
        // The tree and its selection are there at once; the sheet is not built yet.
        EXPECT_EQ(child->tvGCStru->currentItem()->text(0), QStringLiteral("土石方工程"));
        EXPECT_EQ(child->pgcMain->currentWidget(), child->tsGCL);
        // pageRefreshHeld stays true, dxtlQD has no nodes and qdNavigator is null until
        // waitForFirstPage lets the deferred build run.
        EXPECT_TRUE(child->pageRefreshHeld());
        EXPECT_TRUE(child->dxtlQD->nodesInOrder().empty());
        EXPECT_EQ(child->qdNavigator, nullptr);
        waitForFirstPage();
        EXPECT_FALSE(child->pageRefreshHeld());
        EXPECT_FALSE(child->dxtlQD->nodesInOrder().empty());
        ASSERT_NE(child->qdNavigator, nullptr);
        EXPECT_TRUE(child->tsQD->isAncestorOf(child->qdNavigator));
        EXPECT_EQ(child->pgcDE->currentWidget(), child->tsQD);
        if (onScreen) {
            // processEvents lets show and layout events run first; a height above half the tab's
            // shows the navigator fills its tab instead of sitting collapsed.
            QCoreApplication::processEvents();
            EXPECT_TRUE(child->qdNavigator->isVisible()) << "the page is shown in its tab";
            EXPECT_GT(child->qdNavigator->height(), child->tsQD->height() / 2);
            // A page made when its tab is first chosen shows as well.
            child->pgcDE->setCurrentWidget(child->tsDE);
            QCoreApplication::processEvents();
            ASSERT_NE(child->deNavigator, nullptr);
            EXPECT_TRUE(child->deNavigator->isVisible()) << "the quota library page is shown in its tab";
        }

        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        ASSERT_TRUE(frame.CloseAllChildren());
        // Flushes deferred deletions so the closed child is really destroyed before the frame is
        // reset and the next pass builds a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_frame.reset();
    }
}

// The GBK file is valid XML but lacks a dxgc part: nothing opens, no subwindow appears, exactly
// one message names dxgc, and Save stays disabled.
TEST_F(FrameTest, FileWithoutProjectOpensNothingAndSaysWhy)
{
    makeFrame();
    const QString file = path(QStringLiteral("工程文件/不是工程.qv"));
    ASSERT_TRUE(
        test::writeAll(file, test::gbk(QStringLiteral("<?xml version=\"1.0\"?><jsswj><sp>2</sp></jsswj>"))));
    EXPECT_EQ(open(file), nullptr);
    EXPECT_TRUE(m_frame->mdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_TRUE(m_dialogs.service().shown().constFirst().text.contains(QStringLiteral("dxgc")));
    EXPECT_FALSE(m_frame->action(QStringLiteral("acSaveGC"))->isEnabled());
}

// Cancel keeps the first project open (ChildCloseAccepted is false), so OpenGC of a second file
// returns false and leaves one window, still showing 甲工程.
TEST_F(FrameTest, NoSecondProjectWhileTheFirstRefusedToClose)
{
    TfrmChild *first = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(first, nullptr);
    m_dialogs.service().enqueue(ui::DialogService::Answer::Cancel);
    EXPECT_FALSE(m_frame->CloseAllChildren());
    EXPECT_FALSE(ChildCloseAccepted);

    EXPECT_FALSE(m_frame->OpenGC(writeProject(QStringLiteral("乙工程0002")), 2));
    EXPECT_EQ(m_frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(CurDXGCItem->GCInfo().GCMC(), QStringLiteral("甲工程"));
    EXPECT_EQ(first->tvGCStru->topLevelItem(0)->text(0), QStringLiteral("甲工程"));
}

// UnitList is filled when the frame is made, so the frame is reset and rebuilt after 单位.txt is
// written; the CRLF lines become three entries.
TEST_F(FrameTest, UnitListIsReadAndAMissingFileIsAnEmptyList)
{
    makeFrame();
    EXPECT_TRUE(UnitList.isEmpty());
    m_frame.reset();
    ASSERT_TRUE(
        test::writeAll(path(QStringLiteral("单位.txt")), test::gbk(QStringLiteral("m\r\nm2\r\n樘\r\n"))));
    makeFrame();
    EXPECT_EQ(UnitList, QStringList({ "m", "m2", "樘" }));
}

// A new user's folder without the catalogue, the bill library and the unit list: one message,
// once the frame shows and before the project manager, names each file and says what to do.
TEST_F(FrameTest, FilesMissingAtStartUpAreNamedOnceWithWhatToDo)
{
    // The catalogue database and the unit list are removed before the frame is made, so the
    // start-up check finds them missing.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/Manage.mdb"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("单位.txt"))));
    CountingCatalogue catalogue;
    TfrmMain &frame = makeFrame();
    frame.setCatalogueWindows(&catalogue);
    frame.show();
    // Waiting until the manager is called proves the missing-files message came first, and it must
    // be the only message shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return catalogue.managerShown > 0; }, 5000));
    ASSERT_EQ(m_dialogs.service().shownTexts().size(), 1)
        << m_dialogs.service().shownTexts().join(u'|').toStdString();
    const QString said = m_dialogs.service().shownTexts().constFirst();
    // Each file is named by its full path inside “ ” quotes, and the copy-from-installer remedy
    // appears once per file, three times in all.
    for (const char *file : { "Data/Manage.mdb", "Data/清单库.mdb", "单位.txt" })
        EXPECT_TRUE(said.contains(QStringLiteral("“%1”").arg(path(QString::fromUtf8(file)))))
            << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("安装包中复制")), 3) << said.toStdString();
    // The catalogue's statements name its file too, where they run.
    try {
        DM->aqryManage.setSql(QStringLiteral("Select * from Manage"));
        DM->aqryManage.open();
        ADD_FAILURE() << "a missing catalogue opened";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(path(QStringLiteral("Data/Manage.mdb")))) << e.what();
    }
}

// With tips on, the polling timer catches the visible tip, records how many times the manager had
// been shown at that moment (expected 0) and closes the tip; with tips off no tip must appear.
TEST_F(FrameTest, TipOfTheDayComesBeforeTheProjectManager)
{
    for (const bool tips : { false, true }) {
        SCOPED_TRACE(tips ? "tips on" : "tips off");
        writeSettings(
            tips ? QStringLiteral("[功能设置]\n每日提示=1\n") : QStringLiteral("[功能设置]\n每日提示=0\n"));
        ASSERT_TRUE(test::writeAll(
            path(QStringLiteral("每日提示.txt")), test::gbk(QStringLiteral("第一条\n第二条\n"))));
        CountingCatalogue catalogue;
        TfrmMain &frame = makeFrame();
        frame.setCatalogueWindows(&catalogue);
        bool tipSeen = false;
        int managerWhileTip = -1;
        // The timer fires while qWaitFor spins the event loop, which is how it can act on the tip
        // during start-up.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (frmHintEveryDay && frmHintEveryDay->isVisible() && !tipSeen) {
                tipSeen = true;
                managerWhileTip = catalogue.managerShown;
                QTest::mouseClick(frmHintEveryDay->btnClose, Qt::LeftButton);
            }
        });
        poll.start(20);
        frame.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return catalogue.managerShown > 0; }, 5000));
        // The manager is called exactly once in either case.
        EXPECT_EQ(catalogue.managerShown, 1);
        EXPECT_FALSE(catalogue.tipShownMeanwhile);
        EXPECT_EQ(tipSeen, tips);
        if (tips) {
            EXPECT_EQ(managerWhileTip, 0);
        }
        m_frame.reset();
    }
}

namespace {

// A project manager that opens the given project at once, as a user picking it would.
struct OpeningCatalogue : CatalogueWindows
{
    // Records what surrounded the call (tip object, active modal widget), then opens the chosen
    // file through the host as a user's pick would.
    void showProjectManager(ProjectHost &host) override
    {
        ++managerShown;
        tipStillThere = frmHintEveryDay != nullptr;
        // Expected to be null: the manager must run with no modal window left over from the tip.
        modalMeanwhile = QApplication::activeModalWidget();
        opened = host.openProject(file, QStringLiteral("1"));
    }
    QString file;
    int managerShown = 0;
    bool tipStillThere = false;
    QWidget *modalMeanwhile = nullptr;
    bool opened = false;
};

} // namespace

// Unticking cbShowHint turns the setting off while the tip is still up; the tip is then kept open
// for 15 more polling ticks, about 300 ms at 20 ms each, and the manager must not come during
// them.
TEST_F(FrameTest, TheManagerWaitsForTheTipAlsoWhenItsBoxIsUntickedAndTheProjectIsLeftFree)
{
    writeSettings(QStringLiteral("[功能设置]\n每日提示=1\n"));
    ASSERT_TRUE(
        test::writeAll(path(QStringLiteral("每日提示.txt")), test::gbk(QStringLiteral("第一条\n第二条\n"))));
    OpeningCatalogue catalogue;
    catalogue.file = writeProject();
    TfrmMain &frame = makeFrame();
    frame.setCatalogueWindows(&catalogue);
    // Stays -1 until the box is unticked, then counts the polling ticks seen while the tip remains
    // visible.
    int ticksAfterUntick = -1;
    int managerWhileTipOpen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!frmHintEveryDay || !frmHintEveryDay->isVisible())
            return;
        if (ticksAfterUntick < 0) {
            // "下一次显示本提示" unticked: the setting goes off while the tip is still up.
            QTest::mouseClick(frmHintEveryDay->cbShowHint, Qt::LeftButton);
            ticksAfterUntick = 0;
            return;
        }
        // Keeps the highest manager count seen while the tip was visible, so a single early call
        // is enough to fail the check below.
        managerWhileTipOpen = std::max(managerWhileTipOpen, catalogue.managerShown);
        // Several of the manager timer's ticks pass with the tip still up.
        if (++ticksAfterUntick == 15)
            QTest::mouseClick(frmHintEveryDay->btnClose, Qt::LeftButton);
    });
    poll.start(20);
    frame.show();
    // The 10 s limit leaves room for the 15 ticks plus start-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.managerShown > 0; }, 10000));
    poll.stop();
    EXPECT_GE(ticksAfterUntick, 15);
    // Unticking the box wrote the setting off at once, not only when the tip was closed.
    EXPECT_FALSE(SysConfig->GetShowHintEveryDay());
    EXPECT_EQ(managerWhileTipOpen, 0);
    EXPECT_FALSE(catalogue.tipStillThere);
    EXPECT_EQ(catalogue.modalMeanwhile, nullptr);
    ASSERT_TRUE(catalogue.opened);

    // The project window is free: nothing modal sits over it and Ctrl+S saves.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_NE(frmChild.data(), nullptr);
    // The file is deleted so that its reappearance proves Ctrl+S saved; the key only reaches
    // acSaveGC because the frame is active and nothing modal takes it.
    QFile::remove(catalogue.file);
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(catalogue.file); }, 5000));
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    EXPECT_TRUE(frame.CloseAllChildren());
}

TEST_F(FrameTest, QuitAsksAndClosingTheFrameAsksTheProjectWindow)
{
    ASSERT_NE(open(writeProject()), nullptr);
    m_frame->show();
    m_dialogs.service().enqueue(ui::DialogService::Answer::No); // 是否退出系统?
    // Answering No to the quit question leaves the frame visible, and the project question is
    // never asked.
    m_frame->action(QStringLiteral("acQuit"))->trigger();
    EXPECT_TRUE(m_frame->isVisible());

    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes); // 是否退出系统?
    m_dialogs.service().enqueue(ui::DialogService::Answer::Cancel); // the project's close question
    m_frame->action(QStringLiteral("acQuit"))->trigger();
    EXPECT_TRUE(m_frame->isVisible());
    // The last text shown is the project window's save question, so the quit was stopped by that
    // window's Cancel.
    EXPECT_EQ(m_dialogs.service().shownTexts().last(), QStringLiteral("您是否确定要退出并保存所做修改吗?"));

    // Yes to quit, then No to discard changes: the project closes and the frame hides.
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    m_frame->action(QStringLiteral("acQuit"))->trigger();
    EXPECT_FALSE(m_frame->isVisible());
}

// With no catalogue set, Ctrl+O shows an OpenFile dialog and opens the queued path directly.
TEST_F(FrameTest, CtrlOWithoutCatalogueOpensTheChosenFile)
{
    const QString file = writeProject();
    TfrmMain &frame = makeFrame();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    m_dialogs.service().enqueuePath(file);
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(frmChild.data(), nullptr);
    EXPECT_EQ(frmChild->projectFile(), file);
    // The first dialog shown is the file dialog, because with no project open there is no close
    // question to ask first.
    EXPECT_EQ(m_dialogs.service().shown().constFirst().kind, ui::DialogService::Kind::OpenFile);

    // A project is open: the command first asks it to close, and a refusal keeps it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Cancel is used up by the close question (no answers left), the child is not closing, and no
    // file dialog follows.
    m_dialogs.service().enqueue(ui::DialogService::Answer::Cancel);
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs.service().pendingAnswers(), 0);
    EXPECT_FALSE(frmChild->closing());
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(frame.CloseAllChildren());
}
