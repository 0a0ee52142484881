/*
 * Tests the project child window's close, save and quit paths, its autosave timer, its keyboard
 * focus and its tab layout, with every dialog answered from a script. Each test writes a project,
 * opens it, edits the name through CurDXGCItem, then closes the window, presses Ctrl+S or triggers
 * a frame action. It then checks the file bytes, the dialog texts shown, and the globals
 * SaveThread, ChildCloseAccepted and frmChild. A Ctrl+S save runs on a background thread held in
 * SaveThread, so a test waits for that pointer to go null before it reads the file. Answers must
 * be queued before the step that asks the question.
 */
#include "workspace/WorkspaceFixture.h"

#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "workspace/project/TfrmChild.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace jss;
using Answer = ui::DialogService::Answer;

namespace {

class ProjectWindowTest : public test::WorkspaceFixture
{
protected:
    // The base set-up runs first; only after it does path() reach the fixture's folder, where the
    // bill library is then built from its SQL schema.
    void SetUp() override
    {
        test::WorkspaceFixture::SetUp();
        // An empty bill library: without one the frame says so at start-up.
        test::runSql(path(QStringLiteral("Data/清单库.mdb")),
            test::readAll(test::dataPath(QStringLiteral("../../data/sql/qdk_schema.sql"))));
    }

    void waitForBackgroundSave()
    {
        // Polls for up to 10 s until the save thread has gone. A failed ASSERT here returns from
        // this helper only, so callers keep going unless they check for fatal failures.
        ASSERT_TRUE(QTest::qWaitFor([] { return SaveThread.isNull(); }, 10000));
    }
    // Shortcuts reach the active window only, as they would for a user.
    void pressSave()
    {
        // A window that is already active is left alone; otherwise it is shown and the test waits
        // until the system really activates it, since a key sent earlier would be lost.
        if (!m_frame->isActiveWindow()) {
            m_frame->show();
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        }
        // The key goes to the focused widget, or to the frame when nothing has focus, so the
        // shortcut is dispatched as it would be for a real key press.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get(), Qt::Key_S,
            Qt::ControlModifier);
    }
    // The project file's place taken by a folder: every save to it fails, whoever runs it.
    void blockFile(const QString &file)
    {
        // Removal must succeed first: a folder cannot be created where the file still stands.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkdir(file));
    }
};

// The close question, compared verbatim with what the dialog service records.
const QString kCloseQuestion = QStringLiteral("您是否确定要退出并保存所做修改吗?");

} // namespace

TEST_F(ProjectWindowTest, CloseQuestionSavesDiscardsOrKeepsTheWindow)
{
    // One answer to the close question, whether the file must change, and whether the child window
    // must survive.
    struct Case
    {
        Answer answer;
        bool written;
        bool windowStays;
    };
    // Yes saves and closes, No closes without writing, and Cancel keeps both the window and the
    // old bytes.
    for (const Case c : { Case { Answer::Yes, true, false }, Case { Answer::No, false, false },
             Case { Answer::Cancel, false, true } }) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const QString file = writeProject();
        const QByteArray before = test::readAll(file);
        ASSERT_NE(open(file), nullptr);
        // Editing the project marks it changed, and only then does closing ask the question.
        CurDXGCItem->GCInfo().SetGCMC(QStringLiteral("改过的名称"));
        // Dialogs shown while opening the project are dropped, so only the close question is
        // compared.
        m_dialogs.service().clearShown();
        m_dialogs.service().enqueue(c.answer);
        subWindow()->close();
        EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { kCloseQuestion });
        EXPECT_EQ(ChildCloseAccepted, !c.windowStays);
        // frmChild is null once the window is deleted; a window that is still deleting counts as
        // gone through closing().
        EXPECT_EQ(frmChild && !frmChild->closing(), c.windowStays);
        const QByteArray after = test::readAll(file);
        if (c.written) {
            EXPECT_NE(after, before);
            // Enciphered: the plain text is not in the file; compact: one line break, after the declaration.
            EXPECT_FALSE(after.contains("<jsswj"));
            // projectText yields the readable text; the raw file bytes are enciphered.
            const QByteArray text = projectText(file);
            EXPECT_TRUE(text.contains(test::gbk(QStringLiteral("改过的名称"))));
            EXPECT_EQ(text.count('\n'), 1);
            EXPECT_FALSE(text.contains('\r'));
        } else {
            EXPECT_EQ(after, before);
        }
        if (c.windowStays) {
            // After Cancel the window is closed with No, so the next case starts with no child and
            // the file unchanged.
            m_dialogs.service().enqueue(Answer::No);
            ASSERT_TRUE(m_frame->CloseAllChildren());
        }
        // Deferred deletes are run now; otherwise the closed window would still exist when the
        // next case opens a project.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectWindowTest, TwoQuickSavesWriteOnce)
{
    // Two Ctrl+S presses in quick succession: the second one starts no second thread while the
    // first is still running. The file then has the first save's content and not the name set in
    // between.
    const QString file = writeProject();
    ASSERT_NE(open(file), nullptr);
    pressSave();
    ASSERT_FALSE(SaveThread.isNull());
    const TXMLSaveThread *first = SaveThread.data();
    CurDXGCItem->GCInfo().SetGCMC(QStringLiteral("第二次保存的名称"));
    pressSave();
    EXPECT_EQ(SaveThread.data(), first);
    waitForBackgroundSave();
    const QByteArray text = projectText(file);
    EXPECT_FALSE(text.contains(test::gbk(QStringLiteral("第二次保存的名称"))));
    // The background save writes the readable layout.
    EXPECT_TRUE(text.contains("\r\n  <dxgc"));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(ProjectWindowTest, CloseDuringABackgroundSaveLeavesTheClosesContent)
{
    // The save on close writes in the foreground while a background save is still running. The
    // file ends with the name set after the background save began, in the compact layout of the
    // close save, so the close's content is not overwritten.
    const QString file = writeProject();
    ASSERT_NE(open(file), nullptr);
    pressSave();
    ASSERT_FALSE(SaveThread.isNull());
    CurDXGCItem->GCInfo().SetGCMC(QStringLiteral("关闭时的名称"));
    m_dialogs.service().enqueue(Answer::Yes);
    subWindow()->close();
    waitForBackgroundSave();
    const QByteArray text = projectText(file);
    EXPECT_TRUE(text.contains(test::gbk(QStringLiteral("关闭时的名称"))));
    EXPECT_EQ(text.count('\n'), 1);
}

TEST_F(ProjectWindowTest, FailedSaveOnCloseIsShownAndTheWindowStays)
{
    // Close answered Yes while the file path is a folder. Two dialogs follow, the question and
    // then the error, and the window, the project and the save action all stay.
    const QString file = writeProject();
    ASSERT_NE(open(file), nullptr);
    blockFile(file);
    m_dialogs.service().enqueue(Answer::Yes);
    subWindow()->close();
    const QStringList shown = m_dialogs.service().shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("工程保存失败"))) << shown.at(1).toStdString();
    EXPECT_FALSE(ChildCloseAccepted);
    ASSERT_FALSE(frmChild.isNull());
    EXPECT_FALSE(frmChild->closing());
    EXPECT_NE(CurDXGCItem, nullptr);
    EXPECT_TRUE(m_frame->action(QStringLiteral("acSaveGC"))->isEnabled());
}

TEST_F(ProjectWindowTest, FailedSaveCommandIsShown)
{
    const QString file = writeProject();
    ASSERT_NE(open(file), nullptr);
    blockFile(file);
    pressSave();
    waitForBackgroundSave();
    // A background save reports its failure only after the thread ends, so the message is polled
    // for up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.service().shown().isEmpty(); }, 5000));
    EXPECT_TRUE(m_dialogs.service().shownTexts().constFirst().startsWith(QStringLiteral("工程保存失败")));
}

TEST_F(ProjectWindowTest, WindowDestroyedDuringASaveIsNotCalledBack)
{
    // The window is destroyed while a save that will fail is still running. Once the thread ends,
    // no error dialog appears and the save action is disabled.
    const QString file = writeProject();
    ASSERT_NE(open(file), nullptr);
    blockFile(file);
    pressSave();
    ASSERT_FALSE(SaveThread.isNull());
    m_dialogs.service().enqueue(Answer::Yes); // 是否不存盘退出？
    m_frame->action(QStringLiteral("acQuitNoSave"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmChild.isNull());
    waitForBackgroundSave();
    // This gives queued calls from the finished thread time to arrive; only the quit question may
    // have been shown.
    QTest::qWait(50);
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("是否不存盘退出？") });
    EXPECT_FALSE(m_frame->action(QStringLiteral("acSaveGC"))->isEnabled());
}

TEST_F(ProjectWindowTest, QuitWithoutSavingLeavesTheFileAlone)
{
    const QString file = writeProject();
    const QByteArray before = test::readAll(file);
    ASSERT_NE(open(file), nullptr);
    CurDXGCItem->GCInfo().SetGCMC(QStringLiteral("不要保存"));
    m_dialogs.service().enqueue(Answer::Yes);
    m_frame->action(QStringLiteral("acQuitNoSave"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is gone, the file bytes are unchanged, and only the quit question was asked.
    EXPECT_TRUE(m_frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(test::readAll(file), before);
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("是否不存盘退出？") });
}

TEST_F(ProjectWindowTest, AutosaveIntervalFromTheSettingsAndZeroMeansOff)
{
    // The autosave setting in minutes as written to the ini file (an empty value leaves the key
    // out), whether the timer runs, and its interval in ms.
    struct Case
    {
        const char *minutes;
        bool active;
        int interval;
    };
    // "0" turns autosave off, "5" gives 5 × 60000 = 300000 ms, and a missing key falls back to
    // 180000 ms, three minutes.
    for (const Case c : { Case { "0", false, 0 }, Case { "5", true, 300000 }, Case { "", true, 180000 } }) {
        SCOPED_TRACE(c.minutes);
        const QString value = QString::fromLatin1(c.minutes);
        writeSettings(QStringLiteral("[功能设置]\n每日提示=0\n[其他设置]\n")
            + (value.isEmpty() ? QString()
                               : QStringLiteral("自动保存时间间隔=") + value + QStringLiteral("\n")));
        TfrmChild *child = open(writeProject());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->tmSaveGC->isActive(), c.active);
        if (c.active) {
            EXPECT_EQ(child->tmSaveGC->interval(), c.interval);
        }
        m_dialogs.service().enqueue(Answer::No);
        ASSERT_TRUE(m_frame->CloseAllChildren());
        // The frame is dropped so that the next case's open starts with a new frame.
        m_frame.reset();
    }
}

// Just after a project opens, keyboard focus is on the structure tree. Space followed by Return
// asks nothing and removes no node. The delete button cannot be reached with Tab, and no push
// button is default or auto-default, so Return triggers no button.
TEST_F(ProjectWindowTest, TheFirstKeysAfterOpeningGoToTheStructureTreeAndNoButtonDeletesOnThem)
{
    TfrmChild *window = open(writeProject());
    ASSERT_NE(window, nullptr);
    m_frame->show();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(window->tvGCStru));
    // Space, then Enter for the question that would come: nothing is asked, nothing goes.
    const auto nodes = [window] {
        int n = 0;
        // The iterator visits nested items too, so this counts the whole tree and not just its top
        // level.
        for (QTreeWidgetItemIterator it(window->tvGCStru); *it; ++it)
            ++n;
        return n;
    };
    const int before = nodes();
    m_dialogs.service().clearShown();
    m_dialogs.service().enqueue(Answer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(m_dialogs.service().shownTexts().isEmpty());
    EXPECT_EQ(nodes(), before);
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("sbDel"))->focusPolicy() & Qt::TabFocus);
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        const auto *push = qobject_cast<const QPushButton *>(b);
        EXPECT_FALSE(push && (push->isDefault() || push->autoDefault())) << b->objectName().toStdString();
    }
}

// The tab bar's top edge must lie at or below the bottom edge of the current page, in global
// coordinates, so that the tabs sit below the pages.
TEST_F(ProjectWindowTest, TheLibraryTabsLieBelowTheirPages)
{
    TfrmChild *window = open(writeProject());
    ASSERT_NE(window, nullptr);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("pgcDE"));
    ASSERT_NE(tabs, nullptr);
    // The component picture strip comes down to the top of the page: the tabs stay in sight.
    const QWidget *page = tabs->currentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(
        tabs->tabBar()->mapToGlobal(QPoint(0, 0)).y(), page->mapToGlobal(QPoint(0, page->height())).y());
}
