/*
 * Drives a QTreeView over a TreeListModel, keeping each column's width and visibility in m_columns
 * and each node's expanded flag in the model, so they can be put back on the view after the rows
 * change. Between beginUpdate and endUpdate painting stops and the model batches its changes; the
 * outermost endUpdate reapplies columns and expansion with m_applying set, so the view's resize,
 * expand and collapse signals do not write back into the stored state or reach listeners.
 * editorOpened and editorClosed track the open cell editor in m_editor, and the editor accessors
 * work on a QLineEdit, an editable combo box's line edit or a QPlainTextEdit. A click on an
 * already selected current cell opens its editor through m_clickEdit after the double-click
 * interval, unless a key, another press or a double click stops it first.
 */
#include "platform/ui/TreeList.h"

#include "platform/ui/EditMenu.h"
#include "platform/ui/HeaderResizeWatcher.h"
#include "platform/ui/TreeListDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

namespace jss::ui {

TreeList::TreeList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new TreeListModel(this))
{
    setModel(m_model);
    setItemDelegate(new TreeListDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on a selected cell opens its editor too, but through the list's own timer (see
    // mouseReleaseEvent): the view's would send keys typed meanwhile into a search of the rows.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setUniformRowHeights(true);
    setTabKeyNavigation(true);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Re-emits the watcher's resizeFinished as the list's columnsResized.
    connect(new HeaderResizeWatcher(header(), this), &HeaderResizeWatcher::resizeFinished, this,
        [this] { Q_EMIT columnsResized(); });

    // The node keeps what the user did to it, so a rebuild can restore it.
    const auto follow = [this](bool expanded) {
        // One slot is built per direction; an index with no node, or a change made while
        // m_applying is set, is ignored, so only the user's own expanding and collapsing is stored
        // and reported.
        return [this, expanded](const QModelIndex &i) {
            const TreeNodeId id = m_model->idOf(i);
            if (id == NoNode || m_applying)
                return;
            m_model->node(id).expanded = expanded;
            if (expanded)
                Q_EMIT nodeExpanded(id);
            else
                Q_EMIT nodeCollapsed(id);
        };
    };
    connect(this, &QTreeView::expanded, this, follow(true));
    connect(this, &QTreeView::collapsed, this, follow(false));
    // User resizes are stored so applyColumns can restore them; a zero size, which hiding a
    // section reports, is skipped so the column keeps its width while hidden.
    connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applying || logical < 0 || logical >= columnCount() || size <= 0)
            return;
        m_columns[size_t(logical)].width = size;
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &i) { Q_EMIT nodeDoubleClicked(m_model->idOf(i)); });
}

TreeList::~TreeList() = default;

int TreeList::addColumn(TreeListColumn::Kind kind)
{
    TreeListColumn c;
    c.kind = kind;
    m_columns.push_back(std::move(c));
    // The model learns of the column first, so the header has its section before applyColumns
    // sizes it; inside an update the sizing waits for endUpdate.
    m_model->columnsChanged();
    if (m_updateDepth == 0)
        applyColumns();
    // The new column is the last one, e.g. index 3 after three earlier columns.
    return columnCount() - 1;
}

void TreeList::clearColumns()
{
    while (!m_columns.empty())
        m_columns.pop_back();
    m_model->columnsChanged();
}

TreeListColumn &TreeList::columnForWrite(int col)
{
    return m_columns[size_t(col)];
}

int TreeList::columnWidth(int col) const
{
    if (col < 0 || col >= columnCount())
        return 0;
    // The stored width, which the sectionResized slot keeps in step with the header outside
    // applyColumns and while the column is shown.
    return m_columns[size_t(col)].width;
}

void TreeList::setPickListItems(int col, const QStringList &items)
{
    if (col >= 0 && col < columnCount())
        m_columns[size_t(col)].pickItems = items;
    // An open combo box editor is refilled at once, and the text typed so far is put back because
    // clear() empties it.
    if (auto *combo = qobject_cast<QComboBox *>(m_editor)) {
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setEditText(text);
    }
}

int TreeList::focusedColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TreeList::setFocusedColumn(int col)
{
    const TreeNodeId id = focusedNode();
    if (id == NoNode || col < 0 || col >= columnCount())
        return;
    // NoUpdate only moves the current index to another column of the same row; the row selection
    // stays as it is.
    selectionModel()->setCurrentIndex(m_model->indexOf(id, col), QItemSelectionModel::NoUpdate);
}

void TreeList::focusNextColumn()
{
    // Starts one past the focused column and skips hidden ones; past the last shown column nothing
    // changes.
    for (int c = focusedColumn() + 1; c < columnCount(); ++c)
        if (m_columns[size_t(c)].visible) {
            setFocusedColumn(c);
            return;
        }
}

void TreeList::applyColumns()
{
    m_applying = true;
    // Only columns that already have a header section are touched.
    for (int c = 0; c < columnCount() && c < header()->count(); ++c) {
        const TreeListColumn &col = m_columns[size_t(c)];
        // Hidden columns keep their section size, so a column is resized only while shown: e.g.
        // stored 120, section at 80, visible, gives a resize to 120.
        if (header()->sectionSize(c) != col.width && col.visible)
            header()->resizeSection(c, col.width);
        // A hidden state equal to the visible flag means the two disagree, e.g. hidden while
        // visible is true; only then is it switched.
        if (isColumnHidden(c) == col.visible)
            setColumnHidden(c, !col.visible);
    }
    // Announces the header data of columns 0 to count-1; qMax keeps the range at 0 when there are
    // no columns.
    m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
    m_applying = false;
}

void TreeList::applyExpansion()
{
    m_applying = true;
    // A generic lambda that takes itself as self so it can recurse; leaves are skipped, having
    // nothing to expand, but collapsed nodes are still walked so flags deeper down are applied.
    const auto walk = [this](auto &&self, TreeNodeId parent) -> void {
        for (TreeNodeId id : m_model->children(parent)) {
            const TreeListModel::Node &n = m_model->node(id);
            if (n.children.empty())
                continue;
            if (n.expanded)
                expand(m_model->indexOf(id));
            self(self, id);
        }
    };
    // NoNode as the parent stands for the top-level rows.
    walk(walk, NoNode);
    m_applying = false;
}

void TreeList::beginUpdate()
{
    // Only the outermost call stops painting and starts the model's batch; nested calls just
    // count.
    if (m_updateDepth++ == 0) {
        viewport()->setUpdatesEnabled(false);
        m_model->beginUpdate();
    }
}

void TreeList::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, and inner calls only count down.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // The model publishes its rows first so the sections and indexes exist for applyColumns and
    // applyExpansion; painting resumes only after both.
    m_model->endUpdate();
    applyColumns();
    applyExpansion();
    viewport()->setUpdatesEnabled(true);
    // The rows are laid out and the scroll bars decided now rather than after the next paint:
    // a rebuild that brings or takes a scroll bar would otherwise be painted twice.
    if (isVisible()) {
        executeDelayedItemsLayout();
        QEvent settle(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &settle);
    }
}

void TreeList::clear()
{
    m_model->clear();
}

TreeNodeId TreeList::addNode(TreeNodeId parent, xml::XmlNode *data)
{
    return m_model->insertNode(parent, -1, data);
}

TreeNodeId TreeList::insertNodeBefore(TreeNodeId sibling, xml::XmlNode *data)
{
    if (!m_model->isValid(sibling))
        return NoNode;
    const auto &n = m_model->node(sibling);
    // Inserting at the sibling's own row places the new node before it; insertNodeAfter uses row +
    // 1. An unknown sibling gives NoNode and inserts nothing.
    return m_model->insertNode(n.parent, n.row, data);
}

TreeNodeId TreeList::insertNodeAfter(TreeNodeId sibling, xml::XmlNode *data)
{
    if (!m_model->isValid(sibling))
        return NoNode;
    const auto &n = m_model->node(sibling);
    return m_model->insertNode(n.parent, n.row + 1, data);
}

void TreeList::removeNode(TreeNodeId id)
{
    m_model->removeNode(id);
}

void TreeList::moveNode(TreeNodeId id, int newPosition)
{
    m_model->moveNode(id, newPosition);
}

TreeNodeId TreeList::nodeParent(TreeNodeId id) const
{
    return m_model->isValid(id) ? m_model->node(id).parent : NoNode;
}

int TreeList::nodeIndex(TreeNodeId id) const
{
    return m_model->isValid(id) ? m_model->node(id).row : -1;
}

xml::XmlNode *TreeList::nodeData(TreeNodeId id) const
{
    return m_model->isValid(id) ? m_model->node(id).data : nullptr;
}

QString TreeList::cellText(TreeNodeId id, int col) const
{
    if (!m_model->isValid(id) || col < 0)
        return {};
    const auto &texts = m_model->texts(id);
    return col < int(texts.size()) ? texts[size_t(col)] : QString();
}

void TreeList::setCellText(TreeNodeId id, int col, const QString &text)
{
    if (!m_model->isValid(id) || col < 0)
        return;
    auto &texts = m_model->textsToChange(id);
    // Grows the list to reach the column and at least every current column: e.g. 2 texts and 5
    // columns, col 3 gives 5 entries, col 7 gives 8.
    if (int(texts.size()) <= col)
        texts.resize(size_t(qMax(col + 1, columnCount())));
    texts[size_t(col)] = text;
    m_model->textChanged(id, col);
}

void TreeList::setRowStyle(TreeNodeId id, const TreeCellStyle &style)
{
    if (!m_model->isValid(id))
        return;
    m_model->node(id).style = style;
    // Inside an update the repaint waits for endUpdate to turn painting back on.
    if (m_updateDepth == 0)
        viewport()->update();
}

TreeCellStyle TreeList::cellStyle(TreeNodeId id, int col) const
{
    if (!m_model->isValid(id))
        return {};
    // A copy of the row's style, which onCellStyle may change for this one cell without touching
    // the row.
    TreeCellStyle style = m_model->node(id).style;
    if (onCellStyle)
        onCellStyle(id, col, style);
    return style;
}

void TreeList::setNodeExpanded(TreeNodeId id, bool expanded)
{
    if (!m_model->isValid(id))
        return;
    // The flag is stored in every case so endUpdate can apply it; outside an update the view
    // follows at once, with m_applying set so no nodeExpanded or nodeCollapsed is emitted for it.
    m_model->node(id).expanded = expanded;
    if (m_updateDepth == 0) {
        m_applying = true;
        setExpanded(m_model->indexOf(id), expanded);
        m_applying = false;
    }
}

bool TreeList::isNodeExpanded(TreeNodeId id) const
{
    return m_model->isValid(id) && m_model->node(id).expanded;
}

void TreeList::expandAllNodes()
{
    // Only nodes with children are flagged expanded, as applyExpansion skips leaves anyway.
    for (TreeNodeId id : nodesInOrder())
        if (!m_model->node(id).children.empty())
            m_model->node(id).expanded = true;
    m_applying = true;
    expandAll();
    m_applying = false;
}

void TreeList::collapseAllNodes()
{
    for (TreeNodeId id : nodesInOrder())
        m_model->node(id).expanded = false;
    m_applying = true;
    collapseAll();
    m_applying = false;
}

std::vector<TreeNodeId> TreeList::nodesInOrder() const
{
    std::vector<TreeNodeId> out;
    out.reserve(size_t(m_model->nodeCount()));
    const auto walk = [this, &out](auto &&self, TreeNodeId parent) -> void {
        for (TreeNodeId id : m_model->children(parent)) {
            out.push_back(id);
            self(self, id);
        }
    };
    walk(walk, NoNode);
    return out;
}

TreeNodeId TreeList::focusedNode() const
{
    return m_model->idOf(currentIndex());
}

void TreeList::setFocusedNode(TreeNodeId id)
{
    // Keeps the focused column when moving to another node, or column 0 with no focus;
    // ClearAndSelect with Rows leaves only this node's row selected.
    const QModelIndex i = m_model->indexOf(id, qMax(0, focusedColumn()));
    if (!i.isValid())
        return;
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TreeNodeId TreeList::topNode() const
{
    // The point (1, 1) of the viewport lies in the first row drawn.
    return m_model->idOf(indexAt(QPoint(1, 1)));
}

void TreeList::setTopNode(TreeNodeId id)
{
    const QModelIndex i = m_model->indexOf(id);
    if (i.isValid())
        scrollTo(i, QAbstractItemView::PositionAtTop);
}

std::vector<TreeNodeId> TreeList::selectedNodes() const
{
    std::vector<TreeNodeId> out;
    const QItemSelectionModel *sel = selectionModel();
    if (!sel->hasSelection())
        return out;
    // Testing every node in tree order gives the result already ordered; each row is looked up by
    // its row number under its parent's index.
    for (TreeNodeId id : nodesInOrder())
        if (sel->isRowSelected(m_model->node(id).row, m_model->indexOf(m_model->node(id).parent)))
            out.push_back(id);
    return out;
}

void TreeList::selectNode(TreeNodeId id, bool selected)
{
    const QModelIndex i = m_model->indexOf(id);
    if (!i.isValid())
        return;
    selectionModel()->select(i,
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

QRect TreeList::cellRect(TreeNodeId id, int col) const
{
    return visualRect(m_model->indexOf(id, col));
}

bool TreeList::canEdit(TreeNodeId id, int col) const
{
    // Editing is allowed unless onCanEdit clears the flag.
    bool can = true;
    if (onCanEdit)
        onCanEdit(id, col, can);
    return can;
}

bool TreeList::hasCellEditor() const
{
    return m_editor != nullptr;
}

namespace {

// A combo box counts through its line edit, which a non-editable combo box lacks, so that gives
// nullptr.
QLineEdit *lineOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

QString TreeList::editorText() const
{
    if (QLineEdit *line = lineOf(m_editor))
        return line->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        return memo->toPlainText();
    return {};
}

void TreeList::setEditorText(const QString &text)
{
    if (QLineEdit *line = lineOf(m_editor))
        line->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        memo->setPlainText(text);
}

int TreeList::editorCaret() const
{
    if (QLineEdit *line = lineOf(m_editor))
        return line->cursorPosition();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        return memo->textCursor().position();
    return 0;
}

void TreeList::setEditorCaret(int position)
{
    if (QLineEdit *line = lineOf(m_editor)) {
        line->setCursorPosition(position);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor)) {
        QTextCursor c = memo->textCursor();
        // characterCount includes the document's final paragraph separator, so the last caret
        // position is one less: "abc" counts 4 and clamps to 3.
        c.setPosition(qBound(0, position, memo->document()->characterCount() - 1));
        memo->setTextCursor(c);
    }
}

bool TreeList::editorModified() const
{
    // A pick from a list sets the text by program, which a line edit does not count as a change.
    if (m_editorChanged)
        return true;
    if (QLineEdit *line = lineOf(m_editor))
        return line->isModified();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        return memo->document()->isModified();
    return false;
}

void TreeList::setEditorModified(bool modified)
{
    // The list's own flag is set too, so editorModified reads back the value just given.
    m_editorChanged = modified;
    if (QLineEdit *line = lineOf(m_editor))
        line->setModified(modified);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        memo->document()->setModified(modified);
}

void TreeList::editorOpened(QWidget *editor)
{
    m_editor = editor;
    m_editorChanged = false;
    // A pending click-to-edit is dropped, as an editor is already open.
    m_clickEdit.stop();
}

void TreeList::editorClosed(QWidget *editor, const QModelIndex &index)
{
    // A close report for another editor than the current one is ignored.
    if (m_editor != editor)
        return;
    m_editor = nullptr;
    // A press that takes the focus from the editor closes it before the view sees the press.
    m_closedByPress = index;
    // Cleared on the next pass of the event loop, after the closing press has reached
    // mousePressEvent, so only that press is affected.
    QTimer::singleShot(0, this, [this] { m_closedByPress = QPersistentModelIndex(); });
}

void TreeList::commitAndCloseEditor()
{
    if (QWidget *editor = m_editor) {
        // commitData hands the editor's text to the model through the delegate before closeEditor
        // removes the editor.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TreeList::showEditorMenu(const QPoint &globalPos)
{
    QMenu *menu = nullptr;
    // The plain text editor's menu wants a viewport position, hence the mapping from the screen
    // point.
    if (QLineEdit *line = lineOf(m_editor))
        menu = line->createStandardContextMenu();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor))
        menu = memo->createStandardContextMenu(memo->viewport()->mapFromGlobal(globalPos));
    if (!menu)
        return;
    useChineseEditCaptions(*menu);
    if (onEditorMenu)
        onEditorMenu(*menu);
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool TreeList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Typing into a cell replaces its text, whatever its editor, as in every spreadsheet.
    m_openingByKey = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress;
    // Remembering the editor before lets a newly opened one be told apart from one already open.
    const QWidget *before = m_editor;
    const bool editing = QTreeView::edit(index, trigger, event);
    // Read before clearing: the flag stays set during QTreeView::edit so openingByKey reports it
    // while the editor opens; a key-opened editor keeps its caret as typing left it.
    const bool byKey = m_openingByKey;
    m_openingByKey = false;
    // Only an editor this call opened, and not by a typed key, gets its caret placed: F2
    // (EditKeyPressed) puts it at the end, anything else selects all.
    if (editing && m_editor && m_editor != before && !byKey)
        placeOpenedEditorCaret(trigger == EditKeyPressed);
    return editing;
}

void TreeList::placeOpenedEditorCaret(bool atEnd)
{
    // F2 edits the text; an editor opened any other way (a click on the focused cell, Tab or
    // Enter from the cell before) holds the text the next key replaces, however long the user
    // waits before typing.
    if (QLineEdit *line = lineOf(m_editor)) {
        if (atEnd)
            line->end(false);
        else
            line->selectAll();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor)) {
        if (atEnd)
            memo->moveCursor(QTextCursor::End);
        else
            memo->selectAll();
    }
}

void TreeList::keyPressEvent(QKeyEvent *event)
{
    m_clickEdit.stop();
    QTreeView::keyPressEvent(event);
}

void TreeList::mousePressEvent(QMouseEvent *event)
{
    m_clickEdit.stop();
    const QModelIndex at = indexAt(event->position().toPoint());
    m_pressIndex = at;
    // The release may start a click edit only if this press fell on an already selected cell other
    // than the one whose editor the press just closed.
    m_pressOnSelected = at.isValid() && selectionModel()->isSelected(at) && at != m_closedByPress;
    QTreeView::mousePressEvent(event);
}

void TreeList::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    // The delayed edit needs a left click released on the cell it was pressed on, selected before
    // the press, now current, editable, with no editor open.
    if (event->button() != Qt::LeftButton || !at.isValid() || at != m_pressIndex || !m_pressOnSelected
        || at != currentIndex() || m_editor || !(m_model->flags(at) & Qt::ItemIsEditable))
        return;
    m_clickIndex = at;
    // Waits one double-click interval so a double click can still cancel it.
    m_clickEdit.start(QApplication::doubleClickInterval(), this);
}

void TreeList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that ends a double click opens no editor either.
    m_clickEdit.stop();
    m_pressOnSelected = false;
    QTreeView::mouseDoubleClickEvent(event);
}

void TreeList::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The indentation belongs to the row: a coloured row has no gap of the view's base colour
    // where its tree column starts. Selected and focused rows keep the default look.
    const bool marked = selectionModel()->isRowSelected(index.row(), index.parent())
        || (currentIndex().row() == index.row() && currentIndex().parent() == index.parent());
    if (!marked) {
        // The colour comes from the tree column's cell, or column 0 when treePosition is -1.
        const QVariant back
            = index.siblingAtColumn(treePosition() < 0 ? 0 : treePosition()).data(Qt::BackgroundRole);
        if (back.canConvert<QBrush>())
            painter->fillRect(rect, back.value<QBrush>());
    }
    QTreeView::drawBranches(painter, rect, index);
}

void TreeList::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_clickEdit.timerId()) {
        QTreeView::timerEvent(event);
        return;
    }
    m_clickEdit.stop();
    // The edit goes ahead only if the clicked cell is still current and no editor opened in the
    // meantime.
    if (m_clickIndex.isValid() && m_clickIndex == currentIndex() && !m_editor)
        QTreeView::edit(m_clickIndex);
}

QModelIndex TreeList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid())
        return QTreeView::moveCursor(action, modifiers);
    // First looks for the next shown column within the row, in the step's direction.
    const int step = action == MoveNext ? 1 : -1;
    for (int c = current.column() + step; c >= 0 && c < columnCount(); c += step)
        if (m_columns[size_t(c)].visible)
            return current.siblingAtColumn(c);
    // Past the row's last (first) shown column: the next (previous) row, at its first (last).
    const QModelIndex row = QTreeView::moveCursor(action == MoveNext ? MoveDown : MoveUp, modifiers);
    // No row, or the same row back, means there is nothing further in that direction; the cursor
    // stays.
    if (!row.isValid() || (row.row() == current.row() && row.parent() == current.parent()))
        return current;
    // Takes the first shown column going forward and the last going back: with columns 0 to 3 and
    // 3 hidden, Shift+Tab from column 0 lands on column 2 of the row above.
    for (int i = 0; i < columnCount(); ++i) {
        const int c = action == MoveNext ? i : columnCount() - 1 - i;
        if (m_columns[size_t(c)].visible)
            return row.siblingAtColumn(c);
    }
    // With no column shown, the row index moveCursor gave is used as it is.
    return row;
}

void TreeList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    const TreeNodeId now = m_model->idOf(current);
    // columnEntered fires when focus first lands or changes column, not when moving up or down
    // within one column.
    if (current.isValid() && (!previous.isValid() || current.column() != previous.column()))
        Q_EMIT columnEntered(current.column());
    // Fires only when the node differs, so moving along one row does not raise it.
    if (now != m_model->idOf(previous))
        Q_EMIT focusedNodeChanged(now);
}

} // namespace jss::ui
