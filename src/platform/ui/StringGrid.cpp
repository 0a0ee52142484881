/*
 * Shows a grid of strings on a table view, with the cells held in StringGridModel and addressed as
 * (column, row). Row 0 is the header, so grid row r is table row r-1, and clicks and the current
 * cell are reported one row down. Width, hidden flag, alignment, editability and id of each column
 * live in m_columns; applyColumnState pushes them onto the header, also whenever the model gains
 * columns. Optional callbacks may override editability, alignment, colours and key presses.
 * Searching runs gridFind over the data cells and resumes after the last hit.
 */
#include "platform/ui/StringGrid.h"

#include "platform/ui/HeaderResizeWatcher.h"

#include "platform/ui/StringGridDelegate.h"
#include "platform/ui/StringGridModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <set>

namespace jss::ui {

using CellKind = StringGridModel::CellKind;

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new StringGridModel(this))
    , m_columns(1)
{
    setModel(m_model);
    setItemDelegate(new StringGridDelegate(this));
    verticalHeader()->hide();
    // Rows default to the font height plus 8 pixels and may be dragged down to the font height
    // plus 4.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(new HeaderResizeWatcher(horizontalHeader(), this), &HeaderResizeWatcher::resizeFinished, this,
        [this] { Q_EMIT columnsResized(); });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing into a cell starts editing, as do the platform's edit key and a double click.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::DoubleClicked);
    setWordWrap(false);
    // Both bands start white, so rows look unbanded until setBandColors is called.
    m_bands[0] = QColor(Qt::white);
    m_bands[1] = QColor(Qt::white);
    m_selectionColor = palette().color(QPalette::Highlight);
    m_readOnlyFontColor = QColor(Qt::gray);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Sizes set by applyColumnState, sizes of columns beyond m_columns, and sizes of zero or
        // less are not stored, so a recorded width never drops to zero.
        if (m_applyingState || logical < 0 || logical >= int(m_columns.size()) || size <= 0)
            return;
        m_columns[size_t(logical)].width = size;
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int logical) { Q_EMIT clickCell(logical, 0); });
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &i) { Q_EMIT clickCell(i.column(), i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &i) { Q_EMIT dblClickCell(i.column(), i.row() + 1); });
    // Columns added to the model take their stored width and hidden state at once.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &StringGrid::applyColumnState);
}

StringGrid::~StringGrid() = default;

int StringGrid::rowCount() const
{
    return m_model->gridRowCount();
}

void StringGrid::setRowCount(int rows)
{
    m_model->setGridRowCount(rows);
}

int StringGrid::columnCount() const
{
    return m_model->gridColumnCount();
}

void StringGrid::setColumnCount(int cols)
{
    // m_columns is resized before the model, so applyColumnState, run from columnsInserted,
    // already finds entries for the new columns; it keeps at least one entry even for zero
    // columns.
    m_columns.resize(size_t(qMax(1, cols)));
    m_model->setGridColumnCount(cols);
}

QString StringGrid::cellText(int col, int row) const
{
    const auto *c = m_model->cell(col, row);
    return c ? c->text : QString();
}

void StringGrid::setCellText(int col, int row, const QString &text)
{
    if (auto *c = m_model->cellForWrite(col, row)) {
        c->text = text;
        // Writing text turns a check-box or button cell back into a plain text cell.
        c->kind = CellKind::Text;
        m_model->cellChanged(col, row);
    }
}

std::shared_ptr<QObject> StringGrid::cellObject(int col, int row) const
{
    const auto *c = m_model->cell(col, row);
    return c ? c->object : nullptr;
}

void StringGrid::setCellObject(int col, int row, std::shared_ptr<QObject> object)
{
    // Unlike the text setters, this emits no cellChanged.
    if (auto *c = m_model->cellForWrite(col, row))
        c->object = std::move(object);
}

xml::XmlNode *StringGrid::rowItem(int row) const
{
    // A row's item is kept on its cell in column 0.
    const auto *c = m_model->cell(0, row);
    return c ? c->item : nullptr;
}

void StringGrid::setRowItem(int row, xml::XmlNode *item)
{
    if (auto *c = m_model->cellForWrite(0, row))
        c->item = item;
}

void StringGrid::addCheckBox(int col, int row, bool checked)
{
    if (auto *c = m_model->cellForWrite(col, row)) {
        c->kind = CellKind::CheckBox;
        c->checked = checked;
        m_model->cellChanged(col, row);
    }
}

bool StringGrid::hasCheckBox(int col, int row) const
{
    const auto *c = m_model->cell(col, row);
    return c && c->kind == CellKind::CheckBox;
}

bool StringGrid::isChecked(int col, int row) const
{
    const auto *c = m_model->cell(col, row);
    // A text or button cell reads as unchecked whatever its checked field holds.
    return c && c->kind == CellKind::CheckBox && c->checked;
}

void StringGrid::setChecked(int col, int row, bool checked)
{
    auto *c = m_model->cellForWrite(col, row);
    // Does nothing on a cell without a check box; addCheckBox makes one.
    if (c && c->kind == CellKind::CheckBox) {
        c->checked = checked;
        m_model->cellChanged(col, row);
    }
}

void StringGrid::addButton(int col, int row, const QString &caption)
{
    if (auto *c = m_model->cellForWrite(col, row)) {
        c->kind = CellKind::Button;
        // A button's caption is stored as the cell's text, so cellText returns it.
        c->text = caption;
        m_model->cellChanged(col, row);
    }
}

bool StringGrid::hasButton(int col, int row) const
{
    const auto *c = m_model->cell(col, row);
    return c && c->kind == CellKind::Button;
}

void StringGrid::clearDataCells()
{
    beginUpdate();
    // Starts at row 1 and column 1, keeping the header row and the fixed first column. Cells
    // become empty, unchecked text cells but keep their object and row item.
    for (int r = 1; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c) {
            auto *cell = m_model->cellForWrite(c, r);
            cell->text.clear();
            cell->kind = CellKind::Text;
            cell->checked = false;
            m_model->cellChanged(c, r);
        }
    endUpdate();
}

void StringGrid::clearRows(int firstRow, int lastRow, bool keepFixedColumn)
{
    beginUpdate();
    // Rows are clamped to 0 below and to the last row above, so a range past the grid clears only
    // the rows that exist.
    for (int r = qMax(0, firstRow); r <= lastRow && r < rowCount(); ++r)
        for (int c = keepFixedColumn ? 1 : 0; c < columnCount(); ++c) {
            auto *cell = m_model->cellForWrite(c, r);
            *cell = StringGridModel::Cell();
            m_model->cellChanged(c, r);
        }
    endUpdate();
}

void StringGrid::beginUpdate()
{
    m_model->beginUpdate();
}

void StringGrid::endUpdate()
{
    m_model->endUpdate();
}

void StringGrid::applyColumnState()
{
    // The flag keeps the sectionResized handler from writing these sizes back into m_columns.
    m_applyingState = true;
    for (int c = 0; c < int(m_columns.size()) && c < m_model->columnCount(); ++c) {
        const Column &col = m_columns[size_t(c)];
        // A hidden column's width is not pushed to the header, so the stored width waits until the
        // column is shown again.
        if (horizontalHeader()->sectionSize(c) != col.width && !col.hidden)
            horizontalHeader()->resizeSection(c, col.width);
        if (isColumnHidden(c) != col.hidden)
            setColumnHidden(c, col.hidden);
    }
    m_applyingState = false;
}

int StringGrid::colWidth(int col) const
{
    // Like the other per-column getters, a column outside m_columns reads as the default: width 0,
    // not hidden, not editable, left-aligned, empty id.
    return col >= 0 && col < int(m_columns.size()) ? m_columns[size_t(col)].width : 0;
}

void StringGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= int(m_columns.size()))
        return;
    m_columns[size_t(col)].width = qMax(0, width);
    applyColumnState();
}

void StringGrid::hideGridColumn(int col)
{
    if (col < 0 || col >= int(m_columns.size()))
        return;
    m_columns[size_t(col)].hidden = true;
    applyColumnState();
}

void StringGrid::unhideGridColumn(int col)
{
    if (col < 0 || col >= int(m_columns.size()))
        return;
    m_columns[size_t(col)].hidden = false;
    applyColumnState();
}

void StringGrid::unhideAllColumns()
{
    for (Column &c : m_columns)
        c.hidden = false;
    applyColumnState();
}

bool StringGrid::isGridColumnHidden(int col) const
{
    return col >= 0 && col < int(m_columns.size()) && m_columns[size_t(col)].hidden;
}

void StringGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col >= 0 && col < int(m_columns.size()))
        m_columns[size_t(col)].alignment = alignment;
    viewport()->update();
}

Qt::Alignment StringGrid::columnAlignment(int col) const
{
    return col >= 0 && col < int(m_columns.size()) ? m_columns[size_t(col)].alignment : Qt::AlignLeft;
}

void StringGrid::setColumnEditable(int col, bool editable)
{
    if (col >= 0 && col < int(m_columns.size()))
        m_columns[size_t(col)].editable = editable;
    viewport()->update();
}

bool StringGrid::columnEditable(int col) const
{
    return col >= 0 && col < int(m_columns.size()) && m_columns[size_t(col)].editable;
}

void StringGrid::setColumnId(int col, const QString &id)
{
    if (col >= 0 && col < int(m_columns.size()))
        m_columns[size_t(col)].id = id;
}

QString StringGrid::columnId(int col) const
{
    return col >= 0 && col < int(m_columns.size()) ? m_columns[size_t(col)].id : QString();
}

void StringGrid::setBandColors(const QColor &first, const QColor &second)
{
    m_bands[0] = first;
    m_bands[1] = second;
    viewport()->update();
}

QColor StringGrid::bandColor(int row) const
{
    // Odd rows take the first band colour and even rows take the second: row 1 takes the first,
    // row 2 the second, and row 0 the second.
    return row % 2 == 1 ? m_bands[0] : m_bands[1];
}

void StringGrid::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, color);
    // The inactive group is set too, so the selection keeps its colour when the grid loses focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(pal);
}

void StringGrid::setActiveCellColor(const QColor &color)
{
    m_activeCellColor = color;
    viewport()->update();
}

void StringGrid::setReadOnlyFontColor(const QColor &color)
{
    m_readOnlyFontColor = color;
    viewport()->update();
}

void StringGrid::setLook(int look)
{
    m_look = look;
    // Look 5 hides the grid lines; looks 3 and 4 highlight the header sections of the selection.
    setShowGrid(look != 5);
    setGridStyle(look == 2 ? Qt::SolidLine : look == 1 ? Qt::DotLine : Qt::SolidLine);
    horizontalHeader()->setHighlightSections(look == 3 || look == 4);
    viewport()->update();
}

bool StringGrid::canEditCell(int col, int row) const
{
    // The header row and the fixed column are never editable; elsewhere the column's flag is only
    // the default that onCanEditCell may overturn.
    if (col <= 0 || row <= 0)
        return false;
    bool can = columnEditable(col);
    if (onCanEditCell)
        onCanEditCell(col, row, can);
    return can;
}

Qt::Alignment StringGrid::cellAlignment(int col, int row) const
{
    if (col == 0 || row == 0)
        return Qt::AlignCenter;
    Qt::Alignment a = columnAlignment(col);
    if (onGetAlignment)
        onGetAlignment(col, row, a);
    // An alignment with no vertical part is centred vertically: AlignRight becomes AlignRight |
    // AlignVCenter.
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

void StringGrid::cellColors(int col, int row, QColor &fontColor, QFont &font) const
{
    // Read-only data cells get the read-only colour first, and the callback may still change the
    // colour or the font.
    if (col > 0 && row > 0 && !columnEditable(col))
        fontColor = m_readOnlyFontColor;
    if (onGetCellColor)
        onGetCellColor(col, row, fontColor, font);
}

int StringGrid::currentCol() const
{
    const QModelIndex i = currentIndex();
    // With no current cell both getters report 0, which is also the fixed column and the header
    // row.
    return i.isValid() ? i.column() : 0;
}

int StringGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void StringGrid::setCurrentCell(int col, int row)
{
    // index(row-1, col) is invalid for row 0 or a cell outside the model, and then the current
    // cell stays as it is.
    const QModelIndex i = m_model->index(row - 1, col);
    if (i.isValid())
        setCurrentIndex(i);
}

QList<int> StringGrid::selectedRows() const
{
    std::set<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r + 1);
    // With nothing selected, the current row counts as selected; the set sorts the rows and merges
    // overlapping ranges.
    if (rows.empty() && currentIndex().isValid())
        rows.insert(currentIndex().row() + 1);
    return QList<int>(rows.begin(), rows.end());
}

void StringGrid::selectRowRange(int firstRow, int lastRow)
{
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    // Rows are clamped into the model and the range spans every column; if a clamped corner is
    // still invalid, the selection is left untouched.
    const QModelIndex tl = m_model->index(qMax(0, firstRow - 1), 0);
    const QModelIndex br
        = m_model->index(qMin(m_model->rowCount() - 1, lastRow - 1), m_model->columnCount() - 1);
    if (tl.isValid() && br.isValid())
        selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

QRect StringGrid::cellRect(int col, int row) const
{
    // Row 0 has no model index, so its rectangle is the header section: viewport x, the section's
    // width and the header's height.
    if (row == 0)
        return QRect(horizontalHeader()->sectionViewportPosition(col), 0,
            horizontalHeader()->sectionSize(col), horizontalHeader()->height());
    return visualRect(m_model->index(row - 1, col));
}

void StringGrid::toggleCheck(int col, int row)
{
    const QModelIndex i = m_model->index(row - 1, col);
    m_model->setData(i, isChecked(col, row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void StringGrid::emitEdited(int col, int row)
{
    Q_EMIT cellEdited(col, row, columnId(col));
}

bool StringGrid::findFirst(const QString &text, const GridFindOptions &options)
{
    m_findText = text;
    m_findOptions = options;
    // The area covers data cells only, columns and rows 1 to the last; the scope narrows it to the
    // current column or row.
    GridSearchArea area { 1, columnCount() - 1, 1, rowCount() - 1 };
    if (options.scope == GridFindOptions::Scope::CurrentColumn)
        area.firstCol = area.lastCol = currentCol();
    else if (options.scope == GridFindOptions::Scope::CurrentRow)
        area.firstRow = area.lastRow = currentRow();
    m_findArea = area;
    // A column of -1 makes gridFind start at the area's first cell.
    m_findCol = -1;
    m_findRow = -1;
    return findNext();
}

bool StringGrid::findNext()
{
    // Before any findFirst the text is null, and findNext finds nothing.
    if (m_findText.isNull())
        return false;
    int col = -1;
    int row = -1;
    const bool found = gridFind(
        m_findArea, m_findText, m_findOptions, [this](int c) { return !isGridColumnHidden(c); },
        [this](int c, int r) { return cellText(c, r); }, m_findCol, m_findRow, col, row);
    if (!found)
        return false;
    // The hit becomes the resume point, so the next call starts after it; at the end of the area
    // the search stops instead of wrapping.
    m_findCol = col;
    m_findRow = row;
    setCurrentCell(col, row);
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    if (onKeyDown) {
        int key = event->key();
        onKeyDown(key, event->modifiers());
        // onKeyDown consumes a key by setting it to 0. Any other value it writes is ignored, and
        // the table gets the original event.
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    // A stop on a cell that cannot be edited opens no editor, and Enter there would reach the
    // window's default button. The walk goes round the grid once; a grid without an editable
    // cell steps as any table does.
    const int cols = m_model->columnCount();
    const int cells = m_model->rowCount() * cols;
    const int step = action == MoveNext ? 1 : -1;
    const int start = current.row() * cols + current.column();
    for (int n = 1; n < cells; ++n) {
        // Example: with 3 columns and 2 rows there are 6 cells; from model row 1, column 2, start
        // is 5, and a step of +1 gives (5+1)%6 = 0, back at the top left. Adding cells before the
        // second modulo keeps MovePrevious from going negative.
        const int at = ((start + step * n) % cells + cells) % cells;
        const int col = at % cols;
        // at / cols is the model row, and +1 turns it into the grid row that canEditCell expects.
        if (!isGridColumnHidden(col) && canEditCell(col, at / cols + 1))
            return m_model->index(at / cols, col);
    }
    return QTableView::moveCursor(action, modifiers);
}

void StringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex i = indexAt(event->pos());
    // A right-click outside any cell reports column and row -1.
    const int col = i.isValid() ? i.column() : -1;
    const int row = i.isValid() ? i.row() + 1 : -1;
    Q_EMIT popupRequested(event->globalPos(), col, row);
    // The signal is emitted before the menu pops up, so a receiver can adjust the menu first.
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    event->accept();
}

} // namespace jss::ui
