/*
 * Exercises the frame's commands one by one, mostly by triggering named actions or by typing
 * shortcuts into a frame that is shown and active. The commands covered include new, open, quit
 * without saving, export, properties, settings, grid columns, help, web site, calculator,
 * component library, text copy and the symbol palette. RecordingCatalogue replaces the catalogue
 * windows, so a test can count calls and make the properties dialog rename a project. The
 * fixture's dialog service supplies queued answers, paths and texts and records each dialog shown,
 * and most checks read that record back. The frame's openUrl and startProgram hooks, or a
 * QDesktopServices handler, replace the desktop, and modal dialogs are closed by zero-delay timers
 * queued before the key that opens them.
 */
#include "workspace/WorkspaceFixture.h"

#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/store/ProjectArchive.h"
#include "workspace/frame/SystemCalculator.h"
#include "workspace/project/TotalPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

using namespace jss;

namespace {

// A catalogue that records what the frame asked of it.
struct RecordingCatalogue : CatalogueWindows
{
    void showProjectManager(ProjectHost &) override { ++managerShown; }
    // Returns false, so the frame treats the new-project dialog as ending without a new project.
    bool showNewProject(ProjectHost &) override
    {
        ++newProjectShown;
        return false;
    }
    void importProjects(ProjectHost &) override { ++importShown; }
    // With renameTo empty it only records the id and returns false; otherwise it renames the
    // overview and the current project and keeps the folder, so /p/甲工程0001.qv with 乙工程 becomes
    // /p/乙工程0001.qv, and it returns true.
    bool editProjectProperties(ProjectHost &, TGCGKList *overview, qint64 id, QString &file) override
    {
        propertiesKey = id;
        if (!renameTo.isEmpty()) {
            overview->SetGCMC(renameTo);
            CurDXGCItem->GCInfo().SetGCMC(renameTo);
            file = QFileInfo(file).path() + QLatin1Char('/') + renameTo + QStringLiteral("0001.qv");
        }
        return !renameTo.isEmpty();
    }
    // Captures the frame's update state and the override cursor at call time; the test expects
    // updates off and a wait cursor while the library is shown.
    void showComponentLibrary(ProjectHost &, std::function<void(const QString &)>) override
    {
        ++componentLibraryShown;
        updatesWhileShown = frmMain->updatesEnabled();
        cursorWhileShown
            = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    }
    int managerShown = 0;
    int newProjectShown = 0;
    int importShown = 0;
    int componentLibraryShown = 0;
    qint64 propertiesKey = -1;
    QString renameTo;
    bool updatesWhileShown = true;
    Qt::CursorShape cursorWhileShown = Qt::ArrowCursor;
};

class FrameCommandsTest : public test::WorkspaceFixture
{
protected:
    // The frame shown and active, so shortcuts reach it as typed keys.
    TfrmMain &shownFrame()
    {
        // Reuses the frame that open() already built, so the project stays in it.
        TfrmMain &frame = m_frame ? *m_frame : makeFrame();
        frame.show();
        frame.activateWindow();
        // EXPECT instead of ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        return frame;
    }

    void closeProject()
    {
        // No discards changes, so the project window closes without writing its file.
        m_dialogs.service().enqueue(ui::DialogService::Answer::No);
        EXPECT_TRUE(m_frame->CloseAllChildren());
    }
};

} // namespace

TEST_F(FrameCommandsTest, NewProjectGoesOnOnlyWhenTheProjectWindowAcceptedItsClose)
{
    RecordingCatalogue catalogue;
    ASSERT_NE(open(writeProject()), nullptr);
    TfrmMain &frame = shownFrame();
    frame.setCatalogueWindows(&catalogue);

    // Cancel refuses the close, so Ctrl+N stops before the new-project dialog and the child is not
    // marked closing.
    m_dialogs.service().enqueue(ui::DialogService::Answer::Cancel);
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(catalogue.newProjectShown, 0);
    ASSERT_NE(frmChild.data(), nullptr);
    EXPECT_FALSE(frmChild->closing());

    // "No": the window goes without saving and the dialog opens.
    const QByteArray before = projectText(frmChild->projectFile());
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(catalogue.newProjectShown, 1);
    // The child may already be gone or only marked closing, since its deletion can be deferred.
    EXPECT_TRUE(frmChild.isNull() || frmChild->closing());
    EXPECT_EQ(projectText(path(QStringLiteral("工程文件/综合办公楼0001.qv"))), before);
    // The save question appears once for each Ctrl+N, including the refused one.
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList({ "您是否确定要退出并保存所做修改吗?", "您是否确定要退出并保存所做修改吗?" }));
}

TEST_F(FrameCommandsTest, OpenAsksForNoFileWhileTheProjectRefusesToClose)
{
    ASSERT_NE(open(writeProject()), nullptr);
    m_dialogs.service().enqueue(ui::DialogService::Answer::Cancel);
    m_dialogs.service().enqueuePath(writeProject(QStringLiteral("乙工程0002")));
    m_frame->action(QStringLiteral("acOpenGC"))->trigger();
    // Cancel was used up, but the queued path was never asked for: one dialog only, no file
    // dialog. clearQueue then drops the path so it cannot answer anything later.
    EXPECT_EQ(m_dialogs.service().pendingAnswers(), 1);
    EXPECT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_EQ(CurDXGCItem->GCInfo().GCMC(), QStringLiteral("综合办公楼"));
    m_dialogs.service().clearQueue();
    closeProject();
}

TEST_F(FrameCommandsTest, QuitWithoutSavingAnsweredYesWritesNothingAndAsksNothingMore)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    const QString file = child->projectFile();
    const QByteArray before = projectText(file);
    // Changing the password makes the project differ from its file, so an unwanted save would show
    // up as a changed file.
    CurDXGCItem->GCInfo().SetPassWord(QStringLiteral("changed"));
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    m_frame->action(QStringLiteral("acQuitNoSave"))->trigger();
    // Flushes deferred deletions so the closed subwindow is gone before the list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exactly one question is asked; answering Yes skips the project's own save question.
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "是否不存盘退出？" }));
    EXPECT_TRUE(m_frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(projectText(file), before);
    EXPECT_FALSE(m_frame->action(QStringLiteral("acSaveGC"))->isEnabled());
}

TEST_F(FrameCommandsTest, ExportProposesTheZqvNameAndSaysWhenItSucceeded)
{
    TfrmChild *child = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(child, nullptr);
    const QString target = path(QStringLiteral("导出/甲工程0001.zqv"));
    QDir().mkpath(QFileInfo(target).path());

    // Cancelled: nothing is written and nothing said.
    m_frame->action(QStringLiteral("acExportGC"))->trigger();
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_EQ(m_dialogs.service().shown().constFirst().kind, ui::DialogService::Kind::SaveFile);
    EXPECT_EQ(m_dialogs.service().shown().constFirst().initial,
        QFileInfo(child->projectFile()).absolutePath() + QStringLiteral("/甲工程0001.zqv"));
    EXPECT_FALSE(QFile::exists(target));

    m_dialogs.service().clearShown();
    m_dialogs.service().enqueuePath(target);
    m_frame->action(QStringLiteral("acExportGC"))->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts().last(), QStringLiteral("导出成功"));
    ASSERT_TRUE(QFile::exists(target));
    const QString unpacked = path(QStringLiteral("导出/unpacked.qv"));
    // The archive's first entry, unpacked, must have the same project text as the open project.
    ASSERT_TRUE(UnzipFirstEntry(target, unpacked));
    EXPECT_EQ(projectText(unpacked), projectText(child->projectFile()));

    // The existing file is kept when the replace question is answered No.
    m_dialogs.service().clearShown();
    const QByteArray archived = test::readAll(target);
    m_dialogs.service().enqueuePath(target);
    // The queued path points at the existing archive, and No answers the replace question, so the
    // file keeps its old bytes and no success message appears.
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    m_frame->action(QStringLiteral("acExportGC"))->trigger();
    EXPECT_FALSE(m_dialogs.service().shownTexts().contains(QStringLiteral("导出成功")));
    EXPECT_EQ(test::readAll(target), archived);
    closeProject();
}

TEST_F(FrameCommandsTest, ExportWithoutProjectOpensTheManagerCommand)
{
    RecordingCatalogue catalogue;
    makeFrame().setCatalogueWindows(&catalogue);
    // With no project open, export falls through to the project manager and import goes to the
    // catalogue's import.
    m_frame->action(QStringLiteral("acExportGC"))->trigger();
    EXPECT_EQ(catalogue.managerShown, 1);
    m_frame->action(QStringLiteral("acImportGC"))->trigger();
    EXPECT_EQ(catalogue.importShown, 1);
}

TEST_F(FrameCommandsTest, PropertiesRenameTheCaptionAndTheTreeRoot)
{
    RecordingCatalogue catalogue;
    TfrmChild *child = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(child, nullptr);
    m_frame->setCatalogueWindows(&catalogue);
    // The key set here is the id passed to editProjectProperties.
    child->setCatalogueKey(7);
    m_frame->action(QStringLiteral("acSetGCGK"))->trigger();
    EXPECT_EQ(catalogue.propertiesKey, 7);
    // With renameTo empty the catalogue returns false, so the title is unchanged.
    EXPECT_EQ(subWindow()->windowTitle(), QStringLiteral("甲工程0001.qv"));

    catalogue.renameTo = QStringLiteral("乙工程");
    m_frame->action(QStringLiteral("acSetGCGK"))->trigger();
    // A true return with a new file name renames the title, the tree root and projectFile
    // together.
    EXPECT_EQ(subWindow()->windowTitle(), QStringLiteral("乙工程0001.qv"));
    EXPECT_EQ(child->tvGCStru->topLevelItem(0)->text(0), QStringLiteral("乙工程"));
    EXPECT_TRUE(child->projectFile().endsWith(QStringLiteral("/乙工程0001.qv")));
    closeProject();
}

// A rename of the project node given up with Escape is over: when 工程属性 then renames the
// project, the tree only shows the new name; nothing is renamed a second time.
TEST_F(FrameCommandsTest, ARenameGivenUpWithEscapeLeavesNoRenameBehind)
{
    RecordingCatalogue catalogue;
    TfrmChild *child = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(child, nullptr);
    TfrmMain &frame = shownFrame();
    frame.setCatalogueWindows(&catalogue);
    child->setCatalogueKey(7);
    QTreeWidget *tree = child->tvGCStru;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // Selects the root by clicking it, then opens the in-place editor with sbRename; the focus
    // must land in a QLineEdit inside the tree's viewport.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    ASSERT_EQ(tree->currentItem(), root);
    QTest::mouseClick(child->findChild<QToolButton *>(QStringLiteral("sbRename")), Qt::LeftButton);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tree->viewport()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->text(0), QStringLiteral("甲工程"));
    // Escape drops the edit and takes the editable flag off the root again.
    EXPECT_FALSE(root->flags() & Qt::ItemIsEditable);

    catalogue.renameTo = QStringLiteral("乙工程");
    m_frame->action(QStringLiteral("acSetGCGK"))->trigger();
    // No dialog is shown, so nothing tried to apply the abandoned rename after 工程属性 renamed the
    // project.
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty())
        << m_dialogs.service().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(root->text(0), QStringLiteral("乙工程"));
    EXPECT_TRUE(child->projectFile().endsWith(QStringLiteral("/乙工程0001.qv")));
    EXPECT_EQ(subWindow()->windowTitle(), QStringLiteral("乙工程0001.qv"));
    closeProject();
}

// Closed while a node is being renamed: the window goes without taking the edit half gone.
TEST_F(FrameCommandsTest, ClosingWhileANodeIsRenamedIsSafe)
{
    TfrmChild *child = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(child, nullptr);
    shownFrame();
    QTreeWidget *tree = child->tvGCStru;
    QTreeWidgetItem *unit = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(unit).center());
    QTest::mouseClick(child->findChild<QToolButton *>(QStringLiteral("sbRename")), Qt::LeftButton);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor holds an unfinished edit when the project closes; the deferred deletions are then
    // flushed and no subwindow may remain.
    QTest::keyClicks(editor, QStringLiteral("x"));
    closeProject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_frame->mdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameCommandsTest, SettingsApplyTheAutosaveIntervalAtOnce)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    SysConfig->SetAutoSaveMinutes(5);
    // The timer interval is minutes times 60000, so 5 gives 300000 ms; 0 stops the timer instead.
    m_frame->ApplySystemConfig();
    EXPECT_EQ(child->tmSaveGC->interval(), 300000);
    EXPECT_TRUE(child->tmSaveGC->isActive());
    SysConfig->SetAutoSaveMinutes(0);
    m_frame->ApplySystemConfig();
    EXPECT_FALSE(child->tmSaveGC->isActive());
    closeProject();
}

TEST_F(FrameCommandsTest, F3RunsTheSettingsDialogAndCancelChangesNothing)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    TfrmMain &frame = shownFrame();
    const int interval = child->tmSaveGC->interval();
    QString shown;
    // A zero-delay timer runs inside the dialog's own event loop, records the dialog's name and
    // closes it without accepting.
    QTimer::singleShot(0, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            dialog->close();
        }
    });
    QTest::keyClick(&frame, Qt::Key_F3);
    EXPECT_EQ(shown, QStringLiteral("frmSetConfig"));
    // The dialog was closed, not accepted, so the autosave interval is untouched.
    EXPECT_EQ(child->tmSaveGC->interval(), interval);
    closeProject();
}

TEST_F(FrameCommandsTest, F4SetsTheColumnsOfTheFocusedGridOnly)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    TfrmMain &frame = shownFrame();
    QString shown;
    // Queued anew before each F4, because each singleShot fires only once.
    const auto closeDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                shown = dialog->objectName();
                dialog->close();
            }
        });
    };
    // The focus on the structure tree: no grid, no dialog.
    child->tvGCStru->setFocus();
    closeDialog();
    QTest::keyClick(&frame, Qt::Key_F4);
    EXPECT_TRUE(shown.isEmpty());

    // The component page is made when first shown.
    child->pgcDE->setCurrentWidget(child->tsGJK);
    // asgGJCS exists only after tsGJK has become current; with it focused, F4 opens
    // frmSetGridInfo.
    auto *grid = child->findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    closeDialog();
    QTest::keyClick(&frame, Qt::Key_F4);
    EXPECT_EQ(shown, QStringLiteral("frmSetGridInfo"));
    closeProject();
}

TEST_F(FrameCommandsTest, HelpWebSiteAndCalculatorGoThroughTheDesktop)
{
    // Tips are off so no tip window takes the focus; the web address comes from the settings.
    writeSettings(QStringLiteral("[功能设置]\n每日提示=0\n[其他设置]\n公司网址=www.example.org\n"));
    TfrmMain &frame = shownFrame();
    QList<QUrl> opened;
    QStringList started;
    // These hooks replace the desktop, and returning true reports a successful launch.
    frame.openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    frame.startProgram = [&](const QString &program) {
        started << program;
        return true;
    };

    // No help file: the user is told, nothing is opened.
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_TRUE(m_dialogs.service().shownTexts().constFirst().contains(QStringLiteral("help.html")));
    // Once help.html exists, F1 opens it as a local file URL.
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("help.html")), QByteArray("help")));
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.constFirst(), QUrl::fromLocalFile(path(QStringLiteral("help.html"))));

    frame.action(QStringLiteral("acAccessWebSite"))->trigger();
    ASSERT_EQ(opened.size(), 2);
    // The configured address has no scheme, yet it must come out as the host of the opened URL.
    EXPECT_EQ(opened.last().host(), QStringLiteral("www.example.org"));

    QTemporaryDir bin;
    const QByteArray oldPath = qgetenv("PATH");
    // PATH points at an empty temporary folder, so no calculator is found, one message is shown
    // and nothing is started.
    qputenv("PATH", bin.path().toLocal8Bit());
    m_dialogs.service().clearShown();
    QTest::keyClick(&frame, Qt::Key_F12);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "系统中没有找到计算器程序。" }));
    // An empty executable kcalc placed in PATH is found and passed to startProgram by its full
    // path; PATH is restored before the checks run.
    QFile calculator(bin.filePath(QStringLiteral("kcalc")));
    ASSERT_TRUE(calculator.open(QIODevice::WriteOnly));
    calculator.close();
    calculator.setPermissions(calculator.permissions() | QFile::ExeOwner);
    QTest::keyClick(&frame, Qt::Key_F12);
    qputenv("PATH", oldPath);
    EXPECT_EQ(started, QStringList({ bin.filePath(QStringLiteral("kcalc")) }));
}

namespace {

// Stands in for the desktop: records what QDesktopServices was asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Slot reached by name through QDesktopServices::setUrlHandler; it only records the URL.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

TEST_F(FrameCommandsTest, F1OpensTheShippedHelpFileThroughTheDesktop)
{
    // The shipped help is checked for one of its section titles before being copied into the
    // program folder.
    const QByteArray shipped = test::readAll(test::dataPath(QStringLiteral("../../data/help/help.html")));
    ASSERT_TRUE(QString::fromUtf8(shipped).contains(QStringLiteral("计算式的写法")));
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("help.html")), shipped));
    TfrmMain &frame = shownFrame();
    DesktopRecorder desktop;
    // With its own handler on the file scheme, the frame's default openUrl reaches the recorder;
    // the handler is removed right after so it affects nothing else.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QTest::keyClick(&frame, Qt::Key_F1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty())
        << m_dialogs.service().shownTexts().join(u'\n').toStdString();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.constFirst(), QUrl::fromLocalFile(path(QStringLiteral("help.html"))));
    EXPECT_EQ(test::readAll(desktop.opened.constFirst().toLocalFile()), shipped);
}

TEST_F(FrameCommandsTest, FileDialogsStartBesideTheProjectNeverInTheWorkingFolder)
{
    // Started from a checkout, the working folder is anything but the program's.
    QTemporaryDir elsewhere;
    const QString oldCurrent = QDir::currentPath();
    // The scope guard restores the working folder even when an ASSERT ends the test early.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
    const QString projects = QDir::cleanPath(path(QStringLiteral("工程文件")));

    TfrmMain &frame = shownFrame();
    // No project: the open dialog starts in the project folder.
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    TfrmChild *child = open(writeProject(QStringLiteral("甲工程0001")));
    ASSERT_NE(child, nullptr);
    frame.action(QStringLiteral("acExportGC"))->trigger();
    // The totals page, as the user brings it up with its tab.
    child->pgcMain->setCurrentWidget(child->tsTotal);
    ASSERT_NE(child->ensureTotalPage(), nullptr);
    child->ensureTotalPage()->acTotalExportToExcel->trigger();
    closeProject();

    const struct
    {
        const char *dialog;
        QString start;
    } expected[] = {
        { "open", projects },
        { "export", projects + QStringLiteral("/甲工程0001.zqv") },
        { "totals to Excel", projects },
    };
    const QList<ui::DialogService::Shown> shown = m_dialogs.service().shown();
    QList<ui::DialogService::Shown> files;
    // Keeps only file and folder dialogs, in the order shown: open, export, totals to Excel;
    // questions are skipped.
    for (const ui::DialogService::Shown &s : shown)
        if (s.kind == ui::DialogService::Kind::OpenFile || s.kind == ui::DialogService::Kind::SaveFile
            || s.kind == ui::DialogService::Kind::Folder)
            files << s;
    ASSERT_EQ(files.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].dialog);
        // Both sides go through cleanPath, so separators and dot segments do not affect the
        // comparison.
        EXPECT_EQ(QDir::cleanPath(files.at(i).start), expected[i].start);
        EXPECT_FALSE(files.at(i).start.startsWith(elsewhere.path()));
    }
}

TEST_F(FrameCommandsTest, ComponentLibraryOpensOnlyForTheExactCode)
{
    RecordingCatalogue catalogue;
    makeFrame().setCatalogueWindows(&catalogue);
    QAction *n22 = m_frame->action(QStringLiteral("N22"));
    ASSERT_TRUE(n22->isEnabled());
    // Each wrong text differs from the accepted code by case, by a missing character or by a
    // trailing space, and none of them opens the library.
    for (const char *code : { "HKMTQE5803627", "hkmtqe580362", "hkmtqe5803627 " }) {
        m_dialogs.service().enqueueText(QString::fromLatin1(code));
        n22->trigger();
    }
    // With no text queued, the prompt is cancelled; that gives four prompts in all, each with the
    // same caption and label.
    n22->trigger(); // cancelled
    EXPECT_EQ(catalogue.componentLibraryShown, 0);
    ASSERT_EQ(m_dialogs.service().shown().size(), 4);
    EXPECT_EQ(
        m_dialogs.service().shown().constFirst().caption, QStringLiteral("构件库维护验证窗口(维护人员专用)"));
    EXPECT_EQ(m_dialogs.service().shown().constFirst().text, QStringLiteral("维护密码"));

    m_dialogs.service().enqueueText(QStringLiteral("hkmtqe5803627"));
    n22->trigger();
    EXPECT_EQ(catalogue.componentLibraryShown, 1);
    EXPECT_FALSE(catalogue.updatesWhileShown);
    EXPECT_EQ(catalogue.cursorWhileShown, Qt::WaitCursor);
    // After the library call the frame's updates are back on and no override cursor is left.
    EXPECT_TRUE(m_frame->updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameCommandsTest, TextCopyTakesTheSelectedNodeOfTheProjectWindow)
{
    TfrmChild *child = open(writeProject());
    ASSERT_NE(child, nullptr);
    shownFrame();
    // With the structure tree focused, acTextCopy puts the selected node's text, the first
    // division, on the clipboard.
    child->tvGCStru->setFocus();
    QApplication::clipboard()->clear();
    m_frame->action(QStringLiteral("acTextCopy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("土石方工程"));
    closeProject();
}

TEST_F(FrameCommandsTest, F8ShowsTheOneSymbolPaletteAgainAndAgain)
{
    ASSERT_NE(open(writeProject()), nullptr);
    TfrmMain &frame = shownFrame();
    QTest::keyClick(&frame, Qt::Key_F8);
    const QWidgetList first = QApplication::topLevelWidgets();
    QWidget *palette = nullptr;
    // The palette is found among top-level widgets by its object name frmSymbol and must be
    // visible.
    for (QWidget *w : first)
        if (w->objectName() == QStringLiteral("frmSymbol") && w->isVisible())
            palette = w;
    ASSERT_NE(palette, nullptr);
    palette->hide();
    // The frame is made active again after the palette, so the second F8 reaches it.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_F8);
    EXPECT_TRUE(palette->isVisible());
    // The second F8 shows the same widget again, and only one frmSymbol exists afterwards.
    int palettes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        palettes += w->objectName() == QStringLiteral("frmSymbol") ? 1 : 0;
    EXPECT_EQ(palettes, 1);
    palette->hide();
    closeProject();
}

#include "framecommands_test.moc"
