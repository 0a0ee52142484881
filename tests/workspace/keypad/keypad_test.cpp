// The on-screen keypad and symbol bar: captions into the sheet's cell editor (committed at
// once) or a text column of a string grid, keys to the sheet, panels that float and dock.
#include "../sheet/SheetFixture.h"

#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "workspace/keypad/KeyPad.h"

#include <QAbstractButton>
#include <QLabel>

using namespace jss;

namespace {

class KeyPadTest : public test::SheetFixture
{
protected:
    KeyPad &pad() const { return *m_window->ensureKeyPad(); }
    QAbstractButton *button(const QString &caption) const
    {
        (void)pad();
        for (QAbstractButton *b : m_window->tsKeyBoard->findChildren<QAbstractButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // A line of the first quota item with `formula`, its formula cell open for editing.
    TGSItem *editLine(const QString &formula, int caret)
    {
        action("acQDFullExpand")->trigger();
        TGSItem *line = division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
        line->SetMC(formula);
        focusCell(line, "MC");
        QTest::keyClick(sheet, Qt::Key_F2);
        EXPECT_TRUE(sheet->hasCellEditor());
        sheet->setEditorCaret(caret);
        return line;
    }
};

TEST_F(KeyPadTest, CaptionsGoInAtTheCaretAndAreCommittedAtOnce)
{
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
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        b->click();
        EXPECT_EQ(sheet->editorText(), QString::fromUtf8(c.result));
        EXPECT_EQ(line->MC(), QString::fromUtf8(c.result));
        EXPECT_EQ(sheet->editorCaret(), c.caretAfter);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
}

TEST_F(KeyPadTest, TextNeverGoesIntoACellThatCannotBeEdited)
{
    action("acQDFullExpand")->trigger();
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    focusCell(bill, "xh");
    const QString number = cell(bill, "xh");
    pad().sbNo0Click(QStringLiteral("7"), sheet);
    EXPECT_FALSE(sheet->hasCellEditor());
    EXPECT_EQ(cell(bill, "xh"), number);

    // A string grid takes text only in a text column (negative decimals) it may edit.
    ui::StringGrid grid(m_window);
    grid.setColumnCount(3);
    grid.setRowCount(2);
    const auto prop = [](int decimals) {
        auto p = std::make_shared<TGridColProp>();
        p->Decimal = decimals;
        return p;
    };
    grid.setCellObject(1, 0, prop(-1));
    grid.setCellObject(2, 0, prop(2));
    grid.setCellText(1, 1, QStringLiteral("a"));
    grid.setCellText(2, 1, QStringLiteral("1"));
    QStringList edited;
    QObject::connect(&grid, &ui::StringGrid::cellEdited,
        [&](int col, int row, const QString &) { edited << QStringLiteral("%1,%2").arg(col).arg(row); });
    grid.setCurrentCell(2, 1);
    pad().sbNo0Click(QStringLiteral("轴"), &grid);
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("1"));
    grid.setCurrentCell(1, 1);
    pad().sbNo0Click(QStringLiteral("轴"), &grid);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("a轴"));
    EXPECT_EQ(edited, QStringList { QStringLiteral("1,1") });
}

TEST_F(KeyPadTest, KeyButtonsActOnTheSheetsEditor)
{
    TGSItem *line = editLine(QStringLiteral("12+3"), 2);
    button(QStringLiteral("<="))->click();
    EXPECT_EQ(sheet->editorText(), QStringLiteral("1+3"));
    button(QStringLiteral("ESC"))->click();
    settle();
    EXPECT_FALSE(sheet->hasCellEditor());
    EXPECT_EQ(line->MC(), QStringLiteral("12+3"));

    // Enter commits; the arrows move the focused row.
    editLine(QStringLiteral("4"), 1);
    button(QStringLiteral("Enter"))->click();
    settle();
    EXPECT_FALSE(sheet->hasCellEditor());
    const xml::XmlNode *before = sheet->itemOf(sheet->focusedNode());
    button(QStringLiteral("↓"))->click();
    EXPECT_NE(sheet->itemOf(sheet->focusedNode()), before);
}

TEST_F(KeyPadTest, TitleBarsFloatAndDockThePanels)
{
    for (QFrame *panel : { pad().pnKeyBoard, pad().pnSymbol }) {
        QWidget *dock = panel->parentWidget();
        QLabel *bar = panel == pad().pnKeyBoard ? pad().pnKeyboardBar : pad().pnStringBar;
        QTest::mouseDClick(bar, Qt::LeftButton);
        EXPECT_TRUE(pad().isFloating(panel));
        const auto half = [](int n) { return (n + 1) / 2; };
        EXPECT_EQ(panel->pos(),
            QPoint(half(m_window->width()) - half(panel->width()),
                half(m_window->height()) - half(panel->height())));
        // Dragged by its title bar while it floats.
        const QPoint at = panel->pos();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), bar->mapToGlobal(QPointF(30, 15)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(panel->pos(), at + QPoint(20, 10));
        QTest::mouseDClick(bar, Qt::LeftButton);
        EXPECT_FALSE(pad().isFloating(panel));
        EXPECT_EQ(panel->parentWidget(), dock);
        EXPECT_EQ(panel->pos(), QPoint(0, 0));
    }
}

} // namespace

TEST_F(KeyPadTest, LongCaptionsTakeASmallerFontWhetherTheWindowsFontIsInPixelsOrPoints)
{
    // The frame sets its font in pixels; a font in points is Qt's default. Either way the
    // keys keep their fixed sizes, so the longest captions must be drawn smaller to fit.
    for (const bool inPixels : { true, false }) {
        SCOPED_TRACE(inPixels ? "pixels" : "points");
        QWidget window;
        QFont font = window.font();
        if (inPixels)
            font.setPixelSize(12);
        else
            font.setPointSize(9);
        window.setFont(font);
        auto *host = new QWidget(&window);
        KeyPad keys(&window, host, sheet);
        const auto size = [host](const char *caption) {
            for (QAbstractButton *b : host->findChildren<QAbstractButton *>())
                if (b->text() == QLatin1String(caption))
                    return QFontInfo(b->font()).pixelSize();
            ADD_FAILURE() << caption;
            return 0;
        };
        EXPECT_LT(size("PgUp"), size("7"));
        EXPECT_LT(size("PgDown"), size("PgUp"));
    }
}
