#pragma once

#include "platform/ui/TreeListModel.h"

#include <QBasicTimer>
#include <QList>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>
#include <vector>

class QMenu;

namespace jss::ui {

// The tree grid of the calculation sheet: columns of the kinds text, check box, button,
// pick list and memo, each carrying its properties object; rows that point at model items
// they do not own; a rebuild between beginUpdate and endUpdate that keeps the focused and
// the top row when the caller puts them back.
class TreeList : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeList(QWidget *parent = nullptr);
    ~TreeList() override;

    TreeListModel *treeModel() const { return m_model; }
    using QTreeView::edit;

    // Columns.
    int columnCount() const { return int(m_columns.size()); }
    int addColumn(TreeListColumn::Kind kind);
    // Destroys the columns, the last one first.
    void clearColumns();
    const TreeListColumn &column(int col) const { return m_columns[size_t(col)]; }
    // Changes take effect at endUpdate, or with applyColumns outside an update.
    TreeListColumn &columnForWrite(int col);
    void applyColumns();
    int columnWidth(int col) const; // current width (the stored one when hidden)
    void setPickListItems(int col, const QStringList &items);
    int focusedColumn() const;
    void setFocusedColumn(int col);
    void focusNextColumn(); // the next shown column of the focused row

    // Rows.
    void beginUpdate();
    void endUpdate();
    void clear();
    TreeNodeId addNode(TreeNodeId parent, xml::XmlNode *data);
    TreeNodeId insertNodeBefore(TreeNodeId sibling, xml::XmlNode *data);
    TreeNodeId insertNodeAfter(TreeNodeId sibling, xml::XmlNode *data);
    void removeNode(TreeNodeId id);
    void moveNode(TreeNodeId id, int newPosition);
    bool isValidNode(TreeNodeId id) const { return m_model->isValid(id); }
    TreeNodeId nodeParent(TreeNodeId id) const;
    int nodeIndex(TreeNodeId id) const; // place among its siblings
    const std::vector<TreeNodeId> &nodeChildren(TreeNodeId parent) const { return m_model->children(parent); }
    xml::XmlNode *nodeData(TreeNodeId id) const;
    int nodeCount() const { return m_model->nodeCount(); }
    QString cellText(TreeNodeId id, int col) const;
    void setCellText(TreeNodeId id, int col, const QString &text);
    void setRowStyle(TreeNodeId id, const TreeCellStyle &style);
    TreeCellStyle cellStyle(TreeNodeId id, int col) const; // row style after the handler
    void setNodeExpanded(TreeNodeId id, bool expanded);
    bool isNodeExpanded(TreeNodeId id) const;
    void expandAllNodes();
    void collapseAllNodes();
    // Every node in tree order, each before its descendants.
    std::vector<TreeNodeId> nodesInOrder() const;

    TreeNodeId focusedNode() const;
    void setFocusedNode(TreeNodeId id);
    TreeNodeId topNode() const; // the first row in view
    void setTopNode(TreeNodeId id);
    // Selected nodes in tree order, parents before their descendants.
    std::vector<TreeNodeId> selectedNodes() const;
    void selectNode(TreeNodeId id, bool selected);
    QRect cellRect(TreeNodeId id, int col) const;

    // The open cell editor of the focused cell.
    bool hasCellEditor() const;
    QString editorText() const;
    void setEditorText(const QString &text);
    int editorCaret() const; // in characters
    void setEditorCaret(int position);
    bool editorModified() const;
    void setEditorModified(bool modified);
    QWidget *cellEditor() const { return m_editor; }
    // Hands the open editor's text to the rows as leaving the cell would, then closes it.
    void commitAndCloseEditor();
    // The pop-up menu of the cell editor at a screen point: its own edit commands in Chinese,
    // then what onEditorMenu adds.
    void showEditorMenu(const QPoint &globalPos);
    std::function<void(QMenu &menu)> onEditorMenu;

    // Custom drawing of a cell that is neither selected nor focused.
    std::function<void(TreeNodeId id, int col, TreeCellStyle &style)> onCellStyle;
    // The tool tip of a cell (default: none).
    std::function<QString(TreeNodeId id, int col)> onToolTip;
    // Whether a cell may be edited (default: yes).
    std::function<void(TreeNodeId id, int col, bool &canEdit)> onCanEdit;
    bool canEdit(TreeNodeId id, int col) const;

Q_SIGNALS:
    void edited(jss::ui::TreeNodeId id, int col);
    void nodeExpanded(jss::ui::TreeNodeId id);
    void nodeCollapsed(jss::ui::TreeNodeId id);
    void columnsResized();
    void columnEntered(int col);
    void focusedNodeChanged(jss::ui::TreeNodeId id);
    void buttonClicked(jss::ui::TreeNodeId id, int col);
    void checkToggled(jss::ui::TreeNodeId id, int col, bool checked);
    void nodeDoubleClicked(jss::ui::TreeNodeId id);

protected:
    // Tab and Shift+Tab go from cell to cell along the row, then on to the next row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Keys typed into a cell edit it: rows are never searched by their text.
    void keyboardSearch(const QString &) override { }
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class TreeListModel;
    friend class TreeListDelegate;
    void applyExpansion();
    void editorOpened(QWidget *editor);
    void editorClosed(QWidget *editor, const QModelIndex &index);
    // The editor is being opened by a typed key, which replaces the cell's text.
    bool openingByKey() const { return m_openingByKey; }
    void placeOpenedEditorCaret(bool atEnd);
    void editorChanged() { m_editorChanged = true; }

    TreeListModel *m_model;
    std::vector<TreeListColumn> m_columns;
    int m_updateDepth = 0;
    bool m_applying = false;
    QWidget *m_editor = nullptr;
    bool m_editorChanged = false;
    bool m_openingByKey = false;
    // A click on a cell of a selected row opens its editor once it is clear that no double
    // click follows; a key or another click before then cancels it.
    QBasicTimer m_clickEdit;
    QPersistentModelIndex m_clickIndex;
    QPersistentModelIndex m_pressIndex;
    bool m_pressOnSelected = false;
    // The cell whose editor the last press closed: that click does not open it again.
    QPersistentModelIndex m_closedByPress;
};

} // namespace jss::ui
