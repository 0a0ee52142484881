/*
 * Checks InputPromptDialog, the modal prompt behind InputBox and InputQuery: masking for one exact
 * caption, geometry built from dialog units, a 255-character limit, and the values both functions
 * return on Return or Escape. Real prompts are answered from a zero-delay timer that finds the
 * dialog as the active modal widget. One test drives InputBox through a scripted dialog service
 * instead.
 */
#include "ScriptedDialogs.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/InputPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using jss::ui::InputPromptDialog;

TEST(InputPrompt, MasksExactlyForTheMaintenanceCaption)
{
    // The near misses, one missing the suffix and one with a trailing space, must not mask: only
    // the whole caption matches.
    const QString captions[] = { InputPromptDialog::maskedCaption(), QStringLiteral("构件库维护验证窗口"),
        QStringLiteral("新建分部"), QStringLiteral("构件库维护验证窗口(维护人员专用) ") };
    for (const QString &caption : captions) {
        const bool masked = caption == InputPromptDialog::maskedCaption();
        InputPromptDialog dialog(caption, QStringLiteral("请输入:"), QString());
        dialog.show();
        QTest::keyClicks(dialog.edit(), QStringLiteral("abc123"));
        EXPECT_EQ(dialog.text(), QStringLiteral("abc123")) << caption.toStdString();
        EXPECT_EQ(dialog.isMasked(), masked) << caption.toStdString();
        EXPECT_EQ(dialog.edit()->echoMode() == QLineEdit::Password, masked) << caption.toStdString();
        // Six typed characters show as six mask characters.
        EXPECT_EQ(dialog.edit()->displayText() == QStringLiteral("******"), masked) << caption.toStdString();
    }
}

TEST(InputPrompt, LayoutFollowsDialogUnits)
{
    const QString longPrompt
        = QString(60, QChar(u'长')) + QStringLiteral(" 提示文字很长需要换行 ") + QString(60, QChar(u'字'));
    InputPromptDialog plain(QStringLiteral("新建分部"), longPrompt, QString());
    InputPromptDialog masked(InputPromptDialog::maskedCaption(), longPrompt, QString());
    InputPromptDialog shortPrompt(QStringLiteral("新建分部"), QStringLiteral("名称"), QString());
    for (InputPromptDialog *d : { &plain, &masked, &shortPrompt }) {
        const int x = d->unitX();
        // Horizontal sizes are in quarters of unitX and vertical ones in eighths of unitY. With
        // unitX 8, the dialog is 180*8/4 = 360 pixels wide and the edit starts at 16.
        EXPECT_EQ(d->width(), 180 * x / 4);
        EXPECT_EQ(d->edit()->x(), 8 * x / 4);
        EXPECT_EQ(d->edit()->width(), 164 * x / 4);
        EXPECT_LE(d->promptLabel()->width(), 164 * x / 4);
        // bottom()+1 is the first pixel below the label, so the edit sits 5 pixels under it; the
        // buttons sit 15 under the edit, and the dialog ends 13 under them.
        EXPECT_EQ(d->edit()->y(), d->promptLabel()->geometry().bottom() + 1 + 5);
        const int y = d->unitY();
        EXPECT_EQ(d->promptLabel()->pos(), QPoint(8 * x / 4, 8 * y / 8));
        for (QPushButton *b : { d->okButton(), d->cancelButton() })
            EXPECT_EQ(b->size(), QSize(50 * x / 4, 14 * y / 8));
        // Chinese like every other button of the program, and whole within their size.
        EXPECT_EQ(d->okButton()->text(), QStringLiteral("确定"));
        EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("取消"));
        for (QPushButton *b : { d->okButton(), d->cancelButton() })
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 4);
        EXPECT_TRUE(d->okButton()->isDefault());
        EXPECT_EQ(d->okButton()->x(), 38 * x / 4);
        EXPECT_EQ(d->cancelButton()->x(), 92 * x / 4);
        EXPECT_EQ(d->okButton()->y(), d->edit()->geometry().bottom() + 1 + 15);
        EXPECT_EQ(d->height(), d->okButton()->geometry().bottom() + 1 + 13);
    }
    // The plain prompt wraps and pushes the edit line down; the masked one keeps its box.
    EXPECT_GT(plain.promptLabel()->height(), masked.promptLabel()->height());
    // The masked prompt's label keeps the full width of 164 units.
    EXPECT_EQ(masked.promptLabel()->width(), 164 * masked.unitX() / 4);
    // A short prompt's label shrinks to its text instead of filling the width.
    EXPECT_LT(shortPrompt.promptLabel()->width(), 164 * shortPrompt.unitX() / 4);
}

TEST(InputPrompt, AtMost255CharactersCanBeTyped)
{
    InputPromptDialog dialog(QStringLiteral("c"), QStringLiteral("p"), QString());
    dialog.show();
    // 300 keys are typed and 255 kept: the edit stops taking characters at its limit.
    QTest::keyClicks(dialog.edit(), QString(300, QLatin1Char('x')));
    EXPECT_EQ(dialog.text().size(), 255);
}

namespace {

// Drives the modal prompt that InputBox opens: types, then presses the given key.
void answerNextPrompt(const QString &typed, Qt::Key key, QString *displayed = nullptr)
{
    // The timer fires once the prompt's modal loop runs, so the call that opens the prompt must
    // follow answerNextPrompt. displayed must point to a variable that stays alive until the
    // prompt closes.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<InputPromptDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!typed.isEmpty())
            QTest::keyClicks(dialog->edit(), typed);
        if (displayed)
            *displayed = dialog->edit()->displayText();
        QTest::keyClick(dialog->edit(), key);
    });
}

} // namespace

TEST(InputPrompt, InputBoxReturnsTypedTextOrDefault)
{
    // The initial text is selected, so typing replaces it.
    QString displayed;
    answerNextPrompt(QStringLiteral("s3cret"), Qt::Key_Return, &displayed);
    EXPECT_EQ(
        jss::InputBox(InputPromptDialog::maskedCaption(), QStringLiteral("请输入密码"), QStringLiteral("x")),
        QStringLiteral("s3cret"));
    // The password is masked while typed: six characters show as six asterisks.
    EXPECT_EQ(displayed, QStringLiteral("******"));

    // Escape discards what was typed, and InputBox gives back its default.
    answerNextPrompt(QStringLiteral("typed"), Qt::Key_Escape);
    EXPECT_EQ(jss::InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("Default string")),
        QStringLiteral("Default string"));

    QString value = QStringLiteral("原值");
    answerNextPrompt(QString(), Qt::Key_Escape);
    // InputQuery returns false on Escape and leaves value as it was.
    EXPECT_FALSE(jss::InputQuery(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("原值"));
}

TEST(InputPrompt, ScriptedThroughTheDialogService)
{
    jss::test::ScriptedDialogs script;
    // With a script, the queued text is the answer and no real dialog waits; the record keeps the
    // masked caption and the prompt as text.
    script.service().enqueueText(QStringLiteral("1234"));
    EXPECT_EQ(jss::InputBox(InputPromptDialog::maskedCaption(), QStringLiteral("请输入"), QString()),
        QStringLiteral("1234"));
    ASSERT_EQ(script.service().shown().size(), 1);
    EXPECT_EQ(script.service().shown()[0].caption, InputPromptDialog::maskedCaption());
    EXPECT_EQ(script.service().shown()[0].text, QStringLiteral("请输入"));
}
