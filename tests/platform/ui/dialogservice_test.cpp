#include "ScriptedDialogs.h"
#include "platform/base/Error.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"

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

    ASSERT_EQ(s.shown().size(), 8);
    EXPECT_EQ(s.shown()[0].kind, Kind::Information);
    const auto shown = s.shown().mid(1);
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0].kind, Kind::Question);
    EXPECT_EQ(shown[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(shown[0].text, QStringLiteral("是否确定删除当前项目?"));
    EXPECT_EQ(shown[2].kind, Kind::QuestionCancel);
    EXPECT_EQ(shown[3].kind, Kind::Input);
    EXPECT_EQ(shown[3].caption, QStringLiteral("新建分部"));
    EXPECT_EQ(shown[3].initial, QStringLiteral("旧"));
    EXPECT_EQ(shown[4].kind, Kind::OpenFile);
    EXPECT_EQ(shown[4].text, QStringLiteral("*.qv"));
    EXPECT_EQ(shown[6].kind, Kind::Information);
    EXPECT_EQ(shown[6].caption, QStringLiteral("提示"));
}

TEST(DialogService, MissingAnswersRefuseInsteadOfBlocking)
{
    jss::test::ScriptedDialogs script;
    DialogService &s = script.service();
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
    DialogService &s = DialogService::instance();
    ASSERT_FALSE(s.isScripted());
    s.clearShown();
    Answer answer = Answer::Ok;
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
    for (const Case &c : cases) {
        jss::test::ScriptedDialogs script;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("执行"), &window);
        layout->addWidget(button);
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
        EXPECT_EQ(script.service().shown().size(), 2);
    }
}

TEST(ErrorBoundary, GuardedSlotPassesArguments)
{
    int got = 0;
    auto slot = jss::ui::guarded([&](int v) { got = v; });
    slot(7);
    EXPECT_EQ(got, 7);
    EXPECT_TRUE(jss::ui::runGuarded([] {}));
    jss::test::ScriptedDialogs script;
    EXPECT_FALSE(jss::ui::runGuarded([] { throw 42; }));
    EXPECT_EQ(script.service().shown().size(), 1);
}

TEST(ErrorBoundary, EventDeliveryThatThrowsIsShownAndCountsAsUnhandled)
{
    jss::test::ScriptedDialogs script;
    EXPECT_TRUE(jss::ui::deliverGuarded([] { return true; }));
    EXPECT_FALSE(
        jss::ui::deliverGuarded([]() -> bool { throw jss::Error(QStringLiteral("无法打开数据库")); }));
    ASSERT_EQ(script.service().shown().size(), 1);
    EXPECT_EQ(script.service().shown()[0].text, QStringLiteral("无法打开数据库"));
}
