/*
 * Exercises TreeList through a fixture that shows an active list with five columns: text, check
 * box, button, pick list and memo. It holds three expanded top-level bills, each with two quota
 * children, so there are 9 nodes. Tests click cells in the viewport and press keys on the list or
 * on its open editor. They check node ids, cell texts, signals and the model rows the view sees.
 * addNode takes NoNode for a top-level parent and returns the new node's id; bills keeps the
 * top-level ids in order. Visibility and alignment changes made through columnForWrite take effect
 * only after applyColumns.
 */
#include "GuiTestSupport.h"
#include "platform/ui/TreeList.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using jss::ui::NoNode;
using jss::ui::TreeList;
using jss::ui::TreeListColumn;
using jss::ui::TreeNodeId;
using Kind = jss::ui::TreeListColumn::Kind;

namespace {

// Columns: 0 text "MC", 1 check box, 2 button, 3 pick list "DW", 4 memo "GS".
class TreeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.resize(700, 300);
        const Kind kinds[] = { Kind::Text, Kind::CheckBox, Kind::Button, Kind::PickList, Kind::Memo };
        const char *captions[] = { "名称", "选择", "按钮", "单位", "计算式" };
        // Columns and nodes are built inside one update and handed to the view at endUpdate.
        list.beginUpdate();
        for (int i = 0; i < 5; ++i) {
            const int c = list.addColumn(kinds[i]);
            list.columnForWrite(c).caption = QString::fromUtf8(captions[i]);
            list.columnForWrite(c).width = 120;
        }
        for (int b = 0; b < 3; ++b) {
            const TreeNodeId bill = list.addNode(NoNode, nullptr);
            bills.push_back(bill);
            list.setCellText(bill, 0, QStringLiteral("清单%1").arg(b));
            for (int d = 0; d < 2; ++d) {
                const TreeNodeId quota = list.addNode(bill, nullptr);
                list.setCellText(quota, 0, QStringLiteral("定额%1-%2").arg(b).arg(d));
                // The check-box column holds its state as the text "False" or "True".
                list.setCellText(quota, 1, QStringLiteral("False"));
                list.setCellText(quota, 4, QStringLiteral("2+3"));
            }
            list.setNodeExpanded(bill, true);
        }
        list.endUpdate();
        ASSERT_TRUE(jss::test::showActive(list));
    }

    // The centre of a cell's rectangle for (node, column), used as the click position on the
    // viewport.
    QPoint center(TreeNodeId id, int col) const { return list.cellRect(id, col).center(); }
    static void type(const QString &text) { jss::test::typeIntoFocus(text); }
    // Focus a cell with a real click.
    void clickCell(TreeNodeId id, int col, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, center(id, col));
    }

    TreeList list;
    // Top-level node ids in display order: bills[0], bills[1], bills[2].
    std::vector<TreeNodeId> bills;
};

} // namespace

TEST_F(TreeListTest, TypingInATextCellFiresEdited)
{
    QSignalSpy spy(&list, &TreeList::edited);
    const TreeNodeId quota = list.nodeChildren(bills[1])[0];
    clickCell(quota, 0);
    EXPECT_EQ(list.focusedNode(), quota);
    type(QStringLiteral("abc"));
    // Typing into a focused text cell opens an editor, and the editor reports the typed text as
    // modified.
    ASSERT_TRUE(list.hasCellEditor());
    EXPECT_EQ(list.editorText(), QStringLiteral("abc"));
    EXPECT_TRUE(list.editorModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(list.hasCellEditor());
    EXPECT_EQ(list.cellText(quota, 0), QStringLiteral("abc"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<TreeNodeId>(), quota);
    EXPECT_EQ(spy[0][1].toInt(), 0);
    // Return commits the edit, closes the editor, emits edited with (node, column) and moves the
    // focus to column 1.
    EXPECT_EQ(list.focusedColumn(), 1) << "Enter moves on to the next cell";
}

// A view that rebuilds when told of a change must find the edit already taken in by the
// edit's listeners: the store behind the rows is written in `edited`, the views hear after.
TEST_F(TreeListTest, EditListenersRunBeforeViewsHearOfTheEdit)
{
    struct Case
    {
        const char *name;
        int bill;
        int col;
        bool removeRow; // the listener drops the edited row
        QString expected;
    };
    const Case cases[] = {
        { "text cell, Enter", 0, 0, false, QStringLiteral("abc") },
        { "check box, click", 1, 1, false, QStringLiteral("True") },
        { "check box, row removed by the listener", 2, 1, true, QStringLiteral("True") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TreeNodeId bill = bills[size_t(c.bill)];
        const TreeNodeId quota = list.nodeChildren(bill)[1];
        QString store; // the data behind the rows, as the listener keeps it
        std::vector<QString> seenByViews;
        // The edit listener copies the committed text into store. The dataChanged listener records
        // store when the view hears of the change, so each record shows whether edited ran first.
        const QMetaObject::Connection onEdit
            = QObject::connect(&list, &TreeList::edited, &list, [&](TreeNodeId id, int col) {
                  store = list.cellText(id, col);
                  if (c.removeRow)
                      list.removeNode(id);
              });
        const QMetaObject::Connection onChange = QObject::connect(
            list.model(), &QAbstractItemModel::dataChanged, &list, [&] { seenByViews.push_back(store); });
        clickCell(quota, c.col); // a click on a check box ticks it
        if (c.col == 0) {
            type(QStringLiteral("abc"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Both connections are dropped so the next case starts without them.
        QObject::disconnect(onEdit);
        QObject::disconnect(onChange);
        EXPECT_EQ(store, c.expected);
        if (c.removeRow) {
            EXPECT_FALSE(list.isValidNode(quota));
            EXPECT_TRUE(seenByViews.empty()) << "no news of a row that has gone";
            // The bill had two quotas; one is left in the model after the removal.
            EXPECT_EQ(list.model()->rowCount(list.treeModel()->indexOf(bill)), 1);
        } else {
            EXPECT_EQ(list.cellText(quota, c.col), c.expected);
            ASSERT_FALSE(seenByViews.empty());
            EXPECT_EQ(seenByViews.front(), c.expected);
        }
    }
}

TEST_F(TreeListTest, TabGoesFromCellToCellAndOnToTheNextRow)
{
    // Hiding column 2 needs applyColumns to reach the view.
    list.columnForWrite(2).visible = false;
    list.applyColumns();
    const TreeNodeId quota = list.nodeChildren(bills[0])[0];
    clickCell(quota, 1);
    QTest::keyClick(&list, Qt::Key_Tab);
    // From column 1, Tab passes hidden column 2 and lands on 3. Two more presses go to 4 and then
    // to column 0 of the next quota. Backtab goes back to column 4 of the first quota.
    EXPECT_EQ(list.focusedColumn(), 3) << "hidden column 2 is skipped";
    QTest::keyClick(&list, Qt::Key_Tab);
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_EQ(list.focusedNode(), list.nodeChildren(bills[0])[1]);
    EXPECT_EQ(list.focusedColumn(), 0);
    QTest::keyClick(&list, Qt::Key_Backtab);
    EXPECT_EQ(list.focusedNode(), quota);
    EXPECT_EQ(list.focusedColumn(), 4);
}

// What the user sees of the texts: a right-aligned amount at the cell's right edge, a long name
// cut short within its own cell, the selected row's text in the highlighted-text colour.
TEST_F(TreeListTest, CellTextsAreDrawnAlignedCutAndHighlightedWithinTheirCells)
{
    list.columnForWrite(3).alignment = Qt::AlignRight;
    list.applyColumns();
    list.setCellText(bills[0], 2, QStringLiteral("现浇混凝土矩形柱房屋建筑与装饰工程定额"));
    list.setCellText(bills[1], 3, QStringLiteral("125.40"));
    list.setCellText(bills[2], 2, QStringLiteral("平整场地"));
    clickCell(bills[2], 0);
    ASSERT_TRUE(list.selectionModel()->isRowSelected(list.treeModel()->indexOf(bills[2]).row(), {}));
    QCoreApplication::processEvents();
    const QImage shot = list.viewport()->grab().toImage();
    // Columns of a cell's rectangle that hold dark ink.
    const auto inkColumns = [&](TreeNodeId id, int col) {
        const QRect cell = list.cellRect(id, col);
        std::vector<int> xs;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };

    // bills[0] has no text in column 3, so any ink there would be spill from the long name in
    // column 2.
    const QRect name = list.cellRect(bills[0], 2);
    const std::vector<int> cut = inkColumns(bills[0], 2);
    ASSERT_FALSE(cut.empty());
    EXPECT_GT(cut.back(), name.right() - 20) << "the cut name fills its cell";
    EXPECT_LE(cut.back(), name.right()) << "and stays inside it";
    EXPECT_TRUE(inkColumns(bills[0], 3).empty()) << "nothing of it spills into the next cell";

    const QRect amount = list.cellRect(bills[1], 3);
    const std::vector<int> right = inkColumns(bills[1], 3);
    ASSERT_FALSE(right.empty());
    // All ink lies right of the cell's middle, and the last ink is within 8 pixels of the right
    // edge.
    EXPECT_GT(right.front(), amount.center().x()) << "the amount keeps to the right";
    EXPECT_GE(right.back(), amount.right() - 8);

    // The style shades the highlight; the text on it is light, as the highlighted-text colour.
    const QRect selected = list.cellRect(bills[2], 2);
    // The bottom-right pixel of the selected row is darker than grey 200, so the highlight is
    // drawn there.
    EXPECT_LT(qGray(shot.pixel(selected.bottomRight())), 200) << "the row is highlighted";
    EXPECT_GT(qGray(list.palette().color(QPalette::HighlightedText).rgb()), 200);
    int light = 0;
    for (int x = selected.left(); x <= selected.right(); ++x)
        for (int y = selected.top(); y <= selected.bottom(); ++y)
            light += qGray(shot.pixel(x, y)) > 200;
    // More than 20 light pixels on the dark highlight stand for text drawn in the highlighted-text
    // colour.
    EXPECT_GT(light, 20) << "its text is drawn in the highlighted-text colour";
    EXPECT_TRUE(inkColumns(bills[2], 2).empty()) << "and not in the dark text colour";
}

TEST_F(TreeListTest, CheckBoxCellToggles)
{
    QSignalSpy spy(&list, &TreeList::checkToggled);
    // This quota starts at "False".
    const TreeNodeId quota = list.nodeChildren(bills[0])[1];
    clickCell(quota, 1);
    EXPECT_EQ(list.cellText(quota, 1), QStringLiteral("True"));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.cellText(quota, 1), QStringLiteral("False"));
    EXPECT_EQ(spy.count(), 2);
    // Once editing is refused, a click must leave the box as it is.
    list.onCanEdit = [](TreeNodeId, int, bool &can) { can = false; };
    clickCell(quota, 1);
    EXPECT_EQ(list.cellText(quota, 1), QStringLiteral("False"));
}

TEST_F(TreeListTest, PickListIsFilledWhenItsColumnIsEntered)
{
    // The pick list is filled only when its column is entered, so it is still empty while column 2
    // is focused.
    QObject::connect(&list, &TreeList::columnEntered, &list, [this](int col) {
        if (col == 3)
            list.setPickListItems(3, { QStringLiteral("m"), QStringLiteral("m2"), QStringLiteral("m3") });
    });
    const TreeNodeId quota = list.nodeChildren(bills[2])[0];
    clickCell(quota, 2);
    EXPECT_TRUE(list.column(3).pickItems.isEmpty());
    clickCell(quota, 3);
    EXPECT_EQ(list.column(3).pickItems.size(), 3);
    // A click on the focused row opens the editor once the double-click time has passed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return list.hasCellEditor(); }, 3000));
    auto *combo = qobject_cast<QComboBox *>(list.cellEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // Two Down presses and Return pick "m2" from the three units.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(list.cellText(quota, 3), QStringLiteral("m2"));
}

TEST_F(TreeListTest, MemoCommitsOnEnterWithoutALineBreak)
{
    QSignalSpy spy(&list, &TreeList::edited);
    const TreeNodeId quota = list.nodeChildren(bills[0])[0];
    clickCell(quota, 4);
    // F2 opens the memo editor on the current text, "2+3", not yet modified.
    QTest::keyClick(&list, Qt::Key_F2);
    auto *memo = qobject_cast<QPlainTextEdit *>(list.cellEditor());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(list.editorText(), QStringLiteral("2+3"));
    EXPECT_FALSE(list.editorModified());
    list.setEditorCaret(1);
    EXPECT_EQ(list.editorCaret(), 1);
    // Typing at caret 1 gives "2*4+3".
    type(QStringLiteral("*4"));
    // In a memo, Return commits the edit instead of starting a new line, and edited fires once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(list.cellText(quota, 4), QStringLiteral("2*4+3"));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(TreeListTest, EditorAccessForInsertions)
{
    // This quota's text is "定额0-0".
    const TreeNodeId quota = list.nodeChildren(bills[0])[0];
    clickCell(quota, 0);
    QTest::keyClick(&list, Qt::Key_F2);
    ASSERT_TRUE(list.hasCellEditor());
    // Insert "平方()" at the caret as the bracket menu does.
    list.setEditorCaret(2);
    QString text = list.editorText();
    text.insert(2, QStringLiteral("平方()"));
    list.setEditorText(text);
    list.setEditorModified(true);
    // Inserting the four characters "平方()" at 2 and setting the caret to 2 + 4 − 1 = 5 puts it
    // between the brackets.
    list.setEditorCaret(2 + 4 - 1);
    EXPECT_EQ(list.editorText(), QStringLiteral("定额平方()0-0"));
    EXPECT_EQ(list.editorCaret(), 5);
    EXPECT_TRUE(list.editorModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(list.hasCellEditor());
    // With no editor open, editorText returns an empty string.
    EXPECT_EQ(list.editorText(), QString());
}

TEST_F(TreeListTest, SelectionListsParentsBeforeDescendants)
{
    const TreeNodeId child = list.nodeChildren(bills[1])[1];
    clickCell(child, 0);
    // Control-clicks add nodes to the selection in the order bills[2], bills[0], bills[1].
    clickCell(bills[2], 0, Qt::ControlModifier);
    clickCell(bills[0], 0, Qt::ControlModifier);
    clickCell(bills[1], 0, Qt::ControlModifier);
    const std::vector<TreeNodeId> expected { bills[0], bills[1], child, bills[2] };
    // Whatever the click order, selectedNodes lists nodes in tree order, each parent before its
    // children.
    EXPECT_EQ(list.selectedNodes(), expected);
}

TEST_F(TreeListTest, ExpandAndCollapseAreSignalledAndRemembered)
{
    QSignalSpy expanded(&list, &TreeList::nodeExpanded);
    QSignalSpy collapsed(&list, &TreeList::nodeCollapsed);
    clickCell(bills[1], 0);
    // Left collapses the focused bill and Right expands it again, each signal firing once.
    QTest::keyClick(&list, Qt::Key_Left);
    ASSERT_EQ(collapsed.count(), 1);
    EXPECT_EQ(collapsed[0][0].value<TreeNodeId>(), bills[1]);
    EXPECT_FALSE(list.isNodeExpanded(bills[1]));
    QTest::keyClick(&list, Qt::Key_Right);
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_TRUE(list.isNodeExpanded(bills[1]));
    // A rebuild takes the state from the nodes and says nothing.
    list.beginUpdate();
    list.setNodeExpanded(bills[0], false);
    list.endUpdate();
    EXPECT_FALSE(list.isExpanded(list.treeModel()->indexOf(bills[0])));
    EXPECT_TRUE(list.isExpanded(list.treeModel()->indexOf(bills[1])));
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_EQ(collapsed.count(), 1);
}

TEST_F(TreeListTest, RebuildKeepsFocusedAndTopRows)
{
    // Rebuild the way the calculation sheet does: remember items, rebuild, find them again.
    std::vector<jss::xml::XmlNode *> items;
    // Distinct pointer values that the test only compares, used to find the same items again after
    // a rebuild.
    for (int i = 0; i < 400; ++i)
        items.push_back(reinterpret_cast<jss::xml::XmlNode *>(quintptr(0x1000 + 16 * i)));
    auto rebuild = [&] {
        list.beginUpdate();
        list.clear();
        // Each step adds a bill and three children, giving 100 bills and 400 nodes. A node's place
        // in tree order equals its item index, so order[120] holds items[120].
        for (int i = 0; i < 400; i += 4) {
            const TreeNodeId b = list.addNode(NoNode, items[size_t(i)]);
            for (int j = 1; j < 4; ++j)
                list.setCellText(list.addNode(b, items[size_t(i + j)]), 0, QString::number(i + j));
            list.setCellText(b, 0, QString::number(i));
            list.setNodeExpanded(b, true);
        }
        list.endUpdate();
    };
    rebuild();
    const auto order = list.nodesInOrder();
    list.setTopNode(order[120]);
    list.setFocusedNode(order[130]);
    const jss::xml::XmlNode *top = list.nodeData(list.topNode());
    const jss::xml::XmlNode *focused = list.nodeData(list.focusedNode());
    ASSERT_EQ(focused, items[130]);
    ASSERT_EQ(top, items[120]);

    // The rebuild may give out different ids, so the top and focused rows are found again through
    // their data.
    rebuild();
    TreeNodeId newTop = NoNode, newFocus = NoNode;
    for (TreeNodeId id : list.nodesInOrder()) {
        if (list.nodeData(id) == top)
            newTop = id;
        if (list.nodeData(id) == focused)
            newFocus = id;
    }
    list.setTopNode(newTop);
    list.setFocusedNode(newFocus);
    EXPECT_EQ(list.nodeData(list.topNode()), top);
    EXPECT_EQ(list.nodeData(list.focusedNode()), focused);
    // Setting the focus after a rebuild leaves only the focused node selected.
    EXPECT_EQ(list.selectedNodes(), std::vector<TreeNodeId> { newFocus });
}

// A rebuild hands out the numbers of the rows before it again: nothing of those rows (texts,
// colours, children, expanded state) may show on the new ones.
TEST_F(TreeListTest, RebuildStartsEveryRowAfresh)
{
    const TreeNodeId lastOld = list.nodesInOrder().back();
    // bills[0] is given a style so that any leftover styling on a reused id would show.
    list.setRowStyle(bills[0], { QColor(Qt::red), QColor(Qt::blue), true });
    list.beginUpdate();
    list.clear();
    const TreeNodeId a = list.addNode(NoNode, nullptr);
    const TreeNodeId b = list.addNode(a, nullptr);
    list.endUpdate();
    EXPECT_EQ(list.nodeCount(), 2);
    EXPECT_EQ(list.nodesInOrder(), (std::vector<TreeNodeId> { a, b }));
    for (TreeNodeId id : { a, b }) {
        SCOPED_TRACE(id);
        for (int col = 0; col < list.columnCount(); ++col)
            EXPECT_TRUE(list.cellText(id, col).isEmpty()) << col;
        EXPECT_FALSE(list.cellStyle(id, 0).background.isValid());
        EXPECT_FALSE(list.cellStyle(id, 0).italic);
        EXPECT_FALSE(list.isNodeExpanded(id));
    }
    EXPECT_EQ(list.nodeChildren(a), std::vector<TreeNodeId> { b });
    EXPECT_TRUE(list.nodeChildren(b).empty());
    EXPECT_FALSE(list.isValidNode(lastOld));
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.model()->rowCount(list.treeModel()->indexOf(b)), 0);
    // A clear outside an update, and rows added after it.
    list.clear();
    EXPECT_EQ(list.nodeCount(), 0);
    EXPECT_FALSE(list.isValidNode(a));
    const TreeNodeId c = list.addNode(NoNode, nullptr);
    EXPECT_TRUE(list.cellText(c, 0).isEmpty());
    EXPECT_EQ(list.model()->rowCount(), 1);
}

TEST_F(TreeListTest, InsertMoveAndRemoveKeepTheTreeConsistent)
{
    const TreeNodeId a = list.insertNodeBefore(bills[1], nullptr);
    const TreeNodeId b = list.insertNodeAfter(bills[1], nullptr);
    // insertNodeBefore and insertNodeAfter place new nodes among the reference node's siblings.
    EXPECT_EQ(list.nodeChildren(NoNode), (std::vector<TreeNodeId> { bills[0], a, bills[1], b, bills[2] }));
    // moveNode puts b at sibling index 0, shifting bills[1] to index 3.
    list.moveNode(b, 0);
    EXPECT_EQ(list.nodeChildren(NoNode), (std::vector<TreeNodeId> { b, bills[0], a, bills[1], bills[2] }));
    EXPECT_EQ(list.nodeIndex(bills[1]), 3);
    const TreeNodeId child = list.nodeChildren(bills[1])[0];
    // Removing a node removes its children too: 11 nodes lose bills[1] and its 2 quotas, leaving 4
    // bills and 4 quotas.
    list.removeNode(bills[1]);
    EXPECT_FALSE(list.isValidNode(bills[1]));
    EXPECT_FALSE(list.isValidNode(child));
    EXPECT_EQ(list.nodeIndex(bills[2]), 3);
    EXPECT_EQ(list.nodeCount(), 4 + 4);
    // The view agrees with the store.
    EXPECT_EQ(list.model()->rowCount(), 4);
    EXPECT_EQ(list.treeModel()->indexOf(bills[2]).row(), 3);
}

TEST_F(TreeListTest, RowStyleAndCustomDraw)
{
    const TreeNodeId quota = list.nodeChildren(bills[0])[0];
    // A row style gives every column of the row its background and font colour. The onCellStyle
    // handler then adjusts single cells on top of it.
    list.setRowStyle(bills[0], { QColor(241, 224, 255), QColor(128, 0, 128), false });
    list.setRowStyle(quota, { QColor(225, 227, 255), QColor(), false });
    list.onCellStyle = [&](TreeNodeId id, int col, jss::ui::TreeCellStyle &s) {
        if (id == quota && col == 0)
            s.italic = true;
    };
    EXPECT_EQ(list.cellStyle(bills[0], 2).background, QColor(241, 224, 255));
    EXPECT_EQ(list.cellStyle(bills[0], 2).fontColor, QColor(128, 0, 128));
    EXPECT_TRUE(list.cellStyle(quota, 0).italic);
    EXPECT_FALSE(list.cellStyle(quota, 1).italic);
    const QModelIndex i = list.treeModel()->indexOf(quota, 0);
    // The handler's italic also reaches the model's FontRole, which is what the view draws with.
    EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().italic());
}

TEST_F(TreeListTest, ColumnsResizeSignalAndHiddenColumns)
{
    QSignalSpy resized(&list, &TreeList::columnsResized);
    // Dragging column 0's border by 30 takes it from 120 to 150 pixels and emits one resize
    // signal.
    jss::test::dragHeaderBorder(*list.header(), 0, 30);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_NEAR(list.columnWidth(0), 150, 2);

    list.columnForWrite(2).visible = false;
    list.applyColumns();
    EXPECT_TRUE(list.isColumnHidden(2));
    // A hidden column keeps its width.
    EXPECT_EQ(list.columnWidth(2), 120);
    // clearColumns removes every column from both the list and its model.
    list.clearColumns();
    EXPECT_EQ(list.columnCount(), 0);
    EXPECT_EQ(list.model()->columnCount(), 0);
}
