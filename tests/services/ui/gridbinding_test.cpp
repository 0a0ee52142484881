/*
 * Checks how StringGrid and TreeList widgets are bound to column layouts kept in a TGridProp
 * store. It covers loading a layout by the grid's object name, saving user changes back, header
 * clicks that toggle editability and colour, filling grids from a query or an overview list, and
 * moving to the next editable cell. The fixture registers a seven-column default layout for
 * "asgTest", loads it onto its grid and binds the handlers with grey as the read-only colour.
 * Layout reads and writes go through io, installed by guard, which counts writes and can be told
 * to fail. openQuery builds a Manage table in a temporary database and refills it before each
 * fill.
 */
#include "../grid/MemoryGridPropIo.h"
#include "model/tree/TGCGKItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"
#include "services/ui/GridWindowLayouts.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using jss::TGridColProp;
using jss::TGridProp;
using jss::ui::StringGrid;
using jss::ui::TreeList;

namespace {

// Fixture tests save and load under this one name, so what one TGridProp saves is what a later
// TGridProp(kFile) reads.
const QString kFile = QStringLiteral("app/system.xml");

// Builds a layout column 70 pixels wide. This helper takes its flags as editor, decimals, showed,
// isSum, canEdit, while makeGridColumn takes canEdit before the editor.
std::shared_ptr<const TGridColProp> col(const QString &caption, const QString &attr, const QString &id,
    quint8 editor = 0, int decimals = 0, bool showed = true, bool isSum = false, bool canEdit = true)
{
    return jss::makeGridColumn(caption, 70, attr, id, 0, canEdit, editor, decimals, showed, isSum);
}

class GridBindingTest : public ::testing::Test
{
protected:
    // The resulting columns are: 0 row number, 1 read-only code, 2 name (GCMC), 3 hidden note, 4
    // check box, 5 amount with two decimals and totals, and 6 a field no query has. Column 6's id
    // "sel" differs from column 4's "Sel" only in case, which the lookup tests use.
    void SetUp() override
    {
        // The project list as its window would register it: key, code, name, hidden note,
        // a check box, an amount with totals.
        jss::registerDefaultGridLayout(QStringLiteral("asgTest"),
            { col(QStringLiteral("序号"), QStringLiteral("GC_ID"), QStringLiteral("xh")),
                col(QStringLiteral("编号"), QStringLiteral("GC_ID"), QStringLiteral("GCBH"), 0, 0, true,
                    false, false),
                col(QStringLiteral("工程名称"), QStringLiteral("GC_NAME"), QStringLiteral("GCMC")),
                col(QStringLiteral("备注"), QStringLiteral("NOTE"), QStringLiteral("NR"), 0, 0, false),
                col(QStringLiteral("选择"), QStringLiteral("SEL"), QStringLiteral("Sel"),
                    TGridColProp::CheckBox),
                col(QStringLiteral("金额"), QStringLiteral("AMOUNT"), QStringLiteral("JE"), 0, 2, true, true),
                col(QStringLiteral("缺少"), QStringLiteral("NO_SUCH_FIELD"), QStringLiteral("sel")) });
        // The object name picks the layout, so it must be set before LoadAdvGrid. The handlers are
        // bound after the columns exist.
        grid.setObjectName(QStringLiteral("asgTest"));
        grid.resize(800, 400);
        jss::LoadAdvGrid(TGridProp(kFile), grid);
        jss::BindGridHandlers(grid, QColor(128, 128, 128));
    }

    // The database file and the table are made only on the first call. Every call empties the
    // table, inserts rows 1 to rows and opens a fresh query that replaces the previous one. Row i
    // has GC_ID padded to four digits ("0001"), name 工程i, SEL "-1" when i is odd and "0"
    // otherwise, and AMOUNT i + 0.5, except row 2, whose amount is 0. For example, four rows give
    // amounts 1.5, 0, 3.5 and 4.5.
    void openQuery(int rows)
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.mdb"));
        if (!QFile::exists(path)) {
            ASSERT_TRUE(jss::test::writeAll(path, {}));
            db.setDatabaseName(path);
            db.open();
            db.execute(QStringLiteral(
                "create table Manage (GC_ID text, GC_NAME text, NOTE text, SEL text, AMOUNT double)"));
        }
        db.execute(QStringLiteral("delete from Manage"));
        for (int i = 1; i <= rows; ++i)
            db.execute(QStringLiteral("insert into Manage values ('%1', '工程%2', '注', '%3', %4)")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(i % 2 ? QStringLiteral("-1") : QStringLiteral("0"))
                           .arg(i == 2 ? QStringLiteral("0") : QString::number(i + 0.5)));
        query = std::make_unique<jss::jet::Query>(db);
        query->setSql(QStringLiteral("select * from Manage order by GC_ID"));
        query->open();
    }

    jss::test::MemoryGridPropIo io;
    jss::test::GridPropIoGuard guard { &io };
    StringGrid grid;
    QTemporaryDir dir;
    jss::jet::Database db;
    std::unique_ptr<jss::jet::Query> query;
};

} // namespace

TEST_F(GridBindingTest, LayoutLoadsChangesSavesAndLoadsAgainUnchanged)
{
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.cellText(2, 0), QStringLiteral("工程名称"));
    EXPECT_TRUE(grid.isGridColumnHidden(3));
    // The lookup ignores letter case: "nr" finds the column whose id is "NR".
    EXPECT_EQ(jss::ColumnIndexByID(QStringLiteral("nr"), grid), 3) << "hidden columns are counted";
    EXPECT_EQ(jss::ColumnIndexByID(QStringLiteral("SEL"), grid), 6) << "the last match wins";
    EXPECT_EQ(jss::ColumnIndexByID(QStringLiteral("none"), grid), -1);

    // The user widens a column and hides another; the window saves on closing.
    jss::gridColProp(grid, 2)->ColWidth = 150;
    // Changes made to the column properties reach the widget only through ApplyGridColProps.
    jss::gridColProp(grid, 5)->Showed = false;
    jss::ApplyGridColProps(grid);
    EXPECT_TRUE(grid.isGridColumnHidden(5));
    // ...and drags the right border of the check-box column 30 pixels wider.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The check-box column starts at 70 pixels, so a 30-pixel drag should leave about 100 in its
    // properties. The 2-pixel tolerance allows for where the drag lands.
    jss::test::dragHeaderBorder(*grid.horizontalHeader(), 4, 30);
    EXPECT_NEAR(jss::gridColProp(grid, 4)->ColWidth, 100, 2) << "kept at the end of the resize";
    TGridProp store(kFile);
    ASSERT_TRUE(jss::SaveAdvGrid(store, grid).ok());
    // One SaveAdvGrid makes exactly one write through the memory store.
    ASSERT_EQ(io.writes, 1);

    StringGrid reopened;
    // The name differs in case from "asgTest", yet the saved layout is found.
    reopened.setObjectName(QStringLiteral("asgtest"));
    jss::LoadAdvGrid(TGridProp(kFile), reopened);
    ASSERT_EQ(reopened.columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        // Every column must come back with the same properties and the same hidden state.
        EXPECT_TRUE(jss::gridColProp(reopened, c)->sameValues(*jss::gridColProp(grid, c))) << c;
        EXPECT_EQ(reopened.isGridColumnHidden(c), grid.isGridColumnHidden(c)) << c;
    }
    EXPECT_EQ(reopened.colWidth(2), 150);
    EXPECT_EQ(reopened.colWidth(4), jss::gridColProp(grid, 4)->ColWidth);
}

// This grid has neither a registered layout nor a stored entry. Its columns are saved from the
// caption in row 0, the widths and the hidden flags it shows.
TEST_F(GridBindingTest, GridWithoutEntryIsSavedFromWhatItShows)
{
    StringGrid plain;
    plain.setObjectName(QStringLiteral("asgPlain"));
    plain.setColumnCount(3);
    plain.setCellText(1, 0, QStringLiteral("名称"));
    plain.setColWidth(1, 111);
    plain.hideGridColumn(2);
    TGridProp store(kFile);
    ASSERT_TRUE(jss::SaveAdvGrid(store, plain).ok());
    const auto cols = TGridProp(kFile).columns(QStringLiteral("asgPlain"));
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[1]->Caption, QStringLiteral("名称"));
    EXPECT_EQ(cols[1]->ColWidth, 111);
    EXPECT_TRUE(cols[1]->Showed);
    EXPECT_FALSE(cols[2]->Showed);
    const TGridProp reread(kFile);
    const auto *entry = reread.gridElement(QStringLiteral("asgPlain"));
    ASSERT_NE(entry, nullptr);
    // A shown column is stored with Showed written as "-1".
    EXPECT_EQ(entry->childAt(1)->firstChild(QStringLiteral("Showed"))->value(), QStringLiteral("-1"));
}

TEST_F(GridBindingTest, HeaderClickTogglesEditabilityAndColour)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The click lands in the header cell of column 2, which is row 0.
    const QPoint header = grid.cellRect(2, 0).center();
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_FALSE(jss::gridColProp(grid, 2)->CanEdit);
    EXPECT_FALSE(grid.canEditCell(2, 1));
    QColor font;
    QFont f;
    grid.cellColors(2, 1, font, f);
    EXPECT_EQ(font, QColor(128, 128, 128));
    // On every row, the header where the click was made included.
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
        QColor(128, 128, 128));
    // Column 1 is grey without any click, because its layout column was made with canEdit false.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
        QColor(128, 128, 128))
        << "read-only by its layout";
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_TRUE(jss::gridColProp(grid, 2)->CanEdit);
    font = QColor();
    grid.cellColors(2, 1, font, f);
    // Once editable again, the cell gets no font colour of its own.
    EXPECT_FALSE(font.isValid());
    EXPECT_FALSE(grid.model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).isValid());
    // cellAlignment takes column, then row: column 0, the row number, is centred.
    EXPECT_EQ(grid.cellAlignment(0, 2), Qt::AlignCenter);

    // Called directly, the handlers take the cell as the grid names it: column, then row.
    jss::GridClickCell(grid, 0, 2);
    EXPECT_TRUE(jss::gridColProp(grid, 2)->CanEdit) << "a click on a data row changes nothing";
    jss::GridClickCell(grid, 2, 0);
    EXPECT_FALSE(jss::gridColProp(grid, 2)->CanEdit);
    bool canEdit = true;
    jss::GridCanEditCell(grid, 2, 1, canEdit);
    EXPECT_FALSE(canEdit);
    Qt::Alignment alignment = Qt::AlignLeft;
    jss::GridGetAlignment(grid, 0, 3, alignment);
    EXPECT_EQ(alignment, Qt::AlignCenter) << "column 0 is centred on every row";
}

// SaveGridLayouts saves each StringGrid in the window and carries on after a failure, so both
// grids cause a write (2). The status keeps the Io kind and the store's failure text.
TEST_F(GridBindingTest, FailedSavesAreReportedAndDoNotStopTheOtherGrids)
{
    QWidget window;
    auto *first = new StringGrid(&window);
    first->setObjectName(QStringLiteral("asgFirst"));
    auto *second = new StringGrid(&window);
    second->setObjectName(QStringLiteral("asgSecond"));
    io.writeFailure = QStringLiteral("磁盘已满");
    const jss::Status saved = jss::SaveGridLayouts(window);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.kind(), jss::ErrorKind::Io);
    EXPECT_EQ(saved.message(), QStringLiteral("磁盘已满"));
    EXPECT_EQ(io.writes, 2);

    TGridProp store(kFile);
    // With the write failure still set, single saves of a grid and of a tree list also report
    // failure.
    EXPECT_FALSE(jss::SaveAdvGrid(store, grid).ok());
    TreeList sheet;
    sheet.setObjectName(QStringLiteral("dxtlQD"));
    EXPECT_FALSE(jss::SaveTreeList(store, sheet).ok());
}

// Four records give a header, four record rows and a totals row. Column 0 holds the row number as
// text and a TRowSign key made from GC_ID. The amount total is 1.5 + 0 + 3.5 + 4.5 = 9.5, shown
// with two decimals as "9.50". Check boxes follow SEL, so rows 1 and 3 are ticked.
TEST_F(GridBindingTest, QueryFillPutsKeysTextsCheckBoxesAndTotalsInPlace)
{
    openQuery(4);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    ASSERT_EQ(grid.rowCount(), 1 + 4 + 1) << "a totals row of its own";
    EXPECT_EQ(grid.cellObjectAs<jss::TRowSign>(0, 1)->AsString(), QStringLiteral("0001"));
    EXPECT_EQ(grid.cellObjectAs<jss::TRowSign>(0, 4)->AsInteger(), 4);
    EXPECT_EQ(grid.cellObjectAs<jss::TRowSign>(0, 5), nullptr) << "the totals row has no key";
    EXPECT_EQ(grid.cellText(0, 3), QStringLiteral("3"));
    EXPECT_EQ(grid.cellText(0, 5), QString());
    EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("0002")) << "Decimal 0 leaves the text";
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("工程2"));
    EXPECT_EQ(grid.cellText(3, 2), QString()) << "hidden columns are not filled";
    EXPECT_TRUE(grid.isChecked(4, 1));
    EXPECT_FALSE(grid.isChecked(4, 2));
    EXPECT_EQ(grid.cellText(5, 1), QStringLiteral("1.50"));
    EXPECT_EQ(grid.cellText(5, 2), QString()) << "zero shows as empty";
    EXPECT_EQ(grid.cellText(6, 1), QString()) << "a field the query lacks leaves the column empty";
    EXPECT_EQ(grid.cellText(5, 5), QStringLiteral("9.50"));
    grid.setCellText(5, 2, QStringLiteral("abc"));
    jss::SumGridColumns(grid);
    // The amount cell of row 2 now holds "abc" and counts as 0, so the total stays 9.50.
    EXPECT_EQ(grid.cellText(5, 5), QStringLiteral("9.50")) << "a text that is no number counts 0";

    // Appending keeps the keys and goes before the totals row.
    auto firstKey = grid.cellObject(0, 1);
    openQuery(2);
    // Clear false appends the two new records after the four old ones, before the totals row. Row
    // numbers go on at 5 and 6. The total becomes 9.5 + 1.5 + 0 = 11.00.
    jss::FillGridFromQuery(grid, *query, false, true, 0);
    ASSERT_EQ(grid.rowCount(), 1 + 6 + 1);
    EXPECT_EQ(grid.cellObject(0, 1), firstKey);
    EXPECT_EQ(grid.cellObjectAs<jss::TRowSign>(0, 5)->AsString(), QStringLiteral("0001"));
    EXPECT_EQ(grid.cellText(0, 6), QStringLiteral("6"));
    EXPECT_EQ(grid.cellText(5, 7), QStringLiteral("11.00"));

    // Refilling with Clear drops the old keys.
    std::weak_ptr<QObject> watch = firstKey;
    firstKey.reset();
    openQuery(1);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    // Clearing releases the grid's keys. With no other holder left, the old key object is gone.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(grid.rowCount(), 3);

    // A key a caller holds outlives the refill that drops it from the grid, and the refill's
    // row numbers and keys stand where the old ones stood.
    const std::shared_ptr<QObject> held = grid.cellObject(0, 1);
    openQuery(3);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    ASSERT_EQ(grid.rowCount(), 5);
    ASSERT_NE(dynamic_cast<jss::TRowSign *>(held.get()), nullptr);
    EXPECT_EQ(dynamic_cast<jss::TRowSign *>(held.get())->AsString(), QStringLiteral("0001"));
    // The held key still reads "0001", but row 1 now has a new key object made by the refill.
    EXPECT_NE(grid.cellObject(0, 1), held);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid.cellText(0, r), QString::number(r));
        EXPECT_EQ(grid.cellObjectAs<jss::TRowSign>(0, r)->AsString(), QStringLiteral("000%1").arg(r));
    }
    // The totals row after three records has no row number.
    EXPECT_EQ(grid.cellText(0, 4), QString());
}

// Column 5 is not totalled during the first fill, so three records give only the header and three
// rows.
TEST_F(GridBindingTest, TotalsNeverLandOnARecordRow)
{
    // Filled while the amount was not totalled: one row per record and no totals row.
    jss::gridColProp(grid, 5)->IsSum = false;
    openQuery(3);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    ASSERT_EQ(grid.rowCount(), 4);
    // The user then ticks the column as totalled; until the next fill the last record keeps
    // its own value.
    jss::gridColProp(grid, 5)->IsSum = true;
    jss::SumGridColumns(grid);
    // No totals row exists yet, so summing does not write the sum 1.5 + 0 + 3.5 = 5.0 over row 3;
    // that row keeps 3.50.
    EXPECT_EQ(grid.cellText(5, 3), QStringLiteral("3.50"));
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    // The next fill, now with the column totalled, adds a fifth row that holds the 5.00.
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cellText(5, 3), QStringLiteral("3.50"));
    EXPECT_EQ(grid.cellText(5, 4), QStringLiteral("5.00"));
}

TEST_F(GridBindingTest, EmptyQueryLeavesThreeRowsOrOnlyTheHeader)
{
    openQuery(0);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    // With no records the grid still gets three rows, the first of them numbered "1".
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("1"));

    jss::FillGridFromQuery(grid, *query, true, false, 0);
    EXPECT_EQ(grid.rowCount(), 1) << "no totals row without records";
}

// Row 2 has SEL "0", so its check box starts cleared, and one click ticks it.
TEST_F(GridBindingTest, FilledCheckBoxChangesOnClickAndEditsAreReported)
{
    openQuery(3);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    // The grid is shown and made active so that mouse clicks and key presses reach it.
    ASSERT_TRUE(jss::test::showActive(grid));
    EXPECT_FALSE(grid.isChecked(4, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(4, 2).center());
    EXPECT_TRUE(grid.isChecked(4, 2));
    // The code column may not be edited: typing there changes nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(1, 2).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    // Column 1's layout forbids editing, so the typed key is dropped and the code stays "0002".
    EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("0002"));
    // The name column may: the edit is reported with the layout's column identifier.
    QSignalSpy edits(&grid, &StringGrid::cellEdited);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2, 3).center());
    // Keys go to the focus widget, which becomes the cell editor after the first one.
    for (const char key : { 'a', 'b', 'c' })
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets pending events run, so the committed edit and its signal arrive before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellText(2, 3), QStringLiteral("abc"));
    ASSERT_EQ(edits.count(), 1);
    // The third argument of cellEdited is the layout's column id for the edited column.
    EXPECT_EQ(edits[0][2].toString(), QStringLiteral("GCMC"));
}

TEST_F(GridBindingTest, MoveToNextEditableCellSkipsReadOnlyAndHiddenColumns)
{
    openQuery(2);
    jss::FillGridFromQuery(grid, *query, true, true, 0);
    grid.setCurrentCell(2, 1);
    jss::MoveToNextEditableCell(grid); // 3 hidden, 4 editable
    EXPECT_EQ(grid.currentCol(), 4);
    grid.setCurrentCell(6, 1);
    jss::MoveToNextEditableCell(grid); // next row, first editable shown column from the second on
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentCol(), 2);
    // CurColProp is set to the properties of the column the cursor moved to.
    EXPECT_EQ(jss::CurColProp, jss::gridColProp(grid, 2));
    grid.setCurrentCell(6, grid.rowCount() - 1);
    jss::MoveToNextEditableCell(grid);
    // On the last row there is no next row, so the cursor stays on column 6 of that row.
    EXPECT_EQ(grid.currentRow(), grid.rowCount() - 1);
    EXPECT_EQ(grid.currentCol(), 6);
}

// The tree list's layout is found by the name "dxtlQD". The MC column must be a memo column, take
// its caption from its properties and have a horizontally centred header.
TEST_F(GridBindingTest, TreeListLayoutRoundTrip)
{
    TreeList sheet;
    sheet.setObjectName(QStringLiteral("dxtlQD"));
    jss::LoadTreeList(TGridProp(kFile), sheet);
    ASSERT_GT(sheet.columnCount(), 4);
    int mc = -1;
    for (int c = 0; c < sheet.columnCount(); ++c)
        if (jss::treeColProp(sheet, c)->ColID == QLatin1String("MC"))
            mc = c;
    ASSERT_GE(mc, 0);
    EXPECT_EQ(sheet.column(mc).kind, jss::ui::TreeListColumn::Kind::Memo);
    EXPECT_EQ(sheet.column(mc).caption, jss::treeColProp(sheet, mc)->Caption);
    EXPECT_EQ(sheet.column(mc).headerAlignment, Qt::AlignHCenter);

    sheet.columnForWrite(mc).width = 222;
    sheet.applyColumns();
    // A width set on the widget reaches the properties that get saved only through
    // StoreTreeListColWidths.
    jss::StoreTreeListColWidths(sheet);
    jss::treeColProp(sheet, 1)->Showed = false;
    TGridProp store(kFile);
    ASSERT_TRUE(jss::SaveTreeList(store, sheet).ok());

    TreeList again;
    // Loaded under a name in other letter case, the tree list gets the widths, the hidden column
    // and all column properties that were saved.
    again.setObjectName(QStringLiteral("DXTLQD"));
    jss::LoadTreeList(TGridProp(kFile), again);
    ASSERT_EQ(again.columnCount(), sheet.columnCount());
    EXPECT_EQ(again.columnWidth(mc), 222);
    EXPECT_FALSE(again.column(1).visible);
    EXPECT_TRUE(again.isColumnHidden(1));
    for (int c = 0; c < again.columnCount(); ++c)
        EXPECT_TRUE(jss::treeColProp(again, c)->sameValues(*jss::treeColProp(sheet, c))) << c;
}

TEST(GridWindowLayouts, EveryGridOfAWindowTakesItsLayoutColoursAndLook)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    const QString oldFolder = jss::fs::programFolder();
    // The program folder points at a temporary directory, so the settings file and system.xml are
    // made there. The old folder is restored at the end.
    jss::fs::setProgramFolder(app.path());
    jss::registerDefaultGridLayout(
        QStringLiteral("asgOne"), { col(QStringLiteral("甲"), {}, QStringLiteral("A")) });
    jss::TSysConfig config(app.filePath(QStringLiteral("系统设置.ini")));
    config.SetOddRowColor(jss::VclColor::fromRgb(10, 20, 30));
    config.SetEvenRowColor(jss::VclColor::fromRgb(40, 50, 60));
    config.SetNotEditableColor(jss::VclColor::fromRgb(1, 2, 3));
    config.SetGridStyle(jss::GridStyle::ListView);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *one = new StringGrid(&window);
    one->setObjectName(QStringLiteral("asgOne"));
    auto *two = new StringGrid(&window);
    two->setObjectName(QStringLiteral("asgTwo")); // no layout anywhere
    layout->addWidget(one);
    layout->addWidget(two);
    two->setColumnCount(2);

    // LoadGridLayouts gives every grid in the window its layout, the odd and even row colours, the
    // not-editable colour and the look of the grid style. With the ListView style that is look 5
    // and no grid lines.
    jss::LoadGridLayouts(window, config);
    EXPECT_EQ(one->columnCount(), 1);
    EXPECT_EQ(one->cellText(0, 0), QStringLiteral("甲"));
    EXPECT_EQ(one->bandColor(1), QColor(10, 20, 30));
    EXPECT_EQ(one->bandColor(2), QColor(40, 50, 60));
    EXPECT_EQ(one->look(), 5);
    EXPECT_FALSE(one->showGrid());
    EXPECT_EQ(two->readOnlyFontColor(), QColor(1, 2, 3));
    // asgTwo had two columns but finds no layout, so it is cut back to one.
    EXPECT_EQ(two->columnCount(), 1) << "a grid without any layout keeps only the fixed column";
    two->setCellText(0, 0, QStringLiteral("乙"));
    // Loaded again after the settings changed: the header click still toggles once, and the
    // new not-editable colour applies at once.
    config.SetNotEditableColor(jss::VclColor::fromRgb(200, 0, 0));
    jss::LoadGridLayouts(window, config);
    // A header click on column 0 of asgOne, emitted directly, turns its editing off.
    Q_EMIT one->clickCell(0, 0);
    EXPECT_FALSE(jss::gridColProp(*one, 0)->CanEdit);
    one->setRowCount(2);
    QColor font;
    QFont f;
    one->cellColors(0, 1, font, f);
    EXPECT_EQ(font, QColor(200, 0, 0));

    // Both grids get an entry in system.xml. asgTwo's caption comes from the text in its header
    // cell.
    const jss::Status written = jss::SaveGridLayouts(window);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    EXPECT_TRUE(QFile::exists(app.filePath(QStringLiteral("system.xml"))));
    const TGridProp saved(app.filePath(QStringLiteral("system.xml")));
    ASSERT_NE(saved.gridElement(QStringLiteral("asgOne")), nullptr);
    ASSERT_NE(saved.gridElement(QStringLiteral("asgTwo")), nullptr);
    EXPECT_EQ(saved.columns(QStringLiteral("asgTwo")).at(0)->Caption, QStringLiteral("乙"));
    EXPECT_FALSE(saved.columns(QStringLiteral("asgOne"))[0]->CanEdit);
    // Puts back the program folder the other tests expect.
    jss::fs::setProgramFolder(oldFolder);
}

// The overview layout has a row number, the item name, NR shown with decimals -1, and NR again
// with one decimal and totals.
TEST_F(GridBindingTest, OverviewRowsGetAnEmptyRowAndATotalsRow)
{
    jss::registerDefaultGridLayout(QStringLiteral("asgGCGK"),
        { col(QStringLiteral("序号"), {}, QStringLiteral("xh")),
            col(QStringLiteral("项目"), QStringLiteral("mc"), QStringLiteral("MC")),
            col(QStringLiteral("内容"), QStringLiteral("nr"), QStringLiteral("NR"), 0, -1),
            col(QStringLiteral("数"), QStringLiteral("nr"), QStringLiteral("N"), 0, 1, true, true) });
    StringGrid overview;
    overview.setObjectName(QStringLiteral("asgGCGK"));
    jss::LoadAdvGrid(TGridProp(kFile), overview);
    jss::TGCGKList list;
    for (int i = 0; i < 6; ++i) {
        auto item = std::make_unique<jss::TGCGKItem>();
        item->SetMC(QStringLiteral("行%1").arg(i));
        item->SetNR(QString::number(i + 0.5));
        list.appendChild(std::move(item));
    }
    jss::FillGridFromGCGKList(overview, &list);
    // Six items give a header, six item rows, an empty row and a totals row: 9 rows. Row r is tied
    // to item r - 1.
    ASSERT_EQ(overview.rowCount(), 9);
    EXPECT_EQ(overview.cellText(0, 6), QStringLiteral("6"));
    EXPECT_EQ(overview.rowItem(6), list.GetItem(5));
    EXPECT_EQ(overview.cellText(1, 1), QStringLiteral("行0"));
    // Item 1's NR is "1.5". Decimals -1 leaves it as text, and one decimal formats it as 1.5 too.
    EXPECT_EQ(overview.cellText(2, 2), QStringLiteral("1.5"));
    EXPECT_EQ(overview.cellText(3, 2), QStringLiteral("1.5"));
    EXPECT_EQ(overview.cellText(3, 7), QString()) << "the empty row";
    EXPECT_EQ(overview.cellText(3, 8), QStringLiteral("18.0")) << "0.5 + 1.5 + ... + 5.5";
    EXPECT_EQ(overview.rowItem(8), nullptr);

    jss::FillGridFromGCGKList(overview, nullptr);
    // With no list only the header, the empty row and the totals row remain, and none of them is
    // tied to an item.
    EXPECT_EQ(overview.rowCount(), 3);
    EXPECT_EQ(overview.rowItem(1), nullptr);
    EXPECT_EQ(overview.cellText(1, 1), QString());
}
