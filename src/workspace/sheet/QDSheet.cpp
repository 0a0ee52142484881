#include "workspace/sheet/QDSheet.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/ErrorBoundary.h"
#include "services/grid/TGridColProp.h"
#include "services/grid/TGridProp.h"
#include "services/ui/GridLayouts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace jss {

namespace {

const QString kRowMime = QStringLiteral("application/x-jss-sheet-row");

const QColor kBillBack(241, 224, 255);
const QColor kBillFont(128, 0, 128);
const QColor kQuotaBack(225, 227, 255);
const QColor kLineBack(237, 250, 254);
const QColor kLineFont(0, 0, 255);

} // namespace

QDSheet::QDSheet(QWidget *parent)
    : ui::TreeList(parent)
{
    setObjectName(QStringLiteral("dxtlQD"));
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    m_adapter.setChangeHandler([this] { modelChanged(); });
    treeModel()->setTextSource(
        [this](ui::TreeNodeId id, std::vector<QString> &texts) { makeTexts(id, texts); });
    onCanEdit = [this](ui::TreeNodeId id, int col, bool &can) { can = cellEditable(id, col); };
    // A row drawn in the error colour tells why when the mouse rests on it.
    onToolTip = [this](ui::TreeNodeId id, int) {
        const xml::XmlNode *item = itemOf(id);
        if (const auto *line = nodeCast<TGSItem>(item))
            return line->CalcErrorReason();
        if (const auto *quota = nodeCast<TDEItem>(item))
            return quota->CalcErrorReason();
        return QString();
    };
    onCellStyle = [this](ui::TreeNodeId id, int col, ui::TreeCellStyle &style) {
        // A quota item's number is italic; its other columns are not.
        if (hasKind(id) && kindOf(id) == SheetRowKind::Quota)
            style.italic = columnId(col).compare(QLatin1String("xh"), Qt::CaseInsensitive) == 0;
    };
    connect(this, &ui::TreeList::edited, this, [this](ui::TreeNodeId id, int) {
        ++m_commitDepth;
        // Raised inside the view's own commit: told here, never through the view.
        const bool taken = ui::runGuarded(
            [&] {
                if (onEdited && !onEdited(id))
                    m_commitFailed = true;
            },
            this);
        if (!taken)
            m_commitFailed = true;
        --m_commitDepth;
        // The page refresh after an edit runs also when nothing was committed; never inside
        // the editor's own commit, whose editor and row are still in use.
        refreshLater();
    });
    connect(this, &ui::TreeList::nodeExpanded, this, [this](ui::TreeNodeId id) { recordExpanded(id, true); });
    connect(
        this, &ui::TreeList::nodeCollapsed, this, [this](ui::TreeNodeId id) { recordExpanded(id, false); });
    connect(this, &ui::TreeList::nodeDoubleClicked, this, [this](ui::TreeNodeId id) {
        if (xml::XmlNode *item = itemOf(id); item && onOpenFormulaEditor) {
            onOpenFormulaEditor(item);
            refresh();
        }
    });
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_waitingForEditor) {
            m_waitingForEditor = false;
            refreshLater();
        }
    });
}

QDSheet::~QDSheet() = default;

bool QDSheet::commitEdit()
{
    QWidget *editor = cellEditor();
    if (!editor)
        return true;
    m_commitFailed = false;
    commitData(editor);
    if (m_commitFailed) {
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void QDSheet::LoadLayout()
{
    const TGridProp store;
    LoadTreeList(store, *this);
    placeTree();
}

void QDSheet::placeTree()
{
    // The tree's indentation goes into the name column: in the narrow number column it would
    // leave no room for the numbers of quota items and lines.
    int at = columnById(QStringLiteral("MC"));
    for (int c = 0; c < columnCount() && (at < 0 || isColumnHidden(at)); ++c)
        if (!isColumnHidden(c) && columnId(c).compare(QLatin1String("xh"), Qt::CaseInsensitive) != 0)
            at = c;
    if (at < 0 || isColumnHidden(at))
        at = 0;
    if (treePosition() != at)
        setTreePosition(at);
}

Status QDSheet::SaveLayout()
{
    StoreTreeListColWidths(*this);
    TGridProp store;
    return SaveTreeList(store, *this);
}

TQDList *QDSheet::bills() const
{
    TFBItem *fb = m_adapter.division();
    return fb ? fb->GetQDList() : nullptr;
}

void QDSheet::modelChanged()
{
    m_stale = true;
    queueRefresh();
}

void QDSheet::refreshLater()
{
    m_refreshAsked = true;
    queueRefresh();
}

void QDSheet::queueRefresh()
{
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] { runQueuedRefresh(); });
}

void QDSheet::runQueuedRefresh()
{
    m_queued = false;
    // A change the sheet has shown since (a command rebuilt it at once) needs no second rebuild.
    if (!m_refreshAsked && !m_stale)
        return;
    m_refreshAsked = false;
    refresh();
}

void QDSheet::refresh()
{
    if (m_commitDepth > 0) {
        refreshLater();
        return;
    }
    if (hasCellEditor()) {
        // The editor's text is the user's until it closes; the rebuild follows then.
        m_waitingForEditor = true;
        return;
    }
    ShowQDTree(bills());
}

void QDSheet::ensureFresh()
{
    if (m_stale && !hasCellEditor() && m_commitDepth == 0)
        ShowQDTree(bills());
}

void QDSheet::ShowQDTree(TQDList *list)
{
    // The columns may have been edited since.
    placeTree();
    TFBItem *fb = list ? list->GetFBItem() : nullptr;
    if (fb != m_adapter.division())
        m_adapter.setDivision(fb);
    // Only compared, never followed: the items may be gone.
    const ui::TreeNodeId focusNode = focusedNode();
    const xml::XmlNode *focused = isValidNode(focusNode) ? nodeData(focusNode) : nullptr;
    const ui::TreeNodeId topRow = topNode();
    const xml::XmlNode *top = isValidNode(topRow) ? nodeData(topRow) : nullptr;
    const int focusColumn = focusedColumn();

    // Column properties may have been edited since: they are read afresh on each rebuild.
    m_adapter.forgetColumns();
    const std::vector<SheetRow> &rows = fb ? m_adapter.rows() : std::vector<SheetRow>();
    std::vector<const TGridColProp *> props(size_t(columnCount()), nullptr);
    for (int c = 0; c < columnCount(); ++c)
        props[size_t(c)] = colProp(c);
    holdColumnsForTexts(props);
    if (!rows.empty() && sameRows(rows)) {
        // The same items in the same places: only texts and colours are renewed, and the
        // view keeps its layout, its scroll position and the focus.
        for (size_t r = 0; r < rows.size(); ++r)
            fillNode(ui::TreeNodeId(r), rows[r]);
        m_stale = false;
        ++m_rebuilds;
        viewport()->update();
        Q_EMIT rebuilt();
        return;
    }
    beginUpdate();
    clear();
    m_kinds.clear();
    m_hasKind.clear();
    std::vector<ui::TreeNodeId> ids(rows.size(), ui::NoNode);
    m_kinds.reserve(rows.size());
    m_hasKind.reserve(rows.size());
    ui::TreeNodeId focusTo = ui::NoNode;
    ui::TreeNodeId topTo = ui::NoNode;
    for (size_t r = 0; r < rows.size(); ++r) {
        const SheetRow &row = rows[r];
        const ui::TreeNodeId parent = row.parent < 0 ? ui::NoNode : ids[size_t(row.parent)];
        const ui::TreeNodeId id = addNode(parent, row.item);
        ids[r] = id;
        if (size_t(id) >= m_kinds.size()) {
            m_kinds.resize(size_t(id) + 1, SheetRowKind::Bill);
            m_hasKind.resize(size_t(id) + 1, false);
        }
        m_kinds[size_t(id)] = row.kind;
        m_hasKind[size_t(id)] = true;
        fillNode(id, row);
        treeModel()->node(id).expanded = row.expanded;
        // The search for the focus ends at the focused item: a top row after it is not restored.
        if (focusTo == ui::NoNode) {
            if (top && row.item == top)
                topTo = id;
            if (focused && row.item == focused)
                focusTo = id;
        }
    }
    endUpdate();
    m_stale = false;
    ++m_rebuilds;
    if (topTo != ui::NoNode)
        setTopNode(topTo);
    if (focusTo != ui::NoNode) {
        setFocusedNode(focusTo);
        if (focusColumn >= 0)
            setFocusedColumn(focusColumn);
    }
    Q_EMIT rebuilt();
}

bool QDSheet::sameRows(const std::vector<SheetRow> &rows) const
{
    // A full rebuild numbers its rows in order, so row r is node r while nothing was added.
    if (nodeCount() != int(rows.size()) || m_kinds.size() != rows.size())
        return false;
    for (size_t r = 0; r < rows.size(); ++r) {
        const ui::TreeNodeId id = ui::TreeNodeId(r);
        if (!isValidNode(id) || nodeData(id) != rows[r].item || isNodeExpanded(id) != rows[r].expanded)
            return false;
        const ui::TreeNodeId parent = nodeParent(id);
        if (parent != (rows[r].parent < 0 ? ui::NoNode : ui::TreeNodeId(rows[r].parent)))
            return false;
    }
    return true;
}

void QDSheet::holdColumnsForTexts(const std::vector<const TGridColProp *> &props)
{
    m_textColumns = props;
    m_heldColumns.clear();
    for (int c = 0; c < columnCount(); ++c)
        m_heldColumns.push_back(column(c).object);
}

// A row's colours now, its texts when first shown: a division of thousands of rows shows a few
// dozen of them, and the rebuild is what the user waits for.
void QDSheet::fillNode(ui::TreeNodeId id, const SheetRow &source)
{
    if (size_t(id) >= m_textRows.size())
        m_textRows.resize(size_t(id) + 1);
    m_textRows[size_t(id)] = source;
    treeModel()->markTextsPending(id);
    ui::TreeListModel::Node &node = treeModel()->node(id);
    switch (source.kind) {
    case SheetRowKind::Bill:
        node.style = { kBillBack, kBillFont, false };
        break;
    case SheetRowKind::Quota: {
        // A quota item fails only when its quantity is beyond what can be stored.
        const bool failed = static_cast<const QuantityItem *>(source.item)->IsCalcError();
        node.style = { kQuotaBack, failed ? m_errorColor : QColor(), false };
        break;
    }
    case SheetRowKind::Line: {
        const bool failed = static_cast<const QuantityItem *>(source.item)->IsCalcError();
        node.style = { kLineBack, failed ? m_errorColor : kLineFont, false };
        break;
    }
    }
}

void QDSheet::makeTexts(ui::TreeNodeId id, std::vector<QString> &texts)
{
    // A row whose item has gone (its texts were made before it went) or that no rebuild read.
    if (!nodeData(id) || size_t(id) >= m_textRows.size()) {
        texts.assign(size_t(columnCount()), QString());
        return;
    }
    m_adapter.rowTexts(m_textRows[size_t(id)], m_textColumns, texts);
}

xml::XmlNode *QDSheet::itemOf(ui::TreeNodeId id)
{
    return isValidNode(id) ? nodeData(id) : nullptr;
}

void QDSheet::Adapter::itemAboutToBeRemoved(xml::XmlNode *item)
{
    // Rows keep the texts they show: those not made yet are made while every item is there.
    m_sheet->treeModel()->makePendingTexts();
    m_sheet->forgetItem(item);
    QDSheetAdapter::itemAboutToBeRemoved(item);
}

void QDSheet::forgetItem(const xml::XmlNode *item)
{
    const auto forget = [this](auto &&self, ui::TreeNodeId id) -> void {
        treeModel()->node(id).data = nullptr;
        for (ui::TreeNodeId child : nodeChildren(id))
            self(self, child);
    };
    for (const xml::XmlNode *n = division(); n; n = n->parent())
        if (n == item) {
            for (ui::TreeNodeId id : nodeChildren(ui::NoNode))
                forget(forget, id);
            return;
        }
    if (const ui::TreeNodeId id = nodeOf(item); id != ui::NoNode)
        forget(forget, id);
}

SheetRowKind QDSheet::kindOf(ui::TreeNodeId id) const
{
    return hasKind(id) ? m_kinds[size_t(id)] : SheetRowKind::Bill;
}

bool QDSheet::hasKind(ui::TreeNodeId id) const
{
    return id >= 0 && size_t(id) < m_hasKind.size() && m_hasKind[size_t(id)] && isValidNode(id);
}

ui::TreeNodeId QDSheet::nodeOf(const xml::XmlNode *item) const
{
    if (!item)
        return ui::NoNode;
    for (ui::TreeNodeId id : nodesInOrder())
        if (nodeData(id) == item)
            return id;
    return ui::NoNode;
}

void QDSheet::setNodeItem(ui::TreeNodeId id, xml::XmlNode *item)
{
    if (isValidNode(id))
        treeModel()->node(id).data = item;
}

xml::XmlNode *QDSheet::focusedItem() const
{
    return const_cast<QDSheet *>(this)->itemOf(focusedNode());
}

TQDItem *QDSheet::FocusedQD()
{
    xml::XmlNode *item = itemOf(focusedNode());
    if (auto *qd = nodeCast<TQDItem>(item))
        return qd;
    if (auto *de = nodeCast<TDEItem>(item))
        return de->GetQDItem();
    if (auto *gs = nodeCast<TGSItem>(item))
        return gs->GetQDItem();
    return nullptr;
}

TDEItem *QDSheet::FocusedDE()
{
    xml::XmlNode *item = itemOf(focusedNode());
    if (auto *de = nodeCast<TDEItem>(item))
        return de;
    if (auto *gs = nodeCast<TGSItem>(item))
        return gs->GetDEItem();
    return nullptr;
}

int QDSheet::FocusedQDIndex()
{
    TQDItem *qd = FocusedQD();
    return qd ? qd->indexInParent() : -1;
}

int QDSheet::FocusedDEIndex()
{
    TDEItem *de = FocusedDE();
    return de ? de->indexInParent() : -1;
}

TGridColProp *QDSheet::colProp(int col) const
{
    return col >= 0 && col < columnCount() ? treeColProp(*this, col) : nullptr;
}

int QDSheet::columnById(const QString &id) const
{
    for (int c = columnCount() - 1; c >= 0; --c)
        if (const TGridColProp *p = colProp(c); p && p->ColID.compare(id, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString QDSheet::columnId(int col) const
{
    const TGridColProp *p = colProp(col);
    return p ? p->ColID : QString();
}

bool QDSheet::cellEditable(ui::TreeNodeId id, int col) const
{
    const TGridColProp *p = colProp(col);
    if (!p || !p->CanEdit || p->xmlAttrName.isEmpty() || !hasKind(id))
        return false;
    return p->ColID.compare(QLatin1String("xh"), Qt::CaseInsensitive) != 0;
}

void QDSheet::recordExpanded(ui::TreeNodeId id, bool expanded)
{
    xml::XmlNode *item = itemOf(id);
    if (auto *qd = nodeCast<TQDItem>(item))
        qd->SetIsExpanded(expanded);
    else if (auto *de = nodeCast<TDEItem>(item))
        de->SetIsExpanded(expanded);
}

void QDSheet::mousePressEvent(QMouseEvent *event)
{
    m_pressed = treeModel()->idOf(indexAt(event->position().toPoint()));
    m_pressPos = event->position().toPoint();
    ui::TreeList::mousePressEvent(event);
    Q_EMIT mousePressed();
}

void QDSheet::mouseMoveEvent(QMouseEvent *event)
{
    const bool dragging = (event->buttons() & Qt::LeftButton) && m_pressed != ui::NoNode && !hasCellEditor()
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
    if (!dragging) {
        ui::TreeList::mouseMoveEvent(event);
        return;
    }
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(kRowMime, QByteArray::number(m_pressed));
    drag->setMimeData(data);
    setState(DraggingState);
    drag->exec(Qt::MoveAction);
    // The drag took the press's release: the view would otherwise still be selecting by
    // dragging, and the next click would leave focus and selection on the dragged row, where
    // delete and copy act.
    setState(NoState);
    stopAutoScroll();
    m_pressed = ui::NoNode;
}

void QDSheet::dragEnterEvent(QDragEnterEvent *event)
{
    // Only rows of this sheet are dropped on it.
    if (event->source() == this && event->mimeData()->hasFormat(kRowMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QDSheet::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kRowMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QDSheet::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(kRowMime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const ui::TreeNodeId target = treeModel()->idOf(indexAt(event->position().toPoint()));
    if (onDropRow)
        onDropRow(m_pressed, target);
}

} // namespace jss
