/*
 * Exercises StringGrid through a fixture that shows an active 5-column, 8-row grid. Row 0 holds
 * the header texts, column 0 holds row numbers, column 1 holds zero-padded codes, column 2 holds
 * names, column 3 holds check boxes and column 4 holds buttons. Tests drive the grid with real
 * mouse clicks on its viewport and key presses on whatever widget has the focus. They observe the
 * results through QSignalSpy, the current cell and the handler members onCanEditCell, onKeyDown,
 * onGetAlignment and onGetCellColor. Cells are addressed as (column, row), while the model behind
 * the view uses (row − 1, column) because the header row lives in the horizontal header.
 */
#include "GuiTestSupport.h"
#include "platform/ui/StringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using jss::ui::GridFindOptions;
using jss::ui::StringGrid;

namespace {

class StringGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(640, 400);
        grid.setColumnCount(5);
        grid.setRowCount(8);
        // The column ids come back in cellEdited; "GCMC" is the id of column 2.
        const char *ids[] = { "", "GCBH", "GCMC", "Sel", "Btn" };
        for (int c = 0; c < 5; ++c) {
            grid.setColumnId(c, QString::fromLatin1(ids[c]));
            grid.setCellText(c, 0, QStringLiteral("列%1").arg(c));
            grid.setColWidth(c, 90);
        }
        for (int r = 1; r < 8; ++r) {
            grid.setCellText(0, r, QString::number(r));
            grid.setCellText(1, r, QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')));
            grid.setCellText(2, r, QStringLiteral("工程%1").arg(r));
            // The check boxes are ticked on even rows (2, 4 and 6), so row 1 starts unticked.
            grid.addCheckBox(3, r, r % 2 == 0);
            grid.addButton(4, r, QStringLiteral("..."));
        }
        // Showing the grid as the active window is needed for the clicks and key presses to reach
        // it.
        ASSERT_TRUE(jss::test::showActive(grid));
    }

    // The centre of a cell's rectangle, used as the click position on the viewport.
    QPoint center(int col, int row) const { return grid.cellRect(col, row).center(); }

    // Types into whichever widget has the focus; after a click on an editable cell that may be the
    // cell editor.
    static void type(const QString &text) { jss::test::typeIntoFocus(text); }

    // A member, so each test builds its own grid in SetUp.
    StringGrid grid;
};

} // namespace

TEST_F(StringGridTest, EditingACellFiresEditingDoneWithColumnId)
{
    QSignalSpy spy(&grid, &StringGrid::cellEdited);
    // A single click on an editable cell both moves the cursor there and lets typing start an
    // edit.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(2, 3));
    EXPECT_EQ(grid.currentCol(), 2);
    EXPECT_EQ(grid.currentRow(), 3);
    type(QStringLiteral("new"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the item view commits on a queued call
    EXPECT_EQ(grid.cellText(2, 3), QStringLiteral("new"));
    ASSERT_EQ(spy.count(), 1);
    // The signal's arguments are column, row and column id, in that order.
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[0][1].toInt(), 3);
    EXPECT_EQ(spy[0][2].toString(), QStringLiteral("GCMC"));
}

TEST_F(StringGridTest, NonEditableCellsRefuseTypingAndTakeTheReadOnlyColour)
{
    grid.setReadOnlyFontColor(QColor(255, 0, 0));
    // The handler's answer overrides editability, so column 2 refuses the typed "x".
    grid.onCanEditCell = [](int col, int, bool &can) { can = col != 2; };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(2, 3));
    type(QStringLiteral("x"));
    EXPECT_EQ(grid.cellText(2, 3), QStringLiteral("工程3"));
    // Without a handler the column's own flag decides, and the colour follows it.
    grid.onCanEditCell = nullptr;
    grid.setColumnEditable(1, false);
    QColor font;
    QFont f;
    grid.cellColors(1, 2, font, f);
    EXPECT_EQ(font, QColor(255, 0, 0));
    // The colour is reset to invalid before the second call, so the check proves that cellColors
    // left it unset for an editable column.
    font = QColor();
    grid.cellColors(2, 2, font, f);
    EXPECT_FALSE(font.isValid());
    EXPECT_FALSE(grid.canEditCell(0, 2)) << "the fixed column is never edited";
    EXPECT_FALSE(grid.canEditCell(2, 0)) << "the header row is never edited";
}

// Tab and Shift+Tab, typing or not, stop only on cells that may be edited (hidden columns
// and read-only ones are passed); a grid without any steps as a plain table does.
TEST_F(StringGridTest, TabGoesFromEditableCellToEditableCell)
{
    // Only columns 1 and 2 are editable in every case. As traced from (2, 3): Tab wraps to column
    // 1 of row 4; Backtab goes to (1, 3); with column 1 hidden, Tab reaches (2, 4); and with
    // nothing editable, Tab simply steps to (3, 3).
    struct Case
    {
        const char *name;
        int hidden; // a column hidden, or 0
        bool noneEditable;
        const char *typed; // before the key, into an editor
        Qt::Key key;
        int col, row; // where the cursor goes from (2, 3)
    };
    const Case cases[] = {
        { "tab", 0, false, "", Qt::Key_Tab, 1, 4 },
        { "tab after typing", 0, false, "x", Qt::Key_Tab, 1, 4 },
        { "back tab", 0, false, "", Qt::Key_Backtab, 1, 3 },
        { "hidden column", 1, false, "", Qt::Key_Tab, 2, 4 },
        { "nothing editable", 0, true, "", Qt::Key_Tab, 3, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same grid serves every case, so the hidden column from an earlier case is undone
        // first.
        grid.unhideAllColumns();
        if (c.hidden)
            grid.hideGridColumn(c.hidden);
        const bool none = c.noneEditable;
        grid.onCanEditCell = [none](int col, int, bool &can) { can = !none && (col == 1 || col == 2); };
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(2, 3));
        type(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.key,
            c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::KeyboardModifiers());
        EXPECT_EQ(grid.currentCol(), c.col);
        EXPECT_EQ(grid.currentRow(), c.row);
        // Escape closes any editor still open so the next case starts from a plain grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// While the edit is being reported, the grid tells whether Enter ended it: the cursor then
// stands on the edited cell, after Down or Tab it does not.
TEST_F(StringGridTest, TheEditHandlerIsToldWhetherEnterEndedTheEdit)
{
    QList<bool> byEnter;
    // The flag is read at the moment cellEdited fires; afterwards it reads false again.
    QObject::connect(&grid, &StringGrid::cellEdited, [&] { byEnter << grid.editEndedWithEnter(); });
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Enter }) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(1, 2));
        type(QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // Return and the keypad's Enter count as Enter; Down and Tab do not.
    EXPECT_EQ(byEnter, (QList<bool> { true, false, false, true }));
    EXPECT_FALSE(grid.editEndedWithEnter());
}

TEST_F(StringGridTest, CheckBoxAndButtonCellsAnswerClicks)
{
    QSignalSpy checks(&grid, &StringGrid::checkBoxClicked);
    QSignalSpy buttons(&grid, &StringGrid::buttonClicked);
    ASSERT_FALSE(grid.isChecked(3, 1));
    // A click ticks the box, Space unticks it, and both changes emit the signal. The first
    // signal's third argument is the new state, true.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(3, 1));
    EXPECT_TRUE(grid.isChecked(3, 1));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_FALSE(grid.isChecked(3, 1));
    ASSERT_EQ(checks.count(), 2);
    EXPECT_EQ(checks[0][2].toBool(), true);

    // With editing refused everywhere, a click on row 2's ticked box must leave it ticked.
    grid.onCanEditCell = [](int, int, bool &can) { can = false; };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(3, 2));
    EXPECT_TRUE(grid.isChecked(3, 2)) << "a read-only check box keeps its value";

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(4, 5));
    ASSERT_EQ(buttons.count(), 1);
    // The second argument of buttonClicked is the row.
    EXPECT_EQ(buttons[0][1].toInt(), 5);
}

TEST_F(StringGridTest, RangeSelectionComesBackTopToBottom)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(2, 6));
    // A Shift-click from (2, 6) to (1, 3) selects rows 3 to 6, and they are listed in ascending
    // order whichever end was clicked first.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, center(1, 3));
    EXPECT_EQ(grid.selectedRows(), (QList<int> { 3, 4, 5, 6 }));
    // A Control-click adds row 1 to the earlier range.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, center(2, 1));
    EXPECT_EQ(grid.selectedRows(), (QList<int> { 1, 3, 4, 5, 6 }));
    // The bounds are given reversed and still yield rows 2 to 5, replacing the earlier selection.
    grid.selectRowRange(5, 2);
    EXPECT_EQ(grid.selectedRows(), (QList<int> { 2, 3, 4, 5 }));
}

TEST_F(StringGridTest, HiddenColumnKeepsItsIndex)
{
    // Hiding keeps the column in place: the count stays at 5 and index 2 still reaches the same
    // cells.
    grid.hideGridColumn(2);
    EXPECT_TRUE(grid.isGridColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.cellText(2, 4), QStringLiteral("工程4"));
    EXPECT_EQ(grid.colWidth(2), 90) << "a hidden column remembers its width";
    grid.setCellText(2, 4, QStringLiteral("隐藏"));
    // Resizing the grid while a column is hidden must keep it hidden. The new column 5 starts
    // visible.
    grid.setRowCount(10); // rows and columns change around it
    grid.setColumnCount(6);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(5));
    grid.unhideAllColumns();
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.cellText(2, 4), QStringLiteral("隐藏"));
    // Unhiding restores the remembered width of 90.
    EXPECT_EQ(grid.columnWidth(2), 90);
}

TEST_F(StringGridTest, HeaderClickDoubleClickKeyDownAndResizeEvents)
{
    QSignalSpy clicks(&grid, &StringGrid::clickCell);
    // A click on a header section reports row 0.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, grid.cellRect(2, 0).center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[0][1].toInt(), 0);

    QSignalSpy dbl(&grid, &StringGrid::dblClickCell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(1, 2));
    // A single click comes first so the double click lands on the current cell. The double click
    // may open an editor, which is closed below.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, center(1, 2));
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl[0][1].toInt(), 2);
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != &grid)
        QTest::keyClick(editor, Qt::Key_Escape);

    int seen = 0;
    // Setting the key to 0 in the handler swallows it: Delete then clears nothing. Down passes
    // through unchanged and moves the cursor.
    grid.onKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen = key;
        if (key == Qt::Key_Delete)
            key = 0;
    };
    grid.setCurrentCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(seen, Qt::Key_Delete);
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("工程2"));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 3);

    // Drag the right border of column 1 by 40 pixels: one end-of-resize signal.
    QSignalSpy resized(&grid, &StringGrid::columnsResized);
    clicks.clear();
    // The drag takes column 1 from 90 to 130 pixels, with a tolerance of 2.
    jss::test::dragHeaderBorder(*grid.horizontalHeader(), 1, 40);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_NEAR(grid.colWidth(1), 130, 2);
    EXPECT_EQ(clicks.count(), 0) << "a resize is not a header click";
}

TEST_F(StringGridTest, FindWalksMatchesInTheChosenOrder)
{
    // Puts a match into column 1 at row 2 so the search order across columns can be seen.
    grid.setCellText(1, 2, QStringLiteral("工程X"));
    struct Case
    {
        const char *name;
        QString text;
        GridFindOptions options;
        int startCol, startRow;
        std::vector<std::pair<int, int>> hits;
        bool complete; // no further match after the listed ones
    };
    GridFindOptions down;
    GridFindOptions across;
    across.leftToRight = true;
    GridFindOptions whole;
    whole.wholeCell = true;
    GridFindOptions wild;
    wild.wildcards = true;
    wild.wholeCell = true;
    GridFindOptions caseOn;
    caseOn.caseSensitive = true;
    GridFindOptions column;
    column.scope = GridFindOptions::Scope::CurrentColumn;
    GridFindOptions row;
    row.scope = GridFindOptions::Scope::CurrentRow;
    // Traced from (1, 1): searching down each column finds (1, 2) "工程X" before column 2's rows,
    // while searching along rows finds (2, 1) first. The wildcard "00?3" with whole-cell matching
    // matches only "0003". The current-column case starts on row 4 yet finds row 1 first.
    const Case cases[] = {
        { "down each column", QStringLiteral("工程"), down, 1, 1, { { 1, 2 }, { 2, 1 }, { 2, 2 } }, false },
        { "along each row", QStringLiteral("工程"), across, 1, 1, { { 2, 1 }, { 1, 2 }, { 2, 2 } }, false },
        { "whole cell", QStringLiteral("工程3"), whole, 1, 1, { { 2, 3 } }, true },
        { "wildcards", QStringLiteral("00?3"), wild, 1, 1, { { 1, 3 } }, true },
        { "case", QStringLiteral("工程x"), caseOn, 1, 1, {}, true },
        { "case off", QStringLiteral("工程x"), down, 1, 1, { { 1, 2 } }, true },
        { "current column", QStringLiteral("工程"), column, 2, 4, { { 2, 1 }, { 2, 2 }, { 2, 3 } }, false },
        { "current row", QStringLiteral("工程"), row, 1, 2, { { 1, 2 }, { 2, 2 } }, true },
    };
    for (const Case &c : cases) {
        grid.setCurrentCell(c.startCol, c.startRow);
        bool found = grid.findFirst(c.text, c.options);
        for (const auto &[col, r] : c.hits) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(grid.currentCol(), col) << c.name;
            EXPECT_EQ(grid.currentRow(), r) << c.name;
            // Each further hit is reached with findNext, which reuses the text and options given
            // to findFirst.
            found = grid.findNext();
        }
        if (c.complete) {
            EXPECT_FALSE(found) << c.name;
        }
    }
    // No match leaves the cursor where it was; hidden columns are not searched.
    grid.setCurrentCell(1, 5);
    EXPECT_FALSE(grid.findFirst(QStringLiteral("不存在"), down));
    EXPECT_EQ(grid.currentRow(), 5);
    grid.hideGridColumn(2);
    EXPECT_FALSE(grid.findFirst(QStringLiteral("工程3"), whole));
}

TEST_F(StringGridTest, CellObjectsAreSharedAndSurviveResizing)
{
    auto key = std::make_shared<QObject>();
    key->setObjectName(QStringLiteral("0012"));
    // The grid shares ownership, so the count rises to 2.
    grid.setCellObject(0, 3, key);
    EXPECT_EQ(key.use_count(), 2);
    grid.setColumnCount(7);
    EXPECT_EQ(grid.cellObject(0, 3), key);
    EXPECT_EQ(grid.cellObjectAs<QObject>(0, 3)->objectName(), QStringLiteral("0012"));
    // Cutting the grid to rows 0 to 2 drops row 3 and its object, and the count falls back to 1.
    grid.setRowCount(3);
    EXPECT_EQ(grid.cellObject(0, 3), nullptr);
    EXPECT_EQ(key.use_count(), 1);
    EXPECT_EQ(grid.rowCount(), 3);
    // Counts of zero are raised to 1 because the header row and the fixed column always remain.
    grid.setRowCount(0);
    grid.setColumnCount(0);
    EXPECT_EQ(grid.rowCount(), 1) << "the header row stays";
    EXPECT_EQ(grid.columnCount(), 1) << "the fixed column stays";
}

TEST_F(StringGridTest, BandsAndAlignment)
{
    grid.setBandColors(QColor(1, 1, 1), QColor(2, 2, 2));
    // Odd data rows take the first band colour and even rows take the second.
    EXPECT_EQ(grid.bandColor(1), QColor(1, 1, 1));
    EXPECT_EQ(grid.bandColor(2), QColor(2, 2, 2));
    grid.setColumnAlignment(2, Qt::AlignRight);
    EXPECT_EQ(grid.cellAlignment(2, 3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The fixed column and the header row stay centred whatever their column's alignment.
    EXPECT_EQ(grid.cellAlignment(0, 3), Qt::AlignCenter);
    EXPECT_EQ(grid.cellAlignment(2, 0), Qt::AlignCenter);
    // The handler has the last word on alignment.
    grid.onGetAlignment = [](int, int, Qt::Alignment &a) { a = Qt::AlignHCenter; };
    EXPECT_EQ(grid.cellAlignment(2, 3) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(StringGridTest, PopupMenuAndCellColourHandler)
{
    QMenu menu;
    menu.addAction(QStringLiteral("复制"));
    grid.setPopupMenu(&menu);
    QSignalSpy popup(&grid, &StringGrid::popupRequested);
    const QPoint at = center(2, 4);
    // The context-menu event is sent straight to the viewport at the centre of cell (2, 4). The
    // signal then reports column 2 and row 4, and the menu is shown.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup[0][1].toInt(), 2);
    EXPECT_EQ(popup[0][2].toInt(), 4);
    EXPECT_TRUE(menu.isVisible());
    menu.close();

    grid.onGetCellColor = [](int col, int row, QColor &color, QFont &font) {
        if (col == 2 && row == 3) {
            color = QColor(0, 0, 255);
            font.setBold(true);
        }
    };
    // Grid row 3 is model row 2 because the header row is not a model row.
    const QModelIndex i = grid.model()->index(3 - 1, 2);
    EXPECT_EQ(i.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().bold());
    // Model row 0 is grid row 1, which the handler leaves alone, so no foreground is set.
    EXPECT_FALSE(grid.model()->index(0, 2).data(Qt::ForegroundRole).isValid());
}

// A filled grid announces its header only when a header text or the number of columns
// changed: every header announcement makes the view lay itself out again and repaint whole,
// and a library page refills its rows on every key typed into its search field.
TEST_F(StringGridTest, AnnouncesItsHeaderOnlyWhenTheHeaderChanged)
{
    // Each case says whether its change, made inside beginUpdate and endUpdate, must produce at
    // least one headerDataChanged signal.
    struct Case
    {
        const char *what;
        std::function<void(StringGrid &)> change;
        bool header;
    };
    const std::vector<Case> cases = {
        { "data cells", [](StringGrid &g) { g.setCellText(2, 3, QStringLiteral("新")); }, false },
        { "rows added and data cleared",
            [](StringGrid &g) {
                g.setRowCount(12);
                g.clearDataCells();
            },
            false },
        { "a header text", [](StringGrid &g) { g.setCellText(2, 0, QStringLiteral("名称")); }, true },
        { "a header text among data cells",
            [](StringGrid &g) {
                g.setCellText(1, 2, QStringLiteral("0002"));
                g.setCellText(1, 0, QStringLiteral("编号"));
            },
            true },
        { "a column added", [](StringGrid &g) { g.setColumnCount(6); }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new spy for each case counts only that case's header announcements.
        QSignalSpy header(grid.model(), &QAbstractItemModel::headerDataChanged);
        grid.beginUpdate();
        c.change(grid);
        grid.endUpdate();
        EXPECT_EQ(!header.isEmpty(), c.header);
    }
    // Outside an update, a header text must still reach the header view's model.
    grid.setCellText(2, 0, QStringLiteral("数量"));
    EXPECT_EQ(
        grid.horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("数量"));
}
