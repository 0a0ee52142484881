/*
 * Tests opening projects that are password protected, plain, damaged or missing, through
 * OpenProjectFile and the frame's OpenGC. It also checks the loading window's progress bar and the
 * two-field prompt behind AskNewPassword. WorkspaceFixture writes the project files, and m_dialogs
 * records every message shown through the dialog service and hands out queued answers. Each prompt
 * is scripted with test::whenModal before the call that opens it, because that call blocks until
 * the prompt closes. Message lists are compared as exact strings, in order.
 */
#include "workspace/WorkspaceFixture.h"

#include "GuiTestSupport.h"

#include "model/tree/TDXGCItem.h"
#include "platform/crypto/PasswordScrambler.h"
#include "workspace/dialogs/TfrmCheckPass.h"
#include "workspace/dialogs/TfrmOpenGC.h"
#include "workspace/dialogs/TfrmSetPassword.h"
#include "workspace/sheet/QDSheet.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace jss;

namespace {

class OpenProjectTest : public test::WorkspaceFixture
{
};

// Exact texts of the two prompt messages, compared against what the dialog service records.
const QString kWrong = QStringLiteral("您输入的密码不正确,请重新输入!");
const QString kThree = QStringLiteral("您输入错误密码达到三次,将关闭!");

// Keys as a user types them; a Chinese character arrives as the text of a key event, as an
// input method delivers it.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            // ASCII goes through as ordinary key clicks; any other character is sent as a
            // Key_unknown event that carries the character as its text, which QLineEdit inserts.
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

using test::whenModal;

// Types each entry into the prompt and presses Enter, as a user would, while the prompt is
// up; an entry of "\x1b" presses the cancel button.
void typeIntoPrompt(const QStringList &entries)
{
    whenModal<TfrmCheckPass>([entries](TfrmCheckPass *dialog) {
        for (const QString &entry : entries) {
            // Stops once the prompt has closed, so entries after an accepted password or after the
            // third failure are never typed.
            if (!dialog->isVisible())
                return;
            if (entry == QLatin1String("\x1b")) {
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                return;
            }
            // Cleared first so each attempt holds only its own entry.
            dialog->edtPassWord->clear();
            typeText(dialog->edtPassWord, entry);
            QTest::keyClick(dialog->edtPassWord, Qt::Key_Return);
        }
    });
}

} // namespace

TEST_F(OpenProjectTest, PasswordAttempts)
{
    struct Case
    {
        const char *name;
        QStringList entries;
        bool opened;
        QStringList messages;
    };
    const QString right = QStringLiteral("秘密2024");
    // An empty entry is a wrong attempt; the third wrong attempt gives kThree instead of kWrong
    // and ends the open as Cancelled, so the fourth, correct entry is never used.
    const Case cases[] = {
        { "right at once", { right }, true, {} },
        { "wrong, wrong, right", { "a", "b", right }, true, { kWrong, kWrong } },
        { "empty counts as wrong", { "", right }, true, { kWrong } },
        { "three wrong", { "a", "b", "c", right }, false, { kWrong, kWrong, kThree } },
        { "cancel", { "a", "\x1b" }, false, { kWrong } },
    };
    // One protected file, holding the scrambled password, serves every case.
    const QString file = writeProject(QStringLiteral("有密码0001"), true, crypto::ScramblePassword(right));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case's message list starts empty.
        m_dialogs.service().clearShown();
        // A fresh document per case, so an empty root proves that a refused open attached nothing.
        TQNNativeXML document;
        typeIntoPrompt(c.entries);
        const Expected<TDXGCItem *> item = OpenProjectFile(file, document);
        EXPECT_EQ(item.ok(), c.opened);
        EXPECT_EQ(m_dialogs.service().shownTexts(), c.messages);
        if (c.opened) {
            EXPECT_EQ(item.value()->GCInfo().GCMC(), QStringLiteral("有密码"));
        } else {
            EXPECT_EQ(item.kind(), ErrorKind::Cancelled);
            EXPECT_EQ(document.root()->childCount(), 0);
        }
    }
}

TEST_F(OpenProjectTest, ProtectedProjectThroughTheFrameOpensOnlyWithItsPassword)
{
    const QString file = writeProject(
        QStringLiteral("有密码0001"), true, crypto::ScramblePassword(QStringLiteral("xyz123")));
    makeFrame();
    typeIntoPrompt({ "a", "b", "c" });
    EXPECT_FALSE(m_frame->OpenGC(file, 1));
    EXPECT_TRUE(m_frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(CurDXGCItem, nullptr);
    // Every project action stays disabled after the refused open.
    for (const QString &name : TfrmMain::projectActionNames())
        EXPECT_FALSE(m_frame->action(name)->isEnabled()) << name.toStdString();
    // No further message: the prompt said it all.
    EXPECT_EQ(m_dialogs.service().shownTexts().last(), kThree);

    typeIntoPrompt({ "xyz123" });
    EXPECT_TRUE(m_frame->OpenGC(file, 1));
    // The queued No is the scripted answer for a question the close may ask.
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(m_frame->CloseAllChildren());
}

TEST_F(OpenProjectTest, TheProjectWindowIsOutOfSightWhileThePasswordIsAsked)
{
    const QString file = writeProject(
        QStringLiteral("有密码0001"), true, crypto::ScramblePassword(QStringLiteral("xyz123")));
    makeFrame();
    // The frame is shown and active, so the sub-window's visibility reflects what the user would
    // see.
    ASSERT_TRUE(test::showActive(*m_frame));
    bool windowShownDuringPrompt = true;
    whenModal<TfrmCheckPass>([&](TfrmCheckPass *dialog) {
        const QList<QMdiSubWindow *> windows = m_frame->mdiArea()->subWindowList();
        // Records false when there is no sub-window yet or it is hidden, which is what the test
        // expects.
        windowShownDuringPrompt = !windows.isEmpty() && windows.constFirst()->isVisible();
        typeText(dialog->edtPassWord, QStringLiteral("xyz123"));
        QTest::keyClick(dialog->edtPassWord, Qt::Key_Return);
    });
    ASSERT_TRUE(m_frame->OpenGC(file, 1));
    EXPECT_FALSE(windowShownDuringPrompt);
    ASSERT_NE(subWindow(), nullptr);
    EXPECT_TRUE(subWindow()->isVisible());
    EXPECT_TRUE(subWindow()->isMaximized());
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(m_frame->CloseAllChildren());
}

TEST_F(OpenProjectTest, AWindowWhoseProjectNeverCameLeavesTheStoredLayoutsAlone)
{
    // The user widens a column of the sheet and closes the project; an open refused for its
    // password in between must not write the window's untouched layout over it.
    const QString plain = writeProject(QStringLiteral("明文0001"), false);
    const QString locked = writeProject(
        QStringLiteral("有密码0001"), true, crypto::ScramblePassword(QStringLiteral("xyz123")));
    TfrmChild *child = open(plain);
    ASSERT_NE(child, nullptr);
    QHeaderView *header = child->dxtlQD->header();
    // Widened by 37 pixels so the stored width differs from the default.
    const int widened = header->sectionSize(1) + 37;
    header->resizeSection(1, widened);
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(m_frame->CloseAllChildren());
    // Deferred deletes are run now, so the closed window is destroyed before the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    typeIntoPrompt({ "a", "b", "c" });
    EXPECT_FALSE(m_frame->OpenGC(locked, 1));
    // Same for any window created for the refused project.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    child = open(plain);
    ASSERT_NE(child, nullptr);
    // The width stored from the first session has survived the refused open.
    EXPECT_EQ(child->dxtlQD->header()->sectionSize(1), widened);
    m_dialogs.service().enqueue(ui::DialogService::Answer::No);
    ASSERT_TRUE(m_frame->CloseAllChildren());
}

TEST_F(OpenProjectTest, FilesThatOpenWithoutPromptOrNotAtAll)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: the sample project, plain
        bool opened;
        ErrorKind kind;
    };
    // Kind is checked only for files that fail, so the Failed given for the plain case is never
    // compared.
    const Case cases[] = {
        { "plain project while deciphering", {}, true, ErrorKind::Failed },
        { "no project item",
            test::gbk(QStringLiteral("<?xml version=\"1.0\"?><jsswj code=\"x\"><sp>2</sp></jsswj>")), false,
            ErrorKind::Damaged },
        { "malformed", QByteArray("<?xml version=\"1.0\"?><jsswj><dxgc></jsswj>"), false,
            ErrorKind::Damaged },
        { "empty file", QByteArray(), false, ErrorKind::Damaged },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.service().clearShown();
        QString file;
        // The plain case is recognised by its name prefix; every other case writes its raw bytes
        // to one bad file, and an empty QByteArray gives an empty file.
        if (QByteArray(c.name).startsWith("plain")) {
            file = writeProject(QStringLiteral("明文0001"), false);
        } else {
            file = path(QStringLiteral("工程文件/坏文件.qv"));
            ASSERT_TRUE(test::writeAll(file, c.bytes));
        }
        // Set again before each case, so every file is read with deciphering on.
        DecryptOnOpen = true;
        TQNNativeXML document;
        const Expected<TDXGCItem *> item = OpenProjectFile(file, document);
        EXPECT_EQ(item.ok(), c.opened);
        // No password prompt was shown, and nothing else either: the caller reports failures.
        EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
        if (!c.opened) {
            EXPECT_EQ(item.kind(), c.kind);
            EXPECT_FALSE(item.message().isEmpty());
            EXPECT_EQ(document.root()->childCount(), 0);
        }
    }
    TQNNativeXML document;
    // A path with no file gives ErrorKind::Io instead of Damaged.
    const Expected<TDXGCItem *> missing = OpenProjectFile(path(QStringLiteral("工程文件/没有.qv")), document);
    EXPECT_EQ(missing.kind(), ErrorKind::Io);
}

TEST_F(OpenProjectTest, ProgressBarEndsFullOnALargeProject)
{
    TQNNativeXML doc;
    sample::BuildSampleProject(doc);
    // Enough divisions to make the file large.
    TDXGCItem *project = doc.DXGCItem();
    // Appends the second unit's divisions to the first unit 200 times, so the saved file is large
    // enough to push the gauge maximum past 100000.
    for (int i = 0; i < 200; ++i)
        project->DWGCList()->GetItem(0)->GetFBList()->AppendFrom(
            project->DWGCList()->GetItem(1)->GetFBList());
    const QString file = path(QStringLiteral("工程文件/大工程0001.qv"));
    doc.SaveToFile(file, true);
    TQNNativeXML target;
    TfrmOpenGC window(file, target);
    window.show();
    const Expected<TDXGCItem *> item = window.Load(true);
    ASSERT_TRUE(item.ok());
    EXPECT_GT(window.Gauge->maximum(), 100000);
    // The gauge reaches its maximum, without stopping short.
    EXPECT_EQ(window.Gauge->value(), window.Gauge->maximum());
}

TEST_F(OpenProjectTest, NewPasswordTypedTwice)
{
    struct Case
    {
        const char *name;
        QStringList entries; // pairs typed into the two fields, Enter after each pair
        bool confirmed;
        QString stored;
        int mismatches;
    };
    const Case cases[] = {
        { "same twice", { "abc", "abc" }, true, crypto::ScramblePassword(QStringLiteral("abc")), 0 },
        { "mismatch then same", { "abc", "abd", "密码", "密码" }, true,
            crypto::ScramblePassword(QStringLiteral("密码")), 1 },
        { "both empty", { "", "" }, true, QString(), 0 },
        { "mismatch then cancel", { "abc", "ab" }, false, QStringLiteral("untouched"), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.service().clearShown();
        whenModal<TfrmSetPassword>([&c](TfrmSetPassword *dialog) {
            // Entries are consumed in pairs; an odd last entry would be ignored by i + 1 < size.
            for (int i = 0; i + 1 < c.entries.size(); i += 2) {
                dialog->edtPass->clear();
                dialog->edtRePass->clear();
                typeText(dialog->edtPass, c.entries.at(i));
                typeText(dialog->edtRePass, c.entries.at(i + 1));
                QTest::keyClick(dialog->edtRePass, Qt::Key_Return);
            }
            // If the last pair did not match the prompt is still up, so it is cancelled.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        // Sentinel: a cancelled prompt must leave it as is.
        QString stored = QStringLiteral("untouched");
        EXPECT_EQ(AskNewPassword(stored), c.confirmed);
        EXPECT_EQ(stored, c.stored);
        // Counts only the mismatch message, one per pair that differed.
        EXPECT_EQ(
            m_dialogs.service().shownTexts().count(QStringLiteral("密码不一致,请重新输入!")), c.mismatches);
    }
}
