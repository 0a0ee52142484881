// The formula editor: live evaluation into the item, the keypad, the keys that turn * and / into
// × and ÷, Cancel and every other way out, the day counter and the usage notes.
#include "DialogsFixture.h"
#include "GuiTestSupport.h"
#include "model/tree/TreeFixture.h"

#include "workspace/dialogs/TfrmGCLGS.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <vector>

namespace jss {
namespace {

class FormulaEditorTest : public test::DialogsFixture
{
protected:
    // The bill's formula is "10" and it is calculated before any dialog opens, so RealSL starts at
    // 10. The tests on cancelled or failing edits compare against these values.
    void SetUp() override
    {
        DialogsFixture::SetUp();
        fb = test::addDivision(test::addUnit(project.dx));
        qd = test::addBill(fb, QStringLiteral("10"));
        qd->Calculate(false);
    }

    // Matches a button by its exact caption. When none matches it records a non-fatal failure and
    // returns null, so callers that must click should check the pointer.
    QPushButton *key(TfrmGCLGS &dialog, const QString &caption)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no key " << caption.toStdString();
        return nullptr;
    }

    // setPosition without KeepAnchor also collapses any selection to the new position.
    void setCaret(TfrmGCLGS &dialog, int position)
    {
        QTextCursor c = dialog.MemGS->textCursor();
        c.setPosition(position);
        dialog.MemGS->setTextCursor(c);
    }

    int caret(const TfrmGCLGS &dialog) const { return dialog.MemGS->textCursor().position(); }

    // The memo's text colour, which the tests read to see the red shown for a formula that fails.
    QColor memoColor(const TfrmGCLGS &dialog) const { return dialog.MemGS->palette().color(QPalette::Text); }

    test::ProjectFixture project;
    TFBItem *fb = nullptr;
    TQDItem *qd = nullptr;
};

TEST_F(FormulaEditorTest, KeypadSignsBecomeWrittenSignsMainKeyboardSignsStay)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        const char *shown;
    };
    // The keypad asterisk is expected to be written as ×, while the main-keyboard asterisk stays
    // *. Both evaluate 2 times 3 to 6, and the caret ends after the third character.
    const Case cases[] = {
        { Qt::KeypadModifier, "2×3" },
        { Qt::NoModifier, "2*3" },
    };
    for (const Case &c : cases) {
        TfrmGCLGS dialog(&config());
        dialog.SetQDItem(qd);
        dialog.MemGS->clear();
        QTest::keyClick(dialog.MemGS, Qt::Key_2);
        QTest::keyClick(dialog.MemGS, Qt::Key_Asterisk, c.modifiers);
        QTest::keyClick(dialog.MemGS, Qt::Key_3);
        EXPECT_EQ(dialog.MemGS->toPlainText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(caret(dialog), 3);
        EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("6"));
        // The item's formula follows the memo live, before accept is called.
        EXPECT_EQ(qd->GS(), QString::fromUtf8(c.shown));
        dialog.accept();
        EXPECT_DOUBLE_EQ(qd->RealSL(), 6);
    }
}

TEST_F(FormulaEditorTest, KeypadDivideConvertsTheWholeTextAndKeepsTheCaret)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    dialog.MemGS->setPlainText(QStringLiteral("8*2"));
    // The caret stands at the end of "8*2".
    setCaret(dialog, 3);
    // A keypad slash converts the whole text, not just the new sign: the existing * becomes × and
    // ÷ is appended. Each conversion swaps one character for one, so the caret moves from 3 to 4.
    QTest::keyClick(dialog.MemGS, Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("8×2÷"));
    EXPECT_EQ(caret(dialog), 4);
    QTest::keyClick(dialog.MemGS, Qt::Key_4);
    // "8×2÷4" evaluates to 4, so ÷ counts as division.
    EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("4"));
}

TEST_F(FormulaEditorTest, KeypadInsertsAtTheCaret)
{
    struct Case
    {
        const char *key;
        const char *before;
        int caretBefore;
        const char *after;
        int caretAfter;
    };
    // The function keys insert a name with parentheses and leave the caret inside them. For
    // example, "arcsin(" is 7 characters, so the caret ends at 7, and "2+arccos(" gives 9. The "("
    // key typed at 0 before "2" leaves the caret at 1.
    const Case cases[] = {
        { "×", "12", 1, "1×2", 2 },
        { "asin", "", 0, "arcsin()", 7 },
        { "acos", "2+", 2, "2+arccos()", 9 },
        { "sqrt", "", 0, "sqrt()", 5 },
        { "(", "2", 0, "(2", 1 },
    };
    for (const Case &c : cases) {
        TfrmGCLGS dialog(&config());
        dialog.SetQDItem(qd);
        dialog.MemGS->setPlainText(QString::fromUtf8(c.before));
        setCaret(dialog, c.caretBefore);
        QPushButton *b = key(dialog, QString::fromUtf8(c.key));
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(dialog.MemGS->toPlainText(), QString::fromUtf8(c.after)) << c.key;
        EXPECT_EQ(caret(dialog), c.caretAfter) << c.key;
    }
}

// Opened on a formula, the keypad goes on from its end; 全选公式 still takes all of it.
TEST_F(FormulaEditorTest, TheCaretStartsAtTheEndOfTheOpeningFormula)
{
    struct Case
    {
        std::vector<const char *> keys;
        const char *text;
        const char *selected;
        const char *quantity;
    };
    // The opening formula is "9" and the caret starts after it. "×", "2" gives 9×2 = 18. A lone
    // "+" leaves "9+", which fails and shows 0.000. 全选公式 selects the whole "9" and leaves the
    // shown quantity at 9.000.
    const Case cases[] = {
        { { "×", "2" }, "9×2", "", "18" },
        { { "+" }, "9+", "", "0.000" },
        { { "全选公式" }, "9", "9", "9.000" },
    };
    TQDItem *nine = test::addBill(fb, QStringLiteral("9"));
    nine->Calculate(false);
    for (const Case &c : cases) {
        TfrmGCLGS dialog(&config());
        dialog.SetQDItem(nine);
        // The dialog is shown and active before the keys are clicked, as the opening caret is
        // checked on a live window.
        ASSERT_TRUE(test::showActive(dialog));
        for (const char *k : c.keys)
            QTest::mouseClick(key(dialog, QString::fromUtf8(k)), Qt::LeftButton);
        EXPECT_EQ(dialog.MemGS->toPlainText(), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(dialog.MemGS->textCursor().selectedText(), QString::fromUtf8(c.selected)) << c.text;
        EXPECT_EQ(dialog.edtSL->text(), QString::fromUtf8(c.quantity)) << c.text;
        // Each case rejects, so the next case reopens the same item on "9".
        dialog.reject();
    }
}

TEST_F(FormulaEditorTest, SelectedTextIsNotReplacedByAKey)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    dialog.MemGS->setPlainText(QStringLiteral("123"));
    QTextCursor c = dialog.MemGS->textCursor();
    c.setPosition(1);
    // The anchor is at 1 and the cursor at 3, so "23" is selected.
    c.setPosition(3, QTextCursor::KeepAnchor);
    dialog.MemGS->setTextCursor(c);
    // The key inserts at the start of the selection and keeps the selected text: "1+23" with the
    // caret at 2.
    QTest::mouseClick(key(dialog, QStringLiteral("+")), Qt::LeftButton);
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("1+23"));
    EXPECT_EQ(caret(dialog), 2);
}

TEST_F(FormulaEditorTest, BackspaceRemovesOneWholeCharacter)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    dialog.MemGS->setPlainText(QStringLiteral("3×"));
    setCaret(dialog, 2);
    // The 退格键 key removes × as one character, leaving the caret at 1.
    QTest::mouseClick(key(dialog, QStringLiteral("退格键")), Qt::LeftButton);
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("3"));
    EXPECT_EQ(caret(dialog), 1);

    // A character beyond the basic plane is one character to the user.
    dialog.MemGS->setPlainText(QStringLiteral("1𠀀"));
    // The text "1𠀀" is three UTF-16 units long, and the caret is at its end. Backspace must remove
    // both halves of the surrogate pair together.
    setCaret(dialog, 3);
    dialog.backspace();
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("1"));

    // At position 0 there is nothing before the caret, so backspace leaves the text unchanged.
    setCaret(dialog, 0);
    dialog.backspace();
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("1"));
}

TEST_F(FormulaEditorTest, AFailingFormulaNeverStaysInTheItem)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    const QColor normal = memoColor(dialog);
    dialog.MemGS->setPlainText(QStringLiteral("4*"));
    dialog.MemGS->moveCursor(QTextCursor::End);
    // The End key is a keystroke that leaves "4*" as it is. After it, the failing formula shows
    // 0.000 and red text, while the item keeps "10", 10 and no calculation error.
    QTest::keyClick(dialog.MemGS, Qt::Key_End);
    EXPECT_EQ(qd->GS(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(qd->RealSL(), 10);
    EXPECT_FALSE(qd->IsCalcError());
    EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("0.000"));
    EXPECT_EQ(memoColor(dialog), QColor(255, 0, 0));
    EXPECT_EQ(dialog.MemGS->toPlainText(), QStringLiteral("4*"));

    // Appending 5 makes "4*5", which evaluates to 20. Only now is the formula written into the
    // item, and the memo colour returns to normal.
    QTest::keyClick(dialog.MemGS, Qt::Key_5);
    EXPECT_EQ(qd->GS(), QStringLiteral("4*5"));
    EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("20"));
    EXPECT_EQ(memoColor(dialog), normal);
}

TEST_F(FormulaEditorTest, OkStoresAFailingFormulaForTheModelToFlag)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    dialog.MemGS->setPlainText(QStringLiteral("4*"));
    // The evaluation of "4*" fails, yet OK stores it and the note as they are. The model then
    // flags the calculation error.
    dialog.EvaluateFormula();
    dialog.MemBZ->setPlainText(QStringLiteral("外墙"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(qd->GS(), QStringLiteral("4*"));
    EXPECT_TRUE(qd->IsCalcError());
    EXPECT_EQ(qd->BZ(), QStringLiteral("外墙"));
}

TEST_F(FormulaEditorTest, EveryWayOutButOkPutsBackTheOpeningFormula)
{
    // Destroyed covers a dialog that simply goes out of scope, without being closed first.
    enum class Way { Cancel, Escape, CloseBox, Destroyed };
    for (const Way way : { Way::Cancel, Way::Escape, Way::CloseBox, Way::Destroyed }) {
        // Each way starts from the same formula, note and quantity, so a leak from the previous
        // iteration would show.
        qd->SetGS(QStringLiteral("10"));
        qd->SetBZ(QStringLiteral("原注"));
        qd->Calculate(false);
        {
            TfrmGCLGS dialog(&config());
            dialog.SetQDItem(qd);
            dialog.show();
            dialog.MemGS->clear();
            QTest::keyClicks(dialog.MemGS, QStringLiteral("7+1"));
            dialog.MemBZ->setPlainText(QStringLiteral("新注"));
            // This check proves the live edit reached the item. The later checks then test that
            // the opening formula was restored, not that it was never changed.
            ASSERT_EQ(qd->GS(), QStringLiteral("7+1"));
            switch (way) {
            case Way::Cancel:
                QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                break;
            case Way::Escape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                dialog.close();
                break;
            case Way::Destroyed:
                break;
            }
        }
        EXPECT_EQ(qd->GS(), QStringLiteral("10")) << int(way);
        EXPECT_DOUBLE_EQ(qd->RealSL(), 10) << int(way);
        EXPECT_EQ(qd->BZ(), QStringLiteral("原注")) << int(way);
    }
}

TEST_F(FormulaEditorTest, QuotaItemShowsItsLinesAndStoresOnlyTheNote)
{
    TDEItem *de = test::addQuota(qd);
    // The two lines, 2 and 3, make the quota item's quantity 5, which the dialog shows as 5.000.
    TGSItem *a = test::addLine(de, QStringLiteral("2"));
    test::addLine(de, QStringLiteral("3"));
    de->Calculate(true);
    TfrmGCLGS dialog(&config());
    dialog.SetDEItem(de);
    EXPECT_TRUE(dialog.MemGS->isReadOnly());
    EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("5.000"));
    // Typing and a keypad click on the read-only memo change no line. After accept, line a still
    // reads "2", the quantity stays 5, and only the note is stored.
    QTest::keyClicks(dialog.MemGS, QStringLiteral("9"));
    QTest::mouseClick(key(dialog, QStringLiteral("7")), Qt::LeftButton);
    EXPECT_TRUE(dialog.MemGS->toPlainText().contains(QLatin1Char('7')));
    dialog.MemBZ->setPlainText(QStringLiteral("注"));
    dialog.accept();
    EXPECT_EQ(a->MC(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(de->RealSL(), 5);
    EXPECT_EQ(de->BZ(), QStringLiteral("注"));
}

TEST_F(FormulaEditorTest, LineOkRecalculatesItsQuotaItemCancelLeavesIt)
{
    TDEItem *de = test::addQuota(qd);
    TGSItem *line = test::addLine(de, QStringLiteral("2"));
    de->Calculate(true);
    {
        TfrmGCLGS dialog(&config());
        dialog.SetGSItem(line);
        // A line shows its calculated quantity, 2.000, when the dialog opens.
        EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("2.000"));
        dialog.MemGS->clear();
        QTest::keyClicks(dialog.MemGS, QStringLiteral("3+4"));
        // The live result, 7, is shown during editing, but after reject the line keeps "2" and the
        // quota item stays at 2.
        EXPECT_EQ(dialog.edtSL->text(), QStringLiteral("7"));
        dialog.reject();
    }
    EXPECT_EQ(line->MC(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(de->RealSL(), 2);
    {
        TfrmGCLGS dialog(&config());
        dialog.SetGSItem(line);
        dialog.MemGS->setPlainText(QStringLiteral("3+4"));
        // Accept writes "3+4" into the line and recalculates its quota item. With one line, the
        // quota's quantity becomes 7 too.
        dialog.accept();
    }
    EXPECT_EQ(line->MC(), QStringLiteral("3+4"));
    EXPECT_DOUBLE_EQ(line->SL(), 7);
    EXPECT_DOUBLE_EQ(de->RealSL(), 7);
}

TEST_F(FormulaEditorTest, DayCounterCountsWholeDaysEitherWay)
{
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    // Page index 2 is the day counter. It reads 0 before any date is changed.
    dialog.RzPageControl1->setCurrentIndex(2);
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("0"));
    const QTime noon(12, 0);
    // Both times are noon, so the count is whole days: 1 March to 1 April gives 31. With the dates
    // swapped it still gives 31, an absolute difference.
    dialog.RzDateTimeEdit1->setDateTime(QDateTime(QDate(2026, 3, 1), noon));
    dialog.RzDateTimeEdit2->setDateTime(QDateTime(QDate(2026, 4, 1), noon));
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("31"));
    dialog.RzDateTimeEdit1->setDateTime(QDateTime(QDate(2026, 4, 1), noon));
    dialog.RzDateTimeEdit2->setDateTime(QDateTime(QDate(2026, 3, 1), noon));
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("31"));
}

// Dates are typed in the form the field shows, after a click on the part to change: a whole
// date from the year on, or one part alone; a calendar drops down too.
TEST_F(FormulaEditorTest, DayCounterDatesAreTypedFromThePartClicked)
{
    struct Case
    {
        // In the shown text "2026-12-13", characters 0 to 3 are the year, 5 and 6 the month and 8
        // and 9 the day. So a click at 1 types a whole date from the year, 6 types the month, and
        // 9 types the day.
        int clickAt; // character of the shown text "2026-12-13"
        const char *typed;
        QDate date;
    };
    const Case cases[] = {
        { 1, "20260301", QDate(2026, 3, 1) },
        { 0, "2025-07-04", QDate(2025, 7, 4) },
        { 6, "03", QDate(2026, 3, 13) },
        { 9, "5", QDate(2026, 12, 5) },
        { 5, "2", QDate(2026, 2, 13) },
    };
    TfrmGCLGS dialog(&config());
    dialog.SetQDItem(qd);
    ASSERT_TRUE(test::showActive(dialog));
    dialog.RzPageControl1->setCurrentIndex(2);
    for (QDateTimeEdit *field : { dialog.RzDateTimeEdit1, dialog.RzDateTimeEdit2 })
        EXPECT_TRUE(field->calendarPopup());
    for (const Case &c : cases) {
        // Both fields are reset to 2026-12-13 for each case, so the expected count is the absolute
        // day difference from the typed date to that day.
        dialog.RzDateTimeEdit2->setDate(QDate(2026, 12, 13));
        dialog.RzDateTimeEdit1->setDate(QDate(2026, 12, 13));
        auto *line = dialog.RzDateTimeEdit1->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->text(), QStringLiteral("2026-12-13"));
        const QFontMetrics metrics(line->font());
        // The x position is the text's left edge inside the line edit plus a 2-pixel inset, plus
        // the width of the characters before clickAt, plus half a digit's width. This puts the
        // click in the middle of character clickAt.
        const int x = line->contentsRect().left() + line->textMargins().left() + 2
            + metrics.horizontalAdvance(line->text().left(c.clickAt))
            + metrics.horizontalAdvance(QLatin1Char('0')) / 2;
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        // The click gave the line edit focus, so the typed keys go to it.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.RzDateTimeEdit1->date(), c.date) << c.typed;
        EXPECT_EQ(dialog.RzEdit1->text(), QString::number(std::abs(c.date.daysTo(QDate(2026, 12, 13)))))
            << c.typed;
        // Leaving the field keeps what was typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The date is read again after the Tab, so it holds once the field loses focus.
        EXPECT_EQ(dialog.RzDateTimeEdit1->date(), c.date) << c.typed;
    }
}

// Every example of the usage notes gives, through the model, the value the notes promise.
TEST_F(FormulaEditorTest, UsageNotesDescribeWhatTheEvaluatorAccepts)
{
    // Quantities are set to six decimals, so the example results can be compared within 1e-4
    // without being rounded off.
    SetQuantityDecimal(6);
    // The two arguments are the bracket pairs the notes use. The last check shows they appear in
    // the text.
    const QString notes = FormulaUsageNotes(QStringLiteral("{}"), QStringLiteral("[]"));
    // Matches an example line of the form 例：formula = value, with the value running to the end of
    // the line. Capture 1 is the formula and capture 2 the promised result.
    const QRegularExpression example(QStringLiteral("例：(.+) = (\\S+)$"));
    int checked = 0;
    for (const QString &line : notes.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = example.match(line);
        if (!m.hasMatch())
            continue;
        // Each example goes through the bill's own evaluation, not through the dialog.
        qd->SetGS(m.captured(1));
        qd->Calculate(false);
        EXPECT_FALSE(qd->IsCalcError()) << line.toStdString();
        EXPECT_NEAR(qd->RealSL(), m.captured(2).toDouble(), 1e-4) << line.toStdString();
        ++checked;
    }
    // At least 20 examples must match, so a change of the notes' format that broke the pattern
    // fails here rather than passing with nothing checked.
    EXPECT_GE(checked, 20);
    // The operators the notes list are the ones that evaluate; "%" is not one of them.
    EXPECT_FALSE(notes.contains(QLatin1Char('%')));
    // With "()" and "<>" the example shows as "(3.6+0.24)×2<", so both passed pairs reach the
    // notes.
    EXPECT_TRUE(FormulaUsageNotes(QStringLiteral("()"), QStringLiteral("<>"))
                    .contains(QStringLiteral("(3.6+0.24)×2<")));
}

} // namespace
} // namespace jss
