/*
 * Tests the program's start-up: the single-instance lock against a forked holder, StartProgram
 * refusing a second start, and the splash giving way to the frame. They also cover Qt's standard
 * texts in Chinese, a first start's tip and project manager, settings that cannot be written, and
 * ShowOrCreateForm reusing a window. StartUpTest points the program folder at a temporary folder
 * whose settings turn the daily tip off, gives each run its own lock file, and resets the global
 * document and folder afterwards. Each test's run callback gets the shown frame, and its return
 * value becomes StartProgram's result.
 */
#include "FileSizeLimit.h"
#include "ReadOnlyFolder.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "SingleInstance.h"
#include "StartUp.h"

#include "catalogue/CatalogueWindowsImpl.h"

#include "model/file/TQNNativeXML.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "workspace/dialogs/TfrmSplash.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace jss;

TEST(SingleInstance, SecondLockIsRefusedAndAKilledHolderLeavesNoStaleLock)
{
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(QStringLiteral("jss.lock"));
    // The pipe makes the parent wait until the child reports that it holds the lock; without it
    // the parent's own acquire could come first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The forked child writes '1' if it got the lock and '0' if not, then sleeps until it is
    // killed.
    if (child == 0) {
        // The other copy of the program: holds the lock until it is killed.
        auto lock = SingleInstanceLock::acquire(lockFile);
        const char ok = lock ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');
    const auto second = SingleInstanceLock::acquire(lockFile);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.kind(), ErrorKind::Busy);
    EXPECT_EQ(second.message(), QStringLiteral("程序已加载！"));

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    const auto afterCrash = SingleInstanceLock::acquire(lockFile);
    EXPECT_TRUE(afterCrash.ok()) << afterCrash.message().toStdString();
}

namespace {

class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        fs::setProgramFolder(m_dir.path());
        ASSERT_TRUE(test::writeAll(m_dir.filePath(QStringLiteral("系统设置.ini")),
            test::gbk(QStringLiteral("[功能设置]\n每日提示=0\n"))));
        m_options.lockFile = m_dir.filePath(QStringLiteral("jss.lock"));
    }
    void TearDown() override
    {
        // The global document is dropped so no project from one test reaches the next.
        GCDocument.reset();
        fs::setProgramFolder(QString());
    }
    test::ScriptedDialogs m_dialogs;
    QTemporaryDir m_dir;
    StartOptions m_options;
};

} // namespace

TEST_F(StartUpTest, SecondStartSaysSoAndCreatesNothing)
{
    // The test itself holds the lock, standing in for a copy of the program that is already
    // running.
    auto first = SingleInstanceLock::acquire(m_options.lockFile);
    ASSERT_TRUE(first.ok());
    bool ran = false;
    m_options.run = [&](TfrmMain &) {
        ran = true;
        return 0;
    };
    // A refused start returns 1 without calling run, shows only the already-loaded message,
    // creates no data module and leaves the settings file byte for byte as written.
    EXPECT_EQ(StartProgram(m_options), 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("程序已加载！") });
    EXPECT_EQ(DM, nullptr);
    // No settings were read or written.
    EXPECT_EQ(test::readAll(m_dir.filePath(QStringLiteral("系统设置.ini"))),
        test::gbk(QStringLiteral("[功能设置]\n每日提示=0\n")));
}

TEST_F(StartUpTest, SplashWaitsForItsTimerThenTheFrameRuns)
{
    bool splashGone = false;
    bool dataModule = false;
    m_options.run = [&](TfrmMain &frame) {
        splashGone = true;
        // The splash must already be hidden when run is called, and the data module and frmMain
        // must exist only for the length of the run.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSplash *>(w) && w->isVisible())
                splashGone = false;
        dataModule = DM != nullptr;
        EXPECT_EQ(frmMain, &frame);
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("翎川工程量计算式"));
        return 7;
    };
    EXPECT_EQ(StartProgram(m_options), 7);
    EXPECT_TRUE(splashGone);
    EXPECT_TRUE(dataModule);
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(DM, nullptr);
    // The lock went with the run.
    EXPECT_TRUE(SingleInstanceLock::acquire(m_options.lockFile).ok());
}

TEST_F(StartUpTest, QtsOwnButtonsAndDialogsSpeakChinese)
{
    // Each standard button is paired with the Chinese word its text must contain; contains leaves
    // room for any text around the word.
    const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } buttons[] = {
        { QMessageBox::Yes, "是" },
        { QMessageBox::No, "否" },
        { QMessageBox::Cancel, "取消" },
        { QMessageBox::Ok, "确定" },
    };
    QStringList seen;
    QStringList fileDialogLabels;
    m_options.run = [&](TfrmMain &frame) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否退出系统?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok, &frame);
        box.show();
        for (const auto &b : buttons)
            seen << box.button(b.button)->text();
        QFileDialog open(&frame, QStringLiteral("打开"), m_dir.path());
        // The non-native dialog is built from Qt widgets, so its QLabels exist to be read.
        open.setOption(QFileDialog::DontUseNativeDialog);
        open.show();
        for (const QLabel *label : open.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                fileDialogLabels << label->text();
        return 0;
    };
    EXPECT_EQ(StartProgram(m_options), 0);
    ASSERT_EQ(seen.size(), static_cast<qsizetype>(std::size(buttons)));
    for (qsizetype i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen.at(i).contains(QString::fromUtf8(buttons[i].text))) << seen.at(i).toStdString();
    // "Look in:", "File name:", "Files of type:" as a Chinese user reads them.
    ASSERT_FALSE(fileDialogLabels.isEmpty());
    for (const QString &label : fileDialogLabels)
        EXPECT_TRUE(isChineseText(label)) << label.toStdString();
}

// A new user's first start over the shipped settings and tips: the tip of the day, then, once
// it is closed, the project manager with its button to create a project, all in Chinese.
TEST_F(StartUpTest, AFirstStartShowsTheTipThenTheManagerOfferingANewProject)
{
    // The shipped settings and tips are re-encoded with test::gbk, as every other settings file in
    // these tests is written.
    const QString shipped = test::dataPath(QStringLiteral("../../data/"));
    for (const char *name : { "系统设置.ini", "每日提示.txt" })
        ASSERT_TRUE(test::writeAll(m_dir.filePath(QString::fromUtf8(name)),
            test::gbk(QString::fromUtf8(
                test::readAll(shipped + QStringLiteral("text/") + QString::fromUtf8(name))))));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Data")));
    // The manager's catalogue database is built from the shipped schema, so the manager can open.
    test::runSql(m_dir.filePath(QStringLiteral("Data/Manage.mdb")),
        test::readAll(shipped + QStringLiteral("sql/manage.sql")));
    CatalogueWindowsImpl catalogue;
    m_options.catalogue = &catalogue;

    QString tipText;
    QStringList managerButtons;
    bool newEnabled = false;
    m_options.run = [&](TfrmMain &) {
        // Each modal runs its own event loop, so a timer handles whichever one is active: the
        // tip's text is recorded and the tip closed, then the manager's visible buttons and the
        // state of its New button are recorded and the manager closed.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal->objectName() == QStringLiteral("frmHintEveryDay")) {
                tipText = modal->findChild<QPlainTextEdit *>(QStringLiteral("memHint"))->toPlainText();
                QTest::mouseClick(
                    modal->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
            } else if (modal->objectName() == QStringLiteral("frmManage")) {
                for (const QPushButton *b : modal->findChildren<QPushButton *>())
                    if (b->isVisible())
                        managerButtons << b->text();
                const QPushButton *create = modal->findChild<QPushButton *>(QStringLiteral("bbtnNew"));
                newEnabled = create && create->isVisible() && create->isEnabled();
                QTest::mouseClick(
                    modal->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
            }
        });
        poll.start(20);
        // Run ends once the manager has been seen, or after 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !managerButtons.isEmpty(); }, 10000));
        return 0;
    };
    EXPECT_EQ(StartProgram(m_options), 0);
    EXPECT_FALSE(tipText.isEmpty());
    EXPECT_TRUE(managerButtons.contains(QStringLiteral("新建(&N)")))
        << managerButtons.join(u' ').toStdString();
    EXPECT_TRUE(newEnabled);
    for (const QString &text : managerButtons)
        EXPECT_TRUE(isChineseText(text)) << text.toStdString();
}

// A program folder whose settings cannot be written, on a full disk or read-only: the date of
// the daily clean-up is written at every start, and the start goes on with the frame on the
// screen; the user is told once why the settings are not kept, however often they change.
TEST_F(StartUpTest, SettingsThatCannotBeWrittenStopNoStartAndAreSaidOnce)
{
    const struct
    {
        const char *kind;
        const char *reason;
    } cases[] = { { "full disk", "文件太大" }, { "read-only program folder", "没有访问权限" } };
    // Longer than the limit below: no new settings file can be written whole.
    const QByteArray settings
        = test::gbk(QStringLiteral("[功能设置]\n每日提示=0\n[其他设置]\n公司网址=http://example.com/\n"));
    QTemporaryDir lockDir;
    // The lock lives outside the program folder, so it can still be created when that folder is
    // read-only.
    m_options.lockFile = lockDir.filePath(QStringLiteral("jss.lock"));
    // A program folder that lacks nothing else: the settings are all there is to say.
    const QString shipped = test::dataPath(QStringLiteral("../../data/sql/"));
    // The catalogue, the bill library and the unit list are present, so the settings message is
    // the only one expected.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Data")));
    test::runSql(m_dir.filePath(QStringLiteral("Data/Manage.mdb")),
        test::readAll(shipped + QStringLiteral("manage.sql")));
    test::runSql(m_dir.filePath(QStringLiteral("Data/清单库.mdb")),
        test::readAll(shipped + QStringLiteral("qdk_schema.sql")));
    ASSERT_TRUE(
        test::writeAll(m_dir.filePath(QStringLiteral("单位.txt")), test::gbk(QStringLiteral("m\nm2\n"))));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString file = m_dir.filePath(QStringLiteral("系统设置.ini"));
        // The file is written again for each case, and the shown texts are cleared, so each case
        // starts from the same content and counts only its own messages.
        ASSERT_TRUE(test::writeAll(file, settings));
        m_dialogs.service().clearShown();
        bool shown = false;
        bool changeKept = false;
        m_options.run = [&](TfrmMain &frame) {
            shown = frame.isVisible();
            // The message may come after the frame is shown, so this waits up to 5 seconds for it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.service().shownTexts().isEmpty(); }, 5000));
            // A later change takes effect for this run and is said no more.
            SysConfig->SetAutoSaveMinutes(9);
            changeKept = SysConfig->GetAutoSaveMinutes() == 9;
            // The pause leaves room for any later save attempt; the count check below fails if it
            // shows a second message.
            QTest::qWait(300);
            return 0;
        };
        int code = -1;
        {
            // The size limit or read-only state lasts only for StartProgram; it is lifted before
            // the checks read the folder.
            std::optional<test::FileSizeLimit> full;
            std::optional<test::ReadOnlyFolder> readOnly;
            if (QByteArray(c.kind) == "full disk")
                full.emplace(settings.size() / 2);
            else
                readOnly.emplace(m_dir.path());
            code = StartProgram(m_options);
        }
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(changeKept);
        const QStringList texts = m_dialogs.service().shownTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts.first().startsWith(QStringLiteral("设置无法保存。")))
            << texts.first().toStdString();
        EXPECT_TRUE(texts.first().contains(QDir::toNativeSeparators(file))) << texts.first().toStdString();
        EXPECT_TRUE(texts.first().contains(QString::fromUtf8(c.reason))) << texts.first().toStdString();
        EXPECT_EQ(test::readAll(file), settings);
        // Hidden files are listed too, so a temporary file left behind by a failed save fails the
        // comparison.
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, (QStringList { QStringLiteral("单位.txt"), QStringLiteral("系统设置.ini") }));
    }
}

namespace {
// A QObject type of its own, with its meta-object from the moc include at the end of the file.
class OneOfAKind : public QDialog
{
    Q_OBJECT
};
} // namespace

TEST(ShowOrCreateForm, RestoresTheOpenWindowInsteadOfMakingASecond)
{
    int made = 0;
    const std::function<OneOfAKind *()> make = [&made] {
        ++made;
        auto *w = new OneOfAKind;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    };
    OneOfAKind *first = ShowOrCreateForm<OneOfAKind>(make);
    ASSERT_NE(first, nullptr);
    // Minimizing the window makes the second call have to restore it.
    first->showMinimized();
    OneOfAKind *again = ShowOrCreateForm<OneOfAKind>(make);
    EXPECT_EQ(again, first);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(first->isMinimized());
    // The dialog is never closed, so WA_DeleteOnClose never fires and it is deleted here.
    delete first;
}

#include "startup_test.moc"
