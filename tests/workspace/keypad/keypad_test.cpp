// The on-screen keypad and symbol bar: captions into the sheet's cell editor (committed at
// once) or a text column of a string grid, keys to the sheet, panels that float and dock.
#include "../sheet/SheetFixture.h"

#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "workspace/keypad/KeyPad.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTabBar>

using namespace jss;

namespace {

// Fixture for the keypad tests, built on the sheet fixture; every test reaches the keypad through
// pad() and its keys through button().
class KeyPadTest : public test::SheetFixture
{
protected:
    // Dereferences the pointer from ensureKeyPad without a check, so callers rely on it never
    // being null.
    KeyPad &pad() const { return *m_window->ensureKeyPad(); }
    // A key of either panel, docked or floating.
    QAbstractButton *button(const QString &caption) const
    {
        // The keyboard panel is searched before the symbol panel, and the first exact caption
        // match wins. findChildren searches recursively under each panel, so a key is found
        // wherever its panel sits, docked or in a floating window.
        for (QWidget *panel :
            { static_cast<QWidget *>(pad().pnKeyBoard), static_cast<QWidget *>(pad().pnSymbol) })
            for (QAbstractButton *b : panel->findChildren<QAbstractButton *>())
                if (b->text() == caption)
                    return b;
        // Callers assert on the result before clicking, because a caption that matches no key ends
        // here.
        return nullptr;
    }
    // A line of the first quota item with `formula`, its formula cell open for editing.
    TGSItem *editLine(const QString &formula, int caret)
    {
        // Fully expanding the bills gives the quota lines nodes in the sheet, so focusCell can
        // reach them.
        action("acQDFullExpand")->trigger();
        // Assumes the sample project holds at least one bill, one quota item under it and one line
        // under that; otherwise a GetItem(0) in the chain has nothing to return.
        TGSItem *line = division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
        // The model is set before the editor opens, so F2 starts the editor with this text.
        line->SetMC(formula);
        focusCell(line, "MC");
        QTest::keyClick(sheet, Qt::Key_F2);
        EXPECT_TRUE(sheet->hasCellEditor());
        // The caret is placed after F2 opens the editor. For example, caret 1 in "工程" lies between
        // the two characters.
        sheet->setEditorCaret(caret);
        return line;
    }
};

TEST_F(KeyPadTest, CaptionsGoInAtTheCaretAndAreCommittedAtOnce)
{
    // caretAfter is caret plus the caption's length: "2" with caret 1 and "SQRT()" of 6 characters
    // ends at 7, and "⑩" in an empty cell ends at 1.
    const struct
    {
        const char *formula;
        int caret;
        const char *caption;
        const char *result;
        int caretAfter;
    } cases[] = {
        { "工程", 1, "×", "工×程", 2 },
        { "2", 1, "SQRT()", "2SQRT()", 7 },
        { "", 0, "⑩", "⑩", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        TGSItem *line = editLine(QString::fromUtf8(c.formula), c.caret);
        QAbstractButton *b = button(QString::fromUtf8(c.caption));
        ASSERT_NE(b, nullptr);
        // A key that took focus on click would pull focus out of the cell editor, so every key
        // must be NoFocus.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        b->click();
        EXPECT_EQ(sheet->editorText(), QString::fromUtf8(c.result));
        // The line's MC already matches while the editor is still open, which shows the caption
        // was committed at once rather than on Enter.
        EXPECT_EQ(line->MC(), QString::fromUtf8(c.result));
        EXPECT_EQ(sheet->editorCaret(), c.caretAfter);
        // Escape closes the editor before the next case reopens it; settle lets the close finish
        // first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
}

TEST_F(KeyPadTest, TextNeverGoesIntoACellThatCannotBeEdited)
{
    action("acQDFullExpand")->trigger();
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    focusCell(bill, "xh");
    // The xh text is kept so the test can show that the keypad left it untouched.
    const QString number = cell(bill, "xh");
    // sbNo0Click is called directly with the sheet as its target, skipping the button, so only the
    // refusal to edit is under test.
    pad().sbNo0Click(QStringLiteral("7"), sheet);
    EXPECT_FALSE(sheet->hasCellEditor());
    EXPECT_EQ(cell(bill, "xh"), number);

    // A string grid takes text only in a text column (negative decimals) it may edit.
    ui::StringGrid grid(m_window);
    grid.setColumnCount(3);
    grid.setRowCount(2);
    // Each column gets a TGridColProp with the given decimals; a negative count marks a text
    // column.
    const auto prop = [](int decimals) {
        auto p = std::make_shared<TGridColProp>();
        p->Decimal = decimals;
        return p;
    };
    // Column properties sit on header row 0: column 1 becomes a text column, column 2 a number
    // column with 2 decimals.
    grid.setCellObject(1, 0, prop(-1));
    grid.setCellObject(2, 0, prop(2));
    grid.setCellText(1, 1, QStringLiteral("a"));
    grid.setCellText(2, 1, QStringLiteral("1"));
    QStringList edited;
    // Records "col,row" for each cellEdited signal, so the test can show which inserts counted as
    // edits.
    QObject::connect(&grid, &ui::StringGrid::cellEdited,
        [&](int col, int row, const QString &) { edited << QStringLiteral("%1,%2").arg(col).arg(row); });
    // The number column is current, so "轴" must not enter it and no edit signal may follow.
    grid.setCurrentCell(2, 1);
    pad().sbNo0Click(QStringLiteral("轴"), &grid);
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("1"));
    grid.setCurrentCell(1, 1);
    pad().sbNo0Click(QStringLiteral("轴"), &grid);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("a轴"));
    // Exactly one edit is recorded, from the text column; the refused insert emitted nothing.
    EXPECT_EQ(edited, QStringList { QStringLiteral("1,1") });
}

TEST_F(KeyPadTest, KeyButtonsActOnTheSheetsEditor)
{
    // Caret 2 lies after "12", so "<=" deletes the "2" before it, giving "1+3".
    TGSItem *line = editLine(QStringLiteral("12+3"), 2);
    button(QStringLiteral("<="))->click();
    EXPECT_EQ(sheet->editorText(), QStringLiteral("1+3"));
    // ESC cancels the edit, and MC keeps "12+3": the deletion by "<=" was not committed to the
    // line.
    button(QStringLiteral("ESC"))->click();
    settle();
    EXPECT_FALSE(sheet->hasCellEditor());
    EXPECT_EQ(line->MC(), QStringLiteral("12+3"));

    // Enter commits; the arrows move the focused row.
    editLine(QStringLiteral("4"), 1);
    button(QStringLiteral("Enter"))->click();
    settle();
    EXPECT_FALSE(sheet->hasCellEditor());
    // The focused item is captured before ↓ so the test can show the key moved the focus to
    // another row.
    const xml::XmlNode *before = sheet->itemOf(sheet->focusedNode());
    button(QStringLiteral("↓"))->click();
    EXPECT_NE(sheet->itemOf(sheet->focusedNode()), before);
}

// Each moving key reaches the sheet as the key its caption names: a swapped pair would still
// move the focus, only the wrong way.
TEST_F(KeyPadTest, MovingKeysReachTheSheetAsTheKeysTheirCaptionsName)
{
    // Records the key code of each key press the sheet receives. The filter returns false, so the
    // sheet still handles every key and the focus really moves.
    class KeyRecorder : public QObject
    {
    public:
        QList<int> keys;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys << static_cast<QKeyEvent *>(event)->key();
            return false;
        }
    };
    const struct
    {
        const char *caption;
        Qt::Key key;
    } cases[] = {
        { "PgUp", Qt::Key_PageUp },
        { "PgDown", Qt::Key_PageDown },
        { "Home", Qt::Key_Home },
        { "End", Qt::Key_End },
        { "↑", Qt::Key_Up },
        { "↓", Qt::Key_Down },
        { "←", Qt::Key_Left },
        { "→", Qt::Key_Right },
    };
    // A real click on the keyboard tab's centre shows the keyboard panel, which the test then
    // asserts is visible.
    QTabBar *tabs = m_window->pgcDE->tabBar();
    QTest::mouseClick(
        tabs, Qt::LeftButton, {}, tabs->tabRect(m_window->pgcDE->indexOf(m_window->tsKeyBoard)).center());
    settle();
    ASSERT_TRUE(pad().pnKeyBoard->isVisible());
    action("acQDFullExpand")->trigger();
    settle();
    KeyRecorder recorder;
    // The filter sits on the sheet object itself, so it sees only the key events the keypad
    // delivers to the sheet.
    sheet->installEventFilter(&recorder);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        QAbstractButton *key = button(QString::fromUtf8(c.caption));
        ASSERT_NE(key, nullptr);
        // Cleared for each case, so each click must produce exactly one press with the caption's
        // key.
        recorder.keys.clear();
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(recorder.keys, QList<int> { c.key });
    }
    // Removed before the recorder leaves scope at the end of the test body.
    sheet->removeEventFilter(&recorder);
}

// Real clicks: the mouse press would hand the focus to the window around the keys and close
// the editor, so the keys must keep it where it is, docked or floating.
TEST_F(KeyPadTest, MouseClicksOnKeysGoIntoTheOpenEditorDockedAndFloating)
{
    QTabBar *tabs = m_window->pgcDE->tabBar();
    QTest::mouseClick(
        tabs, Qt::LeftButton, {}, tabs->tabRect(m_window->pgcDE->indexOf(m_window->tsKeyBoard)).center());
    settle();
    ASSERT_TRUE(pad().pnKeyBoard->isVisible());
    action("acQDFullExpand")->trigger();
    settle();
    // Docked runs first, then floating; the panel state left by one pass is what the next pass
    // checks.
    for (const bool floating : { false, true }) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        // When the keyboard panel is not yet in the wanted state, both title bars are
        // double-clicked, so the keyboard and symbol panels toggle together; the assertion that
        // follows checks the symbol panel.
        if (floating != pad().isFloating(pad().pnKeyBoard)) {
            QTest::mouseDClick(pad().pnKeyboardBar, Qt::LeftButton);
            QTest::mouseDClick(pad().pnStringBar, Qt::LeftButton);
        }
        ASSERT_EQ(pad().isFloating(pad().pnSymbol), floating);
        TGSItem *line = division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
        // settle after SetMC lets the sheet show the new text before the test takes the cell's
        // rectangle.
        line->SetMC(QStringLiteral("12×3.6"));
        settle();
        const QPoint at
            = sheet->cellRect(sheet->nodeOf(line), sheet->columnById(QStringLiteral("MC"))).center();
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(sheet, Qt::Key_F2);
        // Captured right after F2, this focus widget is the cell editor that every later key click
        // must leave focused.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(sheet->hasCellEditor());
        // End puts the caret after "3.6", so the captions append at the end.
        QTest::keyClick(editor, Qt::Key_End);
        // "＋" is the full-width plus, so the expected texts below carry that character.
        for (const char *caption : { "＋", "(", "5", ")" }) {
            QAbstractButton *key = button(QString::fromUtf8(caption));
            ASSERT_NE(key, nullptr);
            QTest::mouseClick(key, Qt::LeftButton);
        }
        EXPECT_TRUE(sheet->hasCellEditor());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(sheet->editorText(), QStringLiteral("12×3.6＋(5)"));
        // The line's MC matches after the four clicks, so each caption was committed while the
        // editor stayed open.
        EXPECT_EQ(line->MC(), QStringLiteral("12×3.6＋(5)"));
        // "<=" removes the ")" from the editor text, the same way it would on a docked or floating
        // panel.
        QTest::mouseClick(button(QStringLiteral("<=")), Qt::LeftButton);
        EXPECT_EQ(sheet->editorText(), QStringLiteral("12×3.6＋(5"));
        test::typeIntoFocus(QStringLiteral("6)"));
        EXPECT_EQ(sheet->editorText(), QStringLiteral("12×3.6＋(56)"));
        // Escape leaves what was typed since the last key press untaken.
        QTest::mouseClick(button(QStringLiteral("ESC")), Qt::LeftButton);
        settle();
        EXPECT_FALSE(sheet->hasCellEditor());
        EXPECT_EQ(line->MC(), QStringLiteral("12×3.6＋(5)"));
    }
}

TEST_F(KeyPadTest, MouseClicksOnTextKeysGoIntoAStringGridsEditorAndEndItsEdit)
{
    QTabBar *tabs = m_window->pgcDE->tabBar();
    QTest::mouseClick(
        tabs, Qt::LeftButton, {}, tabs->tabRect(m_window->pgcDE->indexOf(m_window->tsKeyBoard)).center());
    settle();
    // The grid is parented to the window, which owns and deletes it.
    auto *grid = new ui::StringGrid(m_window);
    grid->setColumnCount(2);
    grid->setRowCount(2);
    auto text = std::make_shared<TGridColProp>();
    text->Decimal = -1;
    grid->setCellObject(1, 0, text);
    // Shown and raised above the window's other children, so the mouse clicks land on the grid.
    grid->setGeometry(0, 0, 240, 90);
    grid->show();
    grid->raise();
    QStringList edited;
    // The cell text is read inside the handler, so the record shows what the cell held when the
    // edit was reported.
    QObject::connect(grid, &ui::StringGrid::cellEdited, [&](int col, int row, const QString &) {
        edited << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(grid->cellText(col, row));
    });
    for (const bool floating : { false, true }) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        // Only the symbol panel is toggled, because "轴" is one of its keys.
        if (floating != pad().isFloating(pad().pnSymbol))
            QTest::mouseDClick(pad().pnStringBar, Qt::LeftButton);
        // The cell text and the record are reset each pass, so both passes expect the same single
        // "1,1:a轴".
        grid->setCellText(1, 1, QStringLiteral("a"));
        edited.clear();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        // F2 opens an inline editor, a widget separate from the grid, and that editor takes the
        // focus.
        ASSERT_NE(editor, grid);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::mouseClick(button(QStringLiteral("轴")), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // One cellEdited with "a" plus "轴" shows that the key click ended the edit and stored the
        // text.
        EXPECT_EQ(edited, QStringList { QStringLiteral("1,1:a轴") });
        // Return on the editor then leaves the stored text as it is.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("a轴"));
    }
}

TEST_F(KeyPadTest, TitleBarsFloatAndDockThePanels)
{
    for (QFrame *panel : { pad().pnKeyBoard, pad().pnSymbol }) {
        // The dock is kept so that docking again can be checked to return the panel to this
        // parent.
        QWidget *dock = panel->parentWidget();
        QLabel *bar = panel == pad().pnKeyBoard ? pad().pnKeyboardBar : pad().pnStringBar;
        QTest::mouseDClick(bar, Qt::LeftButton);
        EXPECT_TRUE(pad().isFloating(panel));
        // half rounds up: n = 7 gives 4. With a window 801 wide and a panel 200 wide, x = 401 −
        // 100 = 301.
        const auto half = [](int n) { return (n + 1) / 2; };
        EXPECT_EQ(panel->pos(),
            QPoint(half(m_window->width()) - half(panel->width()),
                half(m_window->height()) - half(panel->height())));
        // Dragged by its title bar while it floats.
        const QPoint at = panel->pos();
        // The press at (10,5) and the move to (30,15) are 20 right and 10 down, so the panel must
        // move by (20,10).
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 5));
        // The move event is built by hand so that it carries the held left button.
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), bar->mapToGlobal(QPointF(30, 15)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(panel->pos(), at + QPoint(20, 10));
        QTest::mouseDClick(bar, Qt::LeftButton);
        EXPECT_FALSE(pad().isFloating(panel));
        EXPECT_EQ(panel->parentWidget(), dock);
        // Docked again, the panel sits at its dock's origin.
        EXPECT_EQ(panel->pos(), QPoint(0, 0));
    }
}

} // namespace

TEST_F(KeyPadTest, LongCaptionsTakeASmallerFontWhetherTheWindowsFontIsInPixelsOrPoints)
{
    // The frame sets its font in pixels; a font in points is Qt's default. Either way the keys
    // keep their fixed sizes, and every caption fits its key as measured ("PgDown" too).
    for (const bool inPixels : { true, false }) {
        SCOPED_TRACE(inPixels ? "pixels" : "points");
        // A window of its own, so the font unit under test is the only setting in play.
        QWidget window;
        QFont font = window.font();
        if (inPixels)
            font.setPixelSize(12);
        else
            font.setPointSize(9);
        window.setFont(font);
        auto *host = new QWidget(&window);
        KeyPad keys(&window, host, sheet);
        window.resize(400, 300);
        window.show();
        // Key sizes and font choices are checked only after the window has been exposed and its
        // pending events processed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Searches only under host. A missing caption is recorded as a failure and returns null,
        // which the caller asserts against.
        const auto key = [host](const char *caption) -> QAbstractButton * {
            for (QAbstractButton *b : host->findChildren<QAbstractButton *>())
                if (b->text() == QString::fromUtf8(caption))
                    return b;
            ADD_FAILURE() << caption;
            return nullptr;
        };
        for (const char *caption : { "PgDown", "Delete", "Enter", "Home", "PgUp", "ESC", "7" }) {
            SCOPED_TRACE(caption);
            const QAbstractButton *b = key(caption);
            ASSERT_NE(b, nullptr);
            // The caption must fit inside the frame on both sides: the width available is the
            // button width minus twice the frame width.
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 2 * frame);
        }
        // QFontInfo resolves points to pixels, so the short caption "7" can be compared with the
        // window font in either unit.
        EXPECT_EQ(QFontInfo(key("7")->font()).pixelSize(), QFontInfo(font).pixelSize());
        // "PgDown" must get a smaller pixel size than the window font to fit its fixed key.
        EXPECT_LT(QFontInfo(key("PgDown")->font()).pixelSize(), QFontInfo(font).pixelSize());
    }
}
