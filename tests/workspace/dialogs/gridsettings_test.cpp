// The column-settings dialog on a string grid and on a tree list: edits on copies, applied
// only on OK, order, ticks, deletes, the ranges of width and decimals, memo columns.
#include "DialogsFixture.h"

#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/grid/TGridProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace jss {
namespace {

using Answer = ui::DialogService::Answer;

// Builds one column prop with caption, id and width; columns are shown unless told otherwise.
std::shared_ptr<TGridColProp> column(const char *caption, const char *id, int width, bool shown = true)
{
    auto p = std::make_shared<TGridColProp>();
    p->Caption = QString::fromUtf8(caption);
    p->ColID = QString::fromUtf8(id);
    p->ColWidth = width;
    p->Showed = shown;
    return p;
}

class GridSettingsTest : public test::DialogsFixture
{
protected:
    // The grid's object name, asgTest, is the key under which its columns are later stored. Column
    // 3 (DW) is the only hidden one. ApplyGridColProps writes the props into the grid: captions in
    // row 0, widths and hidden state, which the tests read back.
    void SetUp() override
    {
        DialogsFixture::SetUp();
        grid.setObjectName(QStringLiteral("asgTest"));
        grid.setColumnCount(4);
        grid.setRowCount(3);
        const std::shared_ptr<TGridColProp> cols[] = { column("序号", "NO", 40), column("编号", "BH", 90),
            column("名称", "MC", 200), column("单位", "DW", 60, false) };
        for (int c = 0; c < 4; ++c)
            grid.setCellObject(c, 0, cols[c]);
        ApplyGridColProps(grid);
    }

    // The grid's header row, row 0, in column order.
    QStringList captions() const
    {
        QStringList list;
        for (int c = 0; c < grid.columnCount(); ++c)
            list << grid.cellText(c, 0);
        return list;
    }

    // The captions of the dialog's nodes, in their current order.
    QStringList nodeTexts(const TfrmSetGridInfo &d) const
    {
        QStringList list;
        for (int i = 0; i < d.tvGridInfo->topLevelItemCount(); ++i)
            list << d.tvGridInfo->topLevelItem(i)->text(0);
        return list;
    }

    void select(TfrmSetGridInfo &d, int index)
    {
        d.tvGridInfo->setCurrentItem(d.tvGridInfo->topLevelItem(index));
    }

    ui::StringGrid grid;
};

TEST_F(GridSettingsTest, NodesAreTheColumnsInOrderHiddenOnesUnticked)
{
    // loadColumns makes one node per column, in grid order, ticked from each prop's Showed flag.
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    EXPECT_EQ(nodeTexts(d), QStringList({ "序号", "编号", "名称", "单位" }));
    EXPECT_EQ(d.tvGridInfo->topLevelItem(3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d.tvGridInfo->topLevelItem(2)->checkState(0), Qt::Checked);
    // Until a node is chosen, typing stores nothing.
    QTest::keyClicks(d.edtColName, QStringLiteral("x"));
    EXPECT_EQ(nodeTexts(d), QStringList({ "序号", "编号", "名称", "单位" }));
}

TEST_F(GridSettingsTest, CancelLeavesTheGridExactlyAsItWas)
{
    // The prop object held by the grid before editing. After Cancel the grid must still hold this
    // same object with its old caption.
    auto *before = gridColProp(grid, 2);
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 2);
    d.edtColName->insert(QStringLiteral("改"));
    d.seColWidth->setValue(10);
    select(d, 1);
    d.deleteColumn(); // answered No by the script
    d.invertShown();
    d.addColumn();
    // Every kind of edit has been made before the cancel: rename, width, delete, invert and add.
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(captions(), QStringList({ "序号", "编号", "名称", "单位" }));
    EXPECT_EQ(grid.colWidth(2), 200);
    EXPECT_EQ(gridColProp(grid, 2), before);
    EXPECT_EQ(before->Caption, QStringLiteral("名称"));
    EXPECT_TRUE(grid.isGridColumnHidden(3));
    EXPECT_FALSE(grid.isGridColumnHidden(1));
}

TEST_F(GridSettingsTest, TypingRenamesTheNodeAtOnce)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 1);
    // selectAll makes the typed "co" replace the old caption. Each keystroke renames the node at
    // once, before any accept.
    d.edtColName->selectAll();
    QTest::keyClicks(d.edtColName, QStringLiteral("co"));
    EXPECT_EQ(d.tvGridInfo->topLevelItem(1)->text(0), QStringLiteral("co"));
    QTest::keyClick(d.edtColName, Qt::Key_D);
    EXPECT_EQ(d.tvGridInfo->topLevelItem(1)->text(0), QStringLiteral("cod"));
    d.accept();
    // applyTo carries the accepted edits into the grid's header row.
    d.applyTo(grid);
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("cod"));
}

TEST_F(GridSettingsTest, AnUntickedColumnIsHiddenAndStoredSo)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 2);
    // Clicking cbShow unticks node 2. After the edits are applied, column 2 is hidden.
    d.cbShow->click();
    EXPECT_EQ(d.tvGridInfo->topLevelItem(2)->checkState(0), Qt::Unchecked);
    d.accept();
    d.applyTo(grid);
    EXPECT_TRUE(grid.isGridColumnHidden(2));

    TGridProp store(path(QStringLiteral("system.xml")));
    // SaveAdvGrid stores the columns under the grid's name, asgTest. Reading system.xml back gives
    // all four props with column 2 not shown, written as <Showed>0</Showed>.
    ASSERT_TRUE(SaveAdvGrid(store, grid).ok());
    const auto stored = TGridProp(path(QStringLiteral("system.xml"))).columns(QStringLiteral("asgTest"));
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FALSE(stored[2]->Showed);
    EXPECT_TRUE(test::readAll(path(QStringLiteral("system.xml"))).contains("<Showed>0</Showed>"));
}

TEST_F(GridSettingsTest, ATickBoxClickTogglesShownAClickBesideItDoesNot)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeWidgetItem *node = d.tvGridInfo->topLevelItem(1);
    const QRect row = d.tvGridInfo->visualItemRect(node);
    // The check box rectangle is taken from the tree's own style, using the features of a
    // checkable item, so the click lands on the box under any style.
    QStyleOptionViewItem option;
    option.initFrom(d.tvGridInfo);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box
        = d.tvGridInfo->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, d.tvGridInfo);
    // A click on the box unticks node 1 and clears its Showed flag.
    QTest::mouseClick(d.tvGridInfo->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(d.columnProps(1)->Showed);
    // A click 5 pixels inside the row's right end, away from the box, leaves both the tick and
    // Showed as they were.
    QTest::mouseClick(
        d.tvGridInfo->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 5, row.center().y()));
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(d.columnProps(1)->Showed);
}

TEST_F(GridSettingsTest, DeleteAskedAndConfirmedShiftsTheFollowingColumnsLeft)
{
    // The Yes answer is queued before the dialog opens, so the one question the delete asks is
    // answered Yes.
    m_dialogs.service().enqueue(Answer::Yes);
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 1);
    QTest::mouseClick(d.sbDel, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "是否确定要删除当前选择的列?" }));
    d.accept();
    // After the delete, column 1 (BH) is gone. MC moves to index 1 with its width of 200, and DW
    // moves to index 2 and stays hidden.
    d.applyTo(grid);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(gridColProp(grid, 1)->ColID, QStringLiteral("MC"));
    EXPECT_EQ(gridColProp(grid, 2)->ColID, QStringLiteral("DW"));
    EXPECT_EQ(grid.colWidth(1), 200);
    EXPECT_TRUE(grid.isGridColumnHidden(2));
}

TEST_F(GridSettingsTest, DeleteWithoutASelectionOnlySaysSo)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    // With no node current, delete shows one Information message and removes nothing, leaving four
    // columns.
    QTest::mouseClick(d.sbDel, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    EXPECT_EQ(m_dialogs.service().shown()[0].kind, ui::DialogService::Kind::Information);
    EXPECT_EQ(m_dialogs.service().shown()[0].text, QStringLiteral("请选择一个节点!"));
    EXPECT_EQ(d.columnCount(), 4);
}

TEST_F(GridSettingsTest, MovesGoRoundAtEitherEnd)
{
    struct Case
    {
        int selected;
        bool down;
        QStringList order;
    };
    // Moves wrap around. Down from the last node puts it first, and up from the first puts it
    // last. Otherwise a move swaps the node with its neighbour, so 1 down and 2 up give the same
    // order.
    const Case cases[] = {
        { 3, true, { "单位", "序号", "编号", "名称" } },
        { 0, false, { "编号", "名称", "单位", "序号" } },
        { 1, true, { "序号", "名称", "编号", "单位" } },
        { 2, false, { "序号", "名称", "编号", "单位" } },
    };
    for (const Case &c : cases) {
        TfrmSetGridInfo d;
        d.loadColumns(grid);
        select(d, c.selected);
        QTest::mouseClick(c.down ? d.sbDown : d.sbUp, Qt::LeftButton);
        EXPECT_EQ(nodeTexts(d), c.order) << c.selected;
        // The moved node stays current: its caption is the one that stood at the selected index
        // before the move.
        EXPECT_EQ(d.tvGridInfo->currentItem()->text(0), grid.cellText(c.selected, 0));
    }
    // The moved node keeps its tick: the hidden column moved first stays hidden.
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 3);
    // The hidden 单位 moves from last to first. After the edits are applied, column 0 is hidden and
    // 名称, width 200, ends at index 3.
    d.moveDown();
    d.accept();
    d.applyTo(grid);
    EXPECT_EQ(captions(), QStringList({ "单位", "序号", "编号", "名称" }));
    EXPECT_TRUE(grid.isGridColumnHidden(0));
    EXPECT_EQ(grid.colWidth(3), 200);
}

TEST_F(GridSettingsTest, SelectAllAndInvert)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    // sbDeSelect inverts each tick: the three shown columns become hidden, and the hidden 单位
    // becomes shown and ticked.
    QTest::mouseClick(d.sbDeSelect, Qt::LeftButton);
    EXPECT_EQ(d.columnProps(0)->Showed, false);
    EXPECT_EQ(d.columnProps(3)->Showed, true);
    EXPECT_EQ(d.tvGridInfo->topLevelItem(3)->checkState(0), Qt::Checked);
    // sbSelectAll then shows every column.
    QTest::mouseClick(d.sbSelectAll, Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d.columnProps(i)->Showed);
}

TEST_F(GridSettingsTest, AnAddedColumnIsANewTickedTextColumn)
{
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    // sbAdd appends a fifth, ticked node named 新列. After accept and applyTo, the grid gets a fifth
    // column with a Text editor.
    QTest::mouseClick(d.sbAdd, Qt::LeftButton);
    ASSERT_EQ(d.columnCount(), 5);
    EXPECT_EQ(d.tvGridInfo->topLevelItem(4)->text(0), QStringLiteral("新列"));
    EXPECT_EQ(d.tvGridInfo->topLevelItem(4)->checkState(0), Qt::Checked);
    d.accept();
    d.applyTo(grid);
    ASSERT_EQ(grid.columnCount(), 5);
    ASSERT_TRUE(gridColProp(grid, 4));
    EXPECT_EQ(gridColProp(grid, 4)->EditorType, TGridColProp::Text);
    EXPECT_EQ(grid.cellText(4, 0), QStringLiteral("新列"));
}

TEST_F(GridSettingsTest, WidthAndDecimalsStayInRange)
{
    // Out-of-range values are written straight into the grid's props, bypassing the dialog:
    // decimal 99 and width -40 on column 2, decimal -7 and width 90000 on column 1.
    gridColProp(grid, 2)->Decimal = 99;
    gridColProp(grid, 2)->ColWidth = -40;
    gridColProp(grid, 1)->Decimal = -7;
    gridColProp(grid, 1)->ColWidth = 90000;
    TfrmSetGridInfo d;
    d.loadColumns(grid);
    select(d, 2);
    // On load, the spin boxes show column 2 clamped: decimals at MaxDecimal and width at 0.
    EXPECT_EQ(d.seDecimal->value(), TfrmSetGridInfo::MaxDecimal);
    EXPECT_EQ(d.seColWidth->value(), 0);
    d.seColWidth->selectAll();
    // Typed values beyond the spin boxes' ranges cannot leave them, so after accept column 2 lies
    // within [0, MaxColWidth] and [MinDecimal, MaxDecimal].
    QTest::keyClicks(d.seColWidth, QStringLiteral("99999"));
    d.seDecimal->selectAll();
    QTest::keyClicks(d.seDecimal, QStringLiteral("-7"));
    d.accept();
    EXPECT_LE(d.columnProps(2)->ColWidth, TfrmSetGridInfo::MaxColWidth);
    EXPECT_GE(d.columnProps(2)->ColWidth, 0);
    EXPECT_GE(d.columnProps(2)->Decimal, TfrmSetGridInfo::MinDecimal);
    EXPECT_LE(d.columnProps(2)->Decimal, TfrmSetGridInfo::MaxDecimal);
    // A column never selected goes to the grid within range too; a text column stays one.
    d.applyTo(grid);
    // Column 1 was never selected, yet its width comes out clamped to MaxColWidth and its decimal
    // as -1 rather than -7.
    EXPECT_EQ(gridColProp(grid, 1)->ColWidth, TfrmSetGridInfo::MaxColWidth);
    EXPECT_EQ(gridColProp(grid, 1)->Decimal, -1);
    EXPECT_EQ(grid.colWidth(1), TfrmSetGridInfo::MaxColWidth);
}

TEST_F(GridSettingsTest, TreeListColumnsKeepTheirKindsMemoIncluded)
{
    ui::TreeList list;
    list.setObjectName(QStringLiteral("dxtlQD"));
    const quint8 kinds[]
        = { TGridColProp::Text, TGridColProp::CheckBox, TGridColProp::PickList, TGridColProp::Memo };
    // Every column is created as a Text column. Only its prop carries the real editor kind, one
    // for each of the four kinds.
    for (quint8 k : kinds) {
        auto p = column("列", "X", 50);
        p->EditorType = k;
        list.columnForWrite(list.addColumn(ui::TreeListColumn::Kind::Text)).object = p;
    }
    // One node is added so the test can show the list has none after applyTo.
    list.addNode(ui::NoNode, nullptr);
    TfrmSetGridInfo d;
    d.loadColumns(list);
    ASSERT_EQ(d.columnCount(), 4);
    select(d, 0);
    d.edtColName->setText(QStringLiteral("部位"));
    d.accept();
    const QStringList units { QStringLiteral("m"), QStringLiteral("m2") };
    // Kinds are rebuilt from the props, Memo included. The pick-list column takes the passed
    // units, the renamed caption reaches column 0, and the list is left with no nodes.
    d.applyTo(list, units);
    using Kind = ui::TreeListColumn::Kind;
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.column(0).kind, Kind::Text);
    EXPECT_EQ(list.column(1).kind, Kind::CheckBox);
    EXPECT_EQ(list.column(2).kind, Kind::PickList);
    EXPECT_EQ(list.column(2).pickItems, units);
    EXPECT_EQ(list.column(3).kind, Kind::Memo);
    EXPECT_EQ(list.column(0).caption, QStringLiteral("部位"));
    EXPECT_EQ(list.nodeCount(), 0);
}

} // namespace
} // namespace jss
