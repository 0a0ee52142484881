/*
 * Checks the dialog service in scripted mode, where queued answers stand in for the user and each
 * dialog asked for is recorded in shown(), and once against a real message box. It also checks the
 * error boundary that turns an exception from a slot or an event into a notice, and the
 * file-filter rules that the file dialogs keep. Each test that must not block makes a
 * ScriptedDialogs first and reads its records afterwards.
 */
#include "ScriptedDialogs.h"
#include "platform/base/Error.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using jss::ui::DialogService;
using Answer = jss::ui::DialogService::Answer;
using Kind = jss::ui::DialogService::Kind;

TEST(DialogService, ScriptedAnswersAreTakenInOrderAndRecorded)
{
    jss::test::ScriptedDialogs script;
    DialogService &s = script.service();
    // Six answers are queued for the six calls below that take one, and are used in the order
    // queued; pendingAnswers reaches 0 once all are taken.
    s.enqueue(Answer::Yes);
    s.enqueue(Answer::No);
    s.enqueue(Answer::Cancel);
    s.enqueueText(QStringLiteral("分部一"));
    s.enqueuePath(QStringLiteral("/tmp/工程.qv"));
    s.enqueuePath(QStringLiteral("/tmp/out"));

    s.information(nullptr, QStringLiteral("先提示")); // takes no answer
    EXPECT_EQ(s.question(nullptr, QStringLiteral("是否确定删除当前项目?")), Answer::Yes);
    EXPECT_EQ(s.question(nullptr, QStringLiteral("第二问")), Answer::No);
    EXPECT_EQ(s.questionYesNoCancel(nullptr, QStringLiteral("保存吗?")), Answer::Cancel);
    QString value = QStringLiteral("旧");
    EXPECT_TRUE(s.input(QStringLiteral("新建分部"), QStringLiteral("名称"), value));
    EXPECT_EQ(value, QStringLiteral("分部一"));
    EXPECT_EQ(s.openFileName(nullptr, QStringLiteral("打开"), QStringLiteral("/tmp"), QStringLiteral("*.qv")),
        QStringLiteral("/tmp/工程.qv"));
    EXPECT_EQ(
        s.folder(nullptr, QStringLiteral("选择文件夹"), QStringLiteral("/")), QStringLiteral("/tmp/out"));
    s.information(nullptr, QStringLiteral("完成"));
    EXPECT_EQ(s.pendingAnswers(), 0);

    // Eight records: two information notices plus the six prompts. mid(1) drops the first notice,
    // so shown[i] lines up with the i-th answering call.
    ASSERT_EQ(s.shown().size(), 8);
    EXPECT_EQ(s.shown()[0].kind, Kind::Information);
    const auto shown = s.shown().mid(1);
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0].kind, Kind::Question);
    // No caption was passed to question, yet the record carries 提示.
    EXPECT_EQ(shown[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(shown[0].text, QStringLiteral("是否确定删除当前项目?"));
    EXPECT_EQ(shown[2].kind, Kind::QuestionCancel);
    EXPECT_EQ(shown[3].kind, Kind::Input);
    EXPECT_EQ(shown[3].caption, QStringLiteral("新建分部"));
    // initial holds the value from before the call, 旧, not the scripted answer.
    EXPECT_EQ(shown[3].initial, QStringLiteral("旧"));
    EXPECT_EQ(shown[4].kind, Kind::OpenFile);
    // For a file dialog, the record's text field holds the filter.
    EXPECT_EQ(shown[4].text, QStringLiteral("*.qv"));
    EXPECT_EQ(shown[6].kind, Kind::Information);
    EXPECT_EQ(shown[6].caption, QStringLiteral("提示"));
}

TEST(DialogService, MissingAnswersRefuseInsteadOfBlocking)
{
    jss::test::ScriptedDialogs script;
    DialogService &s = script.service();
    // With the queue empty, each prompt returns its refusing answer: No for yes/no, Cancel when
    // Cancel is offered, false for input with value untouched, and an empty path for a file.
    EXPECT_EQ(s.question(nullptr, QStringLiteral("q")), Answer::No);
    EXPECT_EQ(s.questionYesNoCancel(nullptr, QStringLiteral("q")), Answer::Cancel);
    QString value = QStringLiteral("keep");
    EXPECT_FALSE(s.input(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("keep"));
    EXPECT_TRUE(s.saveFileName(nullptr, QStringLiteral("c"), {}, {}).isEmpty());
    // A Cancel queued for a prompt cancels it.
    s.enqueue(Answer::Cancel);
    EXPECT_FALSE(s.input(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("keep"));
}

TEST(DialogService, RealMessageBoxIsAnsweredByKeyboard)
{
    // The shared instance is unscripted here, so a real modal box opens and questionYesNoCancel
    // runs its event loop.
    DialogService &s = DialogService::instance();
    ASSERT_FALSE(s.isScripted());
    // The instance outlives this test, so its records are cleared before and after.
    s.clearShown();
    Answer answer = Answer::Ok;
    // The zero-delay timer fires only once the modal box's loop is running, so the lambda finds
    // the box as the active modal widget; the Escape it presses is expected to give Cancel.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    answer = s.questionYesNoCancel(nullptr, QStringLiteral("真的吗?"));
    EXPECT_EQ(answer, Answer::Cancel);
    ASSERT_EQ(s.shown().size(), 1);
    s.clearShown();
}

namespace {

// kind 0 throws the program's own Error with Chinese text; any other kind throws a standard
// exception with English text.
struct Thrower
{
    int kind;
    void operator()() const
    {
        if (kind == 0)
            throw jss::Error(QStringLiteral("数据库文件已损坏"));
        throw std::runtime_error("plain failure");
    }
};

} // namespace

TEST(ErrorBoundary, ExceptionInSlotIsShownAndWindowStaysOpen)
{
    struct Case
    {
        int kind;
        QString message;
    };
    // A library's bare English is said in Chinese, its text kept as detail.
    const Case cases[] = { { 0, QStringLiteral("数据库文件已损坏") },
        { 1, QStringLiteral("操作没有完成，请检查后再试。\n详细信息：plain failure") } };
    // Each case gets its own ScriptedDialogs and window, so the record counts start from zero.
    for (const Case &c : cases) {
        jss::test::ScriptedDialogs script;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("执行"), &window);
        layout->addWidget(button);
        // guarded wraps the throwing functor, so the exception ends at the slot as one notice and
        // the window stays open.
        QObject::connect(button, &QPushButton::clicked, &window, jss::ui::guarded(Thrower { c.kind }));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(button, Qt::LeftButton);

        ASSERT_EQ(script.service().shown().size(), 1);
        EXPECT_EQ(script.service().shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(script.service().shown()[0].text, c.message);
        EXPECT_TRUE(window.isVisible());
        // The window still answers afterwards.
        QTest::mouseClick(button, Qt::LeftButton);
        // A second click gives a second notice: each throw is reported, not only the first.
        EXPECT_EQ(script.service().shown().size(), 2);
    }
}

TEST(ErrorBoundary, GuardedSlotPassesArguments)
{
    int got = 0;
    auto slot = jss::ui::guarded([&](int v) { got = v; });
    slot(7);
    EXPECT_EQ(got, 7);
    // runGuarded returns true when the callable returns normally and false after a throw. Even a
    // thrown int, which belongs to no exception class, gives one notice.
    EXPECT_TRUE(jss::ui::runGuarded([] {}));
    jss::test::ScriptedDialogs script;
    EXPECT_FALSE(jss::ui::runGuarded([] { throw 42; }));
    EXPECT_EQ(script.service().shown().size(), 1);
}

TEST(ErrorBoundary, EventDeliveryThatThrowsIsShownAndCountsAsUnhandled)
{
    jss::test::ScriptedDialogs script;
    // deliverGuarded passes the callable's bool through, and a throw counts as false, that is, as
    // an event not handled.
    EXPECT_TRUE(jss::ui::deliverGuarded([] { return true; }));
    EXPECT_FALSE(
        jss::ui::deliverGuarded([]() -> bool { throw jss::Error(QStringLiteral("无法打开数据库")); }));
    ASSERT_EQ(script.service().shown().size(), 1);
    EXPECT_EQ(script.service().shown()[0].text, QStringLiteral("无法打开数据库"));
}

// A filter written for Windows ("描述(*.wmf)|*.wmf") lists no file in Qt's dialogs: it is
// refused before a dialog shows, so every file dialog a test drives checks its filter.
TEST(DialogService, FiltersAreReadAsQtReadsThemAndTheWindowsFormIsRefused)
{
    const struct
    {
        const char *filter;
        bool valid;
        const char *file; // listed by the first entry when valid
    } cases[] = {
        { "Windows图元文件(*.wmf)", true, "图.WMF" },
        { "翎川计算式导入格式(*.zqv);;所有文件(*.*) (*)", true, "a.zqv" },
        { "翎川计算式工程格式(*qv) (*.qv)", true, "综合楼0001.qv" },
        { "*.qv *.zqv", true, "x.zqv" },
        { "", true, nullptr },
        { "Windows图元文件(*.wmf)|*.wmf", false, nullptr },
        { "翎川计算式导入格式(*.zqv)|*.zqv|所有文件(*.*)|*.*", false, nullptr },
        { "工程文件()", false, nullptr },
    };
    jss::test::ScriptedDialogs script;
    DialogService &s = script.service();
    for (const auto &c : cases) {
        const QString filter = QString::fromUtf8(c.filter);
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(jss::ui::isNameFilterList(filter), c.valid);
        if (c.file) {
            EXPECT_TRUE(jss::ui::nameFilterAccepts(filter, QString::fromUtf8(c.file)));
            EXPECT_FALSE(jss::ui::nameFilterAccepts(filter, QStringLiteral("readme")));
        }
        s.clearShown();
        // One path is queued before each case; with a valid filter, openFileName takes it.
        s.enqueuePath(QStringLiteral("/tmp/a"));
        if (c.valid) {
            EXPECT_EQ(s.openFileName(nullptr, {}, {}, filter), QStringLiteral("/tmp/a"));
            continue;
        }
        // All three file dialogs are tried with the refused filter, and each is expected to throw
        // Error.
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_THROW(
                {
                    if (kind == 0)
                        (void)s.openFileName(nullptr, {}, {}, filter);
                    else if (kind == 1)
                        (void)s.saveFileName(nullptr, {}, {}, filter);
                    else
                        (void)s.openFileNames(nullptr, {}, {}, filter);
                },
                jss::Error);
        }
        // Nothing was shown and the answer waits for a dialog that can list files.
        EXPECT_TRUE(s.shown().isEmpty());
        // The throw comes before the answer is taken, so the queued path is still there;
        // clearQueue empties it for the next case.
        EXPECT_EQ(s.pendingAnswers(), 1);
        s.clearQueue();
    }
    // Patterns from every entry are joined in order, with one entry's several patterns kept apart.
    EXPECT_EQ(jss::ui::nameFilterPatterns(QStringLiteral("甲(*.a *.b);;乙(*.c)")),
        (QStringList { "*.a", "*.b", "*.c" }));
}

// Every file dialog of the program takes its filter from one table; each lists its files.
TEST(DialogService, EveryFilterOfTheProgramListsItsFiles)
{
    namespace f = jss::ui::filters;
    const struct
    {
        QString filter;
        QStringList listed; // by the first entry
        QStringList others; // by a later entry
    } cases[] = {
        { f::projectFile(), { "综合楼0001.qv" }, {} },
        { f::projectFileToOpen(), { "综合楼0001.qv" }, {} },
        { f::projectExport(), { "a.zqv", "a.qv" }, { "readme" } },
        { f::projectArchive(), { "综合楼0001.zqv" }, { "readme", "b.qv" } },
        { f::projectImport(), { "a.zqv" }, { "b.qv", "readme" } },
        { f::metafile(), { "图.wmf", "B.WMF" }, {} },
        { f::pdf(), { "报表.pdf" }, {} },
        { f::workbook(), { "汇总.xlsx" }, {} },
        { f::workbookOrAny(), { "汇总.xlsx" }, { "readme" } },
        { f::reportTemplate(), { "模板.rmf" }, { "readme" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_TRUE(jss::ui::isNameFilterList(c.filter));
        for (const QString &file : c.listed)
            EXPECT_TRUE(jss::ui::nameFilterAccepts(c.filter, file)) << file.toStdString();
        // Splitting on ;; counts the entries, which bounds the entry index passed as
        // nameFilterAccepts' third argument. e starts at 1 because the others must be listed by a
        // later entry: for projectArchive, readme and b.qv.
        const int entries = int(c.filter.split(QStringLiteral(";;")).size());
        for (const QString &file : c.others) {
            bool listed = false;
            for (int e = 1; e < entries; ++e)
                listed = listed || jss::ui::nameFilterAccepts(c.filter, file, e);
            EXPECT_TRUE(listed) << file.toStdString();
        }
    }
}

TEST(DialogService, SeveralFilesAreChosenAtOnce)
{
    jss::test::ScriptedDialogs script;
    DialogService &s = script.service();
    // enqueuePaths queues one answer holding two paths, taken whole by the first openFileNames;
    // the single path queued after it comes back as a one-element list.
    s.enqueuePaths({ QStringLiteral("/tmp/甲.zqv"), QStringLiteral("/tmp/乙.qv") });
    s.enqueuePath(QStringLiteral("/tmp/丙.zqv"));
    EXPECT_EQ(s.openFileNames(nullptr, QStringLiteral("导入"), {}, QStringLiteral("*.zqv")),
        (QStringList { "/tmp/甲.zqv", "/tmp/乙.qv" }));
    EXPECT_EQ(s.openFileNames(nullptr, {}, {}, {}), QStringList { "/tmp/丙.zqv" });
    // Cancelled: nothing queued, or an answer that is no path.
    EXPECT_TRUE(s.openFileNames(nullptr, {}, {}, {}).isEmpty());
    // A Cancel in place of a path cancels the dialog, just as an empty queue does.
    s.enqueue(Answer::Cancel);
    EXPECT_TRUE(s.openFileNames(nullptr, {}, {}, {}).isEmpty());
    // All four calls are recorded, the cancelled ones too.
    ASSERT_EQ(s.shown().size(), 4);
    EXPECT_EQ(s.shown()[0].kind, Kind::OpenFiles);
    EXPECT_EQ(s.shown()[0].caption, QStringLiteral("导入"));
    EXPECT_EQ(s.shown()[0].text, QStringLiteral("*.zqv"));
}
