/*
 * Serves a TreeList's nodes to Qt views as a QAbstractItemModel whose indexes carry the node
 * number as their internal id. Nodes sit in one vector of slots, tied into a tree by parent, row
 * and children, and every structural change keeps each sibling's row equal to its place in its
 * parent's list. Outside an update, inserts, removals, moves and text changes send the matching Qt
 * signals; between beginUpdate and endUpdate they send none and one reset covers them. Texts may
 * be made lazily by a text source, with m_pending counting the nodes still waiting.
 */
#include "platform/ui/TreeListModel.h"

#include "platform/ui/TreeList.h"

#include <QBrush>
#include <QFont>

#include <utility>

namespace jss::ui {

namespace {

bool textIsTrue(const QString &text)
{
    // Only -1, 1 and true in any case read as ticked; an empty text or any other, False included,
    // reads as unchecked.
    return text == QLatin1String("-1") || text == QLatin1String("1")
        || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

TreeListModel::TreeListModel(TreeList *list)
    : QAbstractItemModel(list)
    , m_list(list)
{
}

void TreeListModel::beginUpdate()
{
    // Updates nest: only the outermost begins the reset, so a call inside another update adds no
    // signals.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TreeListModel::endUpdate()
{
    // An end without a begin is ignored, so the depth never goes negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    // Slots a rebuild did not take again let go of what they held.
    m_nodes.erase(m_nodes.begin() + m_used, m_nodes.end());
    endResetModel();
}

void TreeListModel::columnsChanged()
{
    // Inside an update, endUpdate's reset already covers the new columns.
    if (m_updateDepth > 0)
        return;
    beginResetModel();
    endResetModel();
}

void TreeListModel::clear()
{
    const bool signal = m_updateDepth == 0;
    if (signal)
        beginResetModel();
    // Inside an update the rows are about to be made again: their slots are kept, with the
    // room their lists and texts had, and handed out again in order.
    if (signal)
        m_nodes.clear();
    // With m_used at zero insertNode hands out ids again from 0; the count and flags are reset
    // together so m_pending matches the slots.
    m_used = 0;
    m_roots.clear();
    m_count = 0;
    m_pending = 0;
    for (Node &n : m_nodes)
        n.textsPending = false;
    if (signal)
        endResetModel();
}

void TreeListModel::markTextsPending(TreeNodeId id)
{
    Node &n = m_nodes[size_t(id)];
    // Counted once per node however often it is marked.
    if (!n.textsPending) {
        n.textsPending = true;
        ++m_pending;
    }
}

bool TreeListModel::unmarkTextsPending(Node &n) const
{
    // Const so that texts() can call it; m_pending is mutable for this.
    if (!std::exchange(n.textsPending, false))
        return false;
    --m_pending;
    return true;
}

void TreeListModel::makePendingTexts()
{
    // Walks ids in order and stops once nothing is pending; each texts() call unmarks one node.
    // Removed slots are skipped.
    for (TreeNodeId id = 0; m_pending > 0 && id < m_used; ++id)
        if (m_nodes[size_t(id)].alive)
            (void)texts(id);
}

const std::vector<QString> &TreeListModel::texts(TreeNodeId id) const
{
    // Made on first need; the node itself is not const, only this view of it.
    Node &n = const_cast<Node &>(m_nodes[size_t(id)]);
    // The flag is cleared before the source runs, so reading the same node from inside the source
    // does not run it again. With no source the texts stay as they are, empty for a new node.
    if (unmarkTextsPending(n) && m_textSource)
        m_textSource(id, n.texts);
    return n.texts;
}

std::vector<QString> &TreeListModel::textsToChange(TreeNodeId id)
{
    (void)texts(id);
    return m_nodes[size_t(id)].texts;
}

const std::vector<TreeNodeId> &TreeListModel::children(TreeNodeId parent) const
{
    // NoNode stands for the top level, whose children are m_roots.
    return parent == NoNode ? m_roots : m_nodes[size_t(parent)].children;
}

std::vector<TreeNodeId> &TreeListModel::childList(TreeNodeId parent)
{
    return parent == NoNode ? m_roots : m_nodes[size_t(parent)].children;
}

void TreeListModel::renumber(std::vector<TreeNodeId> &list, int from)
{
    // A negative start counts from 0.
    for (int i = qMax(0, from); i < int(list.size()); ++i)
        m_nodes[size_t(list[size_t(i)])].row = i;
}

TreeNodeId TreeListModel::insertNode(TreeNodeId parent, int position, xml::XmlNode *data)
{
    if (parent != NoNode && !isValid(parent))
        return NoNode;
    // Ids come in order from m_used, and a removed node's slot is taken again only after a clear,
    // so an id never names another node meanwhile.
    const TreeNodeId id = TreeNodeId(m_used);
    const int count = int(children(parent).size());
    // For example, with three children a position of -1 or 7 puts the node last, at 3.
    if (position < 0 || position > count)
        position = count;
    const bool signal = m_updateDepth == 0;
    if (signal)
        beginInsertRows(indexOf(parent), position, position);
    if (size_t(m_used) == m_nodes.size())
        m_nodes.emplace_back();
    ++m_used;
    // Taken after emplace_back, which may reallocate the vector.
    Node &n = m_nodes[size_t(id)];
    n.parent = parent;
    n.row = position;
    // Reset field by field so a reused slot keeps its vectors' capacity but none of their content.
    n.children.clear();
    n.data = data;
    n.texts.clear();
    (void)unmarkTextsPending(n);
    n.style = {};
    n.expanded = false;
    n.alive = true;
    std::vector<TreeNodeId> &list = childList(parent);
    list.insert(list.begin() + position, id);
    if (position + 1 < int(list.size()))
        renumber(list, position + 1);
    ++m_count;
    if (signal)
        endInsertRows();
    return id;
}

void TreeListModel::markRemoved(TreeNodeId id)
{
    Node &n = m_nodes[size_t(id)];
    // The whole subtree is marked dead, one count per node; the slots stay until a clear.
    n.alive = false;
    --m_count;
    for (TreeNodeId child : n.children)
        markRemoved(child);
    n.children.clear();
    n.texts.clear();
    (void)unmarkTextsPending(n);
}

void TreeListModel::removeNode(TreeNodeId id)
{
    if (!isValid(id))
        return;
    const TreeNodeId parent = m_nodes[size_t(id)].parent;
    const int row = m_nodes[size_t(id)].row;
    const bool signal = m_updateDepth == 0;
    if (signal)
        beginRemoveRows(indexOf(parent), row, row);
    std::vector<TreeNodeId> &list = childList(parent);
    list.erase(list.begin() + row);
    // Siblings from the removed row on move up one.
    renumber(list, row);
    markRemoved(id);
    if (signal)
        endRemoveRows();
}

void TreeListModel::moveNode(TreeNodeId id, int newPosition)
{
    if (!isValid(id))
        return;
    const TreeNodeId parent = m_nodes[size_t(id)].parent;
    std::vector<TreeNodeId> &list = childList(parent);
    const int from = m_nodes[size_t(id)].row;
    // Targets are clamped to the ends: among five siblings, 9 means the last place, 4.
    newPosition = qBound(0, newPosition, int(list.size()) - 1);
    if (newPosition == from)
        return;
    const bool signal = m_updateDepth == 0;
    const QModelIndex parentIndex = indexOf(parent);
    // Qt counts the destination before the move takes place.
    if (signal
        && !beginMoveRows(
            parentIndex, from, from, parentIndex, newPosition > from ? newPosition + 1 : newPosition))
        return;
    list.erase(list.begin() + from);
    list.insert(list.begin() + newPosition, id);
    // Only rows between the old and new place shift, so renumbering starts at the smaller.
    renumber(list, qMin(from, newPosition));
    if (signal)
        endMoveRows();
}

QModelIndex TreeListModel::indexOf(TreeNodeId id, int column) const
{
    // During an update the model is inside a reset, so no index is handed out.
    if (!isValid(id) || m_updateDepth > 0)
        return {};
    return createIndex(m_nodes[size_t(id)].row, column, quintptr(id));
}

TreeNodeId TreeListModel::idOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return NoNode;
    const TreeNodeId id = TreeNodeId(index.internalId());
    // An index kept from before a removal yields NoNode instead of a dead node.
    return isValid(id) ? id : NoNode;
}

void TreeListModel::textChanged(TreeNodeId id, int column)
{
    if (m_updateDepth > 0)
        return;
    const QModelIndex i = indexOf(id, column);
    if (i.isValid())
        Q_EMIT dataChanged(i, i);
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid parent means the top level.
    const TreeNodeId p = parent.isValid() ? TreeNodeId(parent.internalId()) : NoNode;
    if (p != NoNode && !isValid(p))
        return {};
    const auto &list = children(p);
    if (row < 0 || row >= int(list.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, quintptr(list[size_t(row)]));
}

QModelIndex TreeListModel::parent(const QModelIndex &child) const
{
    const TreeNodeId id = idOf(child);
    if (id == NoNode)
        return {};
    const TreeNodeId p = m_nodes[size_t(id)].parent;
    if (p == NoNode)
        return {};
    // Parents are given at column 0, the only column with children.
    return createIndex(m_nodes[size_t(p)].row, 0, quintptr(p));
}

int TreeListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_roots.size());
    if (parent.column() > 0)
        return 0;
    const TreeNodeId id = idOf(parent);
    return id == NoNode ? 0 : int(m_nodes[size_t(id)].children.size());
}

int TreeListModel::columnCount(const QModelIndex &) const
{
    return m_list->columnCount();
}

QVariant TreeListModel::data(const QModelIndex &index, int role) const
{
    const TreeNodeId id = idOf(index);
    const int col = index.column();
    if (id == NoNode || col >= m_list->columnCount())
        return {};
    const TreeListColumn &column = m_list->column(col);
    const std::vector<QString> &texts = this->texts(id);
    // A row with fewer texts than columns shows empty cells past its end.
    const QString text = col < int(texts.size()) ? texts[size_t(col)] : QString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Check-box cells give no text, so only the box is drawn.
        return column.kind == TreeListColumn::Kind::CheckBox ? QVariant() : QVariant(text);
    case Qt::CheckStateRole:
        if (column.kind == TreeListColumn::Kind::CheckBox)
            return textIsTrue(text) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const TreeCellStyle s = m_list->cellStyle(id, col);
        // An invalid colour means no style, leaving the view's default.
        return s.background.isValid() ? QVariant(QBrush(s.background)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const TreeCellStyle s = m_list->cellStyle(id, col);
        return s.fontColor.isValid() ? QVariant(QBrush(s.fontColor)) : QVariant();
    }
    case Qt::ToolTipRole: {
        const QString tip = m_list->onToolTip ? m_list->onToolTip(id, col) : QString();
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::FontRole: {
        const TreeCellStyle s = m_list->cellStyle(id, col);
        if (!s.italic)
            return {};
        QFont f = m_list->font();
        f.setItalic(true);
        return f;
    }
    default:
        return {};
    }
}

bool TreeListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const TreeNodeId id = idOf(index);
    const int col = index.column();
    // Cells the list forbids and stale indexes are refused before anything changes.
    if (id == NoNode || col >= m_list->columnCount() || !m_list->canEdit(id, col))
        return false;
    const TreeListColumn &column = m_list->column(col);
    std::vector<QString> &texts = textsToChange(id);
    // For example, two texts and column 4: grown to five, with 2 and 3 empty.
    if (int(texts.size()) <= col)
        texts.resize(size_t(col) + 1);
    if (role == Qt::CheckStateRole && column.kind == TreeListColumn::Kind::CheckBox) {
        const bool checked = value.toInt() == Qt::Checked;
        // The state is stored as the column's text; checkToggled is emitted before edited.
        texts[size_t(col)] = checked ? column.checkedText : column.uncheckedText;
        Q_EMIT m_list->checkToggled(id, col, checked);
        Q_EMIT m_list->edited(id, col);
        textChanged(id, col);
        return true;
    }
    // EditRole on a check-box column and every other role are refused.
    if (role != Qt::EditRole || column.kind == TreeListColumn::Kind::CheckBox)
        return false;
    texts[size_t(col)] = value.toString();
    // Views hear of an edit only after its listeners have taken it into the data behind the
    // rows, so a view that rebuilds on the news shows the edit, not what was there before.
    // The listeners may have removed the row meanwhile: textChanged looks it up afresh.
    Q_EMIT m_list->edited(id, col);
    textChanged(id, col);
    return true;
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TreeNodeId id = idOf(index);
    const int col = index.column();
    if (id == NoNode || col >= m_list->columnCount() || !m_list->canEdit(id, col))
        return f;
    // Check-box cells are user-checkable rather than editable, which editorEvent tests before
    // toggling.
    if (m_list->column(col).kind == TreeListColumn::Kind::CheckBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections have no data.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_list->columnCount())
        return {};
    const TreeListColumn &column = m_list->column(section);
    if (role == Qt::DisplayRole)
        return column.caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.headerAlignment | Qt::AlignVCenter);
    return {};
}

} // namespace jss::ui
