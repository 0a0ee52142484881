// The column-settings dialog: edits on copies, applied to the grid only on OK.
#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace jss;

namespace {

// Four columns whose properties sit as cell objects in row 0, with widths 50 to 53, applied to the
// grid before each test.
class SetGridInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *captions[] = { "序号", "编号", "名称", "单位" };
        grid.setColumnCount(4);
        grid.setRowCount(2);
        for (int c = 0; c < 4; ++c) {
            auto p = std::make_shared<TGridColProp>();
            p->Caption = QString::fromUtf8(captions[c]);
            p->ColID = QStringLiteral("c%1").arg(c);
            p->ColWidth = 50 + c;
            // Row 0's cell object holds the column's properties; gridColProp reads them back from
            // there.
            grid.setCellObject(c, 0, p);
        }
        ApplyGridColProps(grid);
    }

    QStringList captions() const
    {
        QStringList out;
        for (int c = 0; c < grid.columnCount(); ++c)
            out << gridColProp(grid, c)->Caption;
        return out;
    }

    // Stands in for the message boxes; an answer not queued by a test counts as No.
    test::ScriptedDialogs dialogs;
    ui::StringGrid grid;
};

TEST_F(SetGridInfo, CancelLeavesTheGridAsItWas)
{
    // The dialog works on copies of the column properties, so the edits below stay in it until OK.
    TfrmSetGridInfo dialog(grid);
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(1));
    dialog.findChild<QLineEdit *>(QStringLiteral("edtColName"))->setText(QStringLiteral("改"));
    // The delete asks first and is refused, so nothing is deleted even inside the dialog.
    dialog.sbDelClick(); // No: the default scripted answer
    dialog.sbAddClick();
    dialog.reject();
    EXPECT_EQ(captions(), (QStringList { "序号", "编号", "名称", "单位" }));
    // Width 51 is column 1's from SetUp; the cancelled dialog left it alone.
    EXPECT_EQ(grid.colWidth(1), 51);
}

TEST_F(SetGridInfo, TypingRenamesTheNodeAndAnUntickedColumnIsHiddenOnOk)
{
    TfrmSetGridInfo dialog(grid);
    dialog.show();
    QTreeWidgetItem *node = dialog.tree()->topLevelItem(2);
    dialog.tree()->setCurrentItem(node);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("edtColName"));
    name->selectAll();
    // The name box renames the selected node as the user types, before any OK.
    QTest::keyClicks(name, QStringLiteral("MC"));
    EXPECT_EQ(node->text(0), QStringLiteral("MC"));
    QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("cbShow")), Qt::LeftButton);
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    // btnOKClick accepts the edits and applyToGrid puts them on the grid; the checks below need
    // both.
    dialog.btnOKClick();
    dialog.applyToGrid();
    EXPECT_EQ(gridColProp(grid, 2)->Caption, QStringLiteral("MC"));
    EXPECT_FALSE(gridColProp(grid, 2)->Showed);
    EXPECT_TRUE(grid.isGridColumnHidden(2));
}

TEST_F(SetGridInfo, DeleteMoveAndTicksReachTheGridInTheirNewOrder)
{
    TfrmSetGridInfo dialog(grid);
    dialog.sbDelClick();
    // Delete with no node selected only shows a message.
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { QStringLiteral("请选择一个节点!") });
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(1));
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    // Yes removes 编号, which leaves the nodes 序号, 名称, 单位.
    dialog.sbDelClick();
    // The last column moved down goes first; the first moved up stays.
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(2));
    // 单位 is already last, so Down leaves it there; the two Ups then bring it to the top, giving
    // 单位, 序号, 名称.
    dialog.sbDownClick();
    dialog.sbUpClick();
    dialog.sbUpClick();
    // The unticking comes before the add, so the added 新列 is still shown.
    dialog.sbDeSelectClick();
    dialog.sbAddClick();
    dialog.btnOKClick();
    dialog.applyToGrid();
    EXPECT_EQ(captions(), (QStringList { "单位", "序号", "名称", "新列" }));
    // The moved column takes its properties with it: the ColID set for 单位 in SetUp was c3.
    EXPECT_EQ(gridColProp(grid, 0)->ColID, QStringLiteral("c3"));
    EXPECT_TRUE(grid.isGridColumnHidden(0));
    EXPECT_TRUE(grid.isGridColumnHidden(2));
    EXPECT_FALSE(grid.isGridColumnHidden(3));
}

} // namespace
