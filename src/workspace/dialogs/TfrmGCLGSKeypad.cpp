// The keypad and the day counter of the formula editor.
#include "workspace/dialogs/TfrmGCLGS.h"

#include "platform/ui/ErrorBoundary.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace jss {

namespace {

// One keypad button: the caption it shows, an optional tooltip, and an optional name to insert in
// place of the caption.
struct Key
{
    const char *caption;
    const char *hint;
    const char *inserted; // nullptr: the caption
    bool function; // caret between the brackets
};

// Two rows, as the keypad shows them.
constexpr Key operatorRow[] = {
    { "1", nullptr, nullptr, false },
    { "2", nullptr, nullptr, false },
    { "3", nullptr, nullptr, false },
    { "4", nullptr, nullptr, false },
    { "5", nullptr, nullptr, false },
    { "6", nullptr, nullptr, false },
    { "7", nullptr, nullptr, false },
    { "8", nullptr, nullptr, false },
    { "9", nullptr, nullptr, false },
    { "0", nullptr, nullptr, false },
    { ".", nullptr, nullptr, false },
    { "+", "加号", nullptr, false },
    { "-", "减号", nullptr, false },
    { "×", "乘号", nullptr, false },
    { "÷", "除号", nullptr, false },
    { "^", "平方", nullptr, false },
    { "(", nullptr, nullptr, false },
    { ")", nullptr, nullptr, false },
    { "[", nullptr, nullptr, false },
    { "]", nullptr, nullptr, false },
    { "{", nullptr, nullptr, false },
    { "}", nullptr, nullptr, false },
};

// Each function key inserts its name followed by "()" and leaves the caret between the brackets.
// asin and acos insert "arcsin" and "arccos" instead of their captions.
constexpr Key functionRow[] = {
    { "sqrt", "平方根", nullptr, true },
    { "sin", "正弦函数", nullptr, true },
    { "cos", "余弦函数", nullptr, true },
    { "tan", "正切", nullptr, true },
    { "asin", "反正弦函数arcsin", "arcsin", true },
    { "acos", "反余弦函数arccos", "arccos", true },
    { "atan", "反正切Arctan", nullptr, true },
    { "exp", "e的x次幂", nullptr, true },
    { "log", "10的对数", nullptr, true },
    { "ln", "对数", nullptr, true },
    { "sqr", "平方", nullptr, true },
    { "abs", "取绝对值", nullptr, true },
};

// Dates are typed in the form they are shown. A click into a date picks the part under the
// mouse, as Tab does: typed digits then fill that part and go on to the next (20260301 from
// the year, 03 on the month). Without it the digits land beside the part's old ones and the
// date refuses them. A separator typed just after a part filled up and moved on is the one
// already passed, so "2026-03-01" types the same date.
class DateTyping : public QObject
{
public:
    // Parented to the edit, so it lives as long as the edit. It filters the edit itself for key
    // presses and the edit's inner line edit for mouse releases, which reach the line edit rather
    // than the edit.
    explicit DateTyping(QDateTimeEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->installEventFilter(this);
        if (auto *line = edit->findChild<QLineEdit *>())
            line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the inner line edit is filtered besides the edit, so a release from anything other
        // than the edit comes from the line edit. A click ends any run of digits. A click without
        // a drag selects the whole section under the caret, so typed digits replace it; a drag
        // keeps the user's own selection.
        if (event->type() == QEvent::MouseButtonRelease && watched != m_edit) {
            m_afterDigit = false;
            if (!static_cast<QLineEdit *>(watched)->hasSelectedText())
                m_edit->setSelectedSection(m_edit->currentSection());
        } else if (event->type() == QEvent::KeyPress && watched == m_edit) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            const bool digit = text.size() == 1 && text.at(0).isDigit();
            // A separator is one character that is neither digit nor letter and appears in the
            // display format, such as '-' in "yyyy-MM-dd".
            const bool separator = text.size() == 1 && !digit && !text.at(0).isLetter()
                && m_edit->displayFormat().contains(text.at(0));
            // This filter runs before the edit handles the key, so m_digitSection is the section
            // the last digit was typed into. Typing "2026" fills the year and the edit moves to
            // the month (index 1 against 0), so the '-' that follows is swallowed instead of
            // skipping the month. A '-' after a lone "3" in the month passes on, and the edit
            // moves on by itself.
            if (separator && m_afterDigit && m_edit->currentSectionIndex() != m_digitSection) {
                m_afterDigit = false;
                return true;
            }
            // Any key other than a swallowed separator records whether it was a digit and the
            // section it was typed in.
            m_afterDigit = digit;
            m_digitSection = m_edit->currentSectionIndex();
        }
        // Every event not swallowed above goes on to the edit unchanged.
        return false;
    }

private:
    QDateTimeEdit *m_edit;
    // True while the last key typed into the edit was a digit.
    bool m_afterDigit = false;
    // The section index when the last key was pressed; -1 before any key.
    int m_digitSection = -1;
};

// NoFocus keeps keyboard focus, and with it the memo's caret and selection, in the formula memo
// while keys are clicked.
QPushButton *keyButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(28);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

} // namespace

// Row 0 holds the 22 operator keys, one column each. Row 1 holds the 12 function keys in columns 0
// to 11, then four command buttons two columns wide at columns 12, 14, 16 and 18.
QWidget *TfrmGCLGS::buildKeypad()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int col = 0;
    for (const Key &k : operatorRow) {
        const QString caption = QString::fromUtf8(k.caption);
        QPushButton *b = keyButton(caption, panel);
        if (k.hint)
            b->setToolTip(QString::fromUtf8(k.hint));
        // Operator keys insert their caption as it is, with the caret left just after it.
        connect(b, &QPushButton::clicked, this, [this, caption] { keypadPressed(caption, 0); });
        grid->addWidget(b, 0, col++);
    }
    col = 0;
    for (const Key &k : functionRow) {
        const QString caption = QString::fromUtf8(k.caption);
        const QString name = k.inserted ? QString::fromUtf8(k.inserted) : caption;
        QPushButton *b = keyButton(caption, panel);
        b->setToolTip(QString::fromUtf8(k.hint));
        connect(
            b, &QPushButton::clicked, this, [this, name] { keypadPressed(name + QStringLiteral("()"), 1); });
        grid->addWidget(b, 1, col, 1, 1);
        ++col;
    }
    // Each command spans two columns, and its click runs the handler through ui::runGuarded, as
    // keypad keys do.
    auto command = [&](const char *caption, auto handler) {
        QPushButton *b = keyButton(QString::fromUtf8(caption), panel);
        connect(
            b, &QPushButton::clicked, this, [this, handler] { ui::runGuarded([&] { handler(); }, this); });
        grid->addWidget(b, 1, col, 1, 2);
        col += 2;
    };
    // Backspace and clearing change the formula and so evaluate it again. The two select commands
    // only move selection and focus, and leave the item as it is.
    command("退格键", [this] {
        backspace();
        MemGS->setFocus();
        EvaluateFormula();
    });
    command("删除全部", [this] {
        MemGS->clear();
        MemGS->setFocus();
        EvaluateFormula();
    });
    command("全选公式", [this] {
        MemGS->selectAll();
        MemGS->setFocus();
    });
    command("全选注释", [this] {
        MemBZ->selectAll();
        MemBZ->setFocus();
    });
    return panel;
}

// The page is created without a parent; the caller places it in a container.
QWidget *TfrmGCLGS::buildDayCounter()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("计算从开始日期到结束日期之间相隔的天数."), page), 0, 0, 1, 2);
    RzDateTimeEdit1 = new QDateTimeEdit(page);
    RzDateTimeEdit1->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    RzDateTimeEdit2 = new QDateTimeEdit(page);
    RzDateTimeEdit2->setObjectName(QStringLiteral("RzDateTimeEdit2"));
    for (QDateTimeEdit *e : { RzDateTimeEdit1, RzDateTimeEdit2 }) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        new DateTyping(e);
        // A change to either date recounts at once, so the result field follows both edits.
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [this] { countDays(); });
    }
    RzEdit1 = new QLineEdit(page);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("开始日期："), page), 1, 0);
    grid->addWidget(RzDateTimeEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束日期："), page), 2, 0);
    grid->addWidget(RzDateTimeEdit2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("相隔天数："), page), 3, 0);
    grid->addWidget(RzEdit1, 3, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    return page;
}

// The text goes in at the start of any selection, and the selected text stays. For example, "12"
// with the caret at 2 plus "sqrt()" with caretBack 1 gives "12sqrt()", and the caret ends at 2 + 6
// - 1 = 7, between the brackets.
void TfrmGCLGS::insertAtCaret(const QString &text, int caretBack)
{
    QTextCursor c = MemGS->textCursor();
    const int at = c.selectionStart();
    c.clearSelection();
    c.setPosition(at);
    c.insertText(text);
    c.setPosition(at + int(text.size()) - caretBack);
    MemGS->setTextCursor(c);
}

// Nothing happens at the very start of the text. Any selection is dropped first, so only the
// character before the caret is removed, never the selected text.
void TfrmGCLGS::backspace()
{
    QTextCursor c = MemGS->textCursor();
    const int at = c.position();
    if (at == 0)
        return;
    // The cursor steps over a surrogate pair as one character.
    c.clearSelection();
    c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    MemGS->setTextCursor(c);
}

// Focus goes back to the memo so typing can go on after a click. Evaluation comes last, so it sees
// the inserted text.
void TfrmGCLGS::keypadPressed(const QString &text, int caretBack)
{
    ui::runGuarded(
        [&] {
            insertAtCaret(text, caretBack);
            MemGS->setFocus();
            EvaluateFormula();
        },
        this);
}

// The order of the two dates does not matter: the earlier one is swapped into `a`. A span counts
// only whole days, so 1 Mar 10:00 to 3 Mar 09:00 gives 2 - 1 = 1.
void TfrmGCLGS::countDays()
{
    QDateTime a = RzDateTimeEdit1->dateTime();
    QDateTime b = RzDateTimeEdit2->dateTime();
    if (b < a)
        std::swap(a, b);
    // Whole days from the calendar, so a day that daylight saving shortens still counts.
    qint64 days = a.date().daysTo(b.date());
    if (days > 0 && b.time() < a.time())
        --days;
    RzEdit1->setText(QString::number(days));
}

} // namespace jss
