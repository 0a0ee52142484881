/*
 * Holds the grid's cells in one row-major vector and shows them to a table view, grid row 0 as the
 * horizontal header and grid rows 1.. as view rows 0... beginUpdate and endUpdate nest; changes
 * made while the depth is above zero only set dirty flags, and the outermost endUpdate announces
 * new sizes and a whole-table refresh. Views see only m_shownCols and m_shownRows, which catch up
 * with the real sizes in announce. Alignment, colours and editability are asked of the owning
 * StringGrid cell by cell.
 */
#include "platform/ui/StringGridModel.h"

#include "platform/ui/StringGrid.h"

#include <QBrush>
#include <QFont>

namespace jss::ui {

StringGridModel::StringGridModel(StringGrid *grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
    , m_cells(1)
{
}

void StringGridModel::resize(int cols, int rows)
{
    // Sizes are clamped to 1 so the header row and fixed column always exist; resize tells no
    // view, so callers mark the model dirty inside an update.
    cols = qMax(1, cols);
    rows = qMax(1, rows);
    if (cols == m_cols) {
        // With the column count unchanged, the row-major layout keeps each cell's index, so
        // growing or shrinking only adds or drops whole rows at the end.
        m_cells.resize(size_t(cols) * size_t(rows));
    } else {
        // Otherwise indexes shift: going from 3 to 2 columns, cell (1,1) moves from index 1*3+1=4
        // to 1*2+1=3, so the overlapping block is moved into a new vector and the cells outside it
        // are dropped.
        std::vector<Cell> cells(size_t(cols) * size_t(rows));
        const int keepRows = qMin(rows, m_rows);
        const int keepCols = qMin(cols, m_cols);
        for (int r = 0; r < keepRows; ++r)
            for (int c = 0; c < keepCols; ++c)
                cells[size_t(r) * size_t(cols) + size_t(c)]
                    = std::move(m_cells[size_t(r) * size_t(m_cols) + size_t(c)]);
        m_cells = std::move(cells);
    }
    m_cols = cols;
    m_rows = rows;
}

void StringGridModel::setGridRowCount(int rows)
{
    // Wrapped in an update, so a call made inside an outer beginUpdate is announced only when that
    // outer update ends.
    beginUpdate();
    resize(m_cols, rows);
    m_dirty = true;
    endUpdate();
}

void StringGridModel::setGridColumnCount(int cols)
{
    beginUpdate();
    resize(cols, m_rows);
    m_dirty = true;
    m_headerDirty = true;
    endUpdate();
}

const StringGridModel::Cell *StringGridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return nullptr;
    return &m_cells[size_t(row) * size_t(m_cols) + size_t(col)];
}

StringGridModel::Cell *StringGridModel::cellForWrite(int col, int row)
{
    return const_cast<Cell *>(cell(col, row));
}

void StringGridModel::cellChanged(int col, int row)
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        m_headerDirty = m_headerDirty || row == 0;
        return;
    }
    // Grid row r is view row r - 1; row 0 has no view row and is refreshed through the header.
    if (row == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        Q_EMIT dataChanged(i, i);
    }
}

void StringGridModel::beginUpdate()
{
    ++m_updateDepth;
}

void StringGridModel::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, and only the outermost one
    // announces.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_dirty)
        announce();
}

void StringGridModel::announce()
{
    m_dirty = false;
    const bool header = m_headerDirty;
    m_headerDirty = false;
    const int rows = m_rows - 1;
    // Columns are reconciled before rows, each as one insert or remove of the difference; e.g.
    // with m_rows 5 there are 4 view rows, and if 2 were shown, view rows 2 to 3 are inserted.
    if (m_cols > m_shownCols) {
        beginInsertColumns({}, m_shownCols, m_cols - 1);
        m_shownCols = m_cols;
        endInsertColumns();
    } else if (m_cols < m_shownCols) {
        beginRemoveColumns({}, m_cols, m_shownCols - 1);
        m_shownCols = m_cols;
        endRemoveColumns();
    }
    if (rows > m_shownRows) {
        beginInsertRows({}, m_shownRows, rows - 1);
        m_shownRows = rows;
        endInsertRows();
    } else if (rows < m_shownRows) {
        beginRemoveRows({}, rows, m_shownRows - 1);
        m_shownRows = rows;
        endRemoveRows();
    }
    // Single changes are not recorded, so every shown cell is refreshed; with no data rows there
    // is no valid index to name.
    if (m_shownRows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_shownRows - 1, m_shownCols - 1));
    if (header)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_shownCols - 1);
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownCols;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    const Cell *c = cell(col, row);
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c->kind == CellKind::CheckBox ? QVariant() : QVariant(c->text);
    case Qt::CheckStateRole:
        if (c->kind == CellKind::CheckBox)
            return c->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_grid->cellAlignment(col, row));
    case Qt::BackgroundRole:
        if (col == 0)
            return QBrush(m_grid->palette().color(QPalette::Button));
        return QBrush(m_grid->bandColor(row));
    case Qt::ForegroundRole: {
        QColor color;
        QFont font;
        m_grid->cellColors(col, row, color, font);
        // cellColors leaves the colour invalid when nothing sets it; then no brush is returned and
        // the view's default text colour applies.
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::FontRole: {
        QColor color;
        QFont font = m_grid->font();
        m_grid->cellColors(col, row, color, font);
        return font == m_grid->font() ? QVariant() : QVariant(font);
    }
    default:
        return {};
    }
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int col = index.column();
    const int row = index.row() + 1;
    Cell *c = cellForWrite(col, row);
    if (!c || !m_grid->canEditCell(col, row))
        return false;
    if (role == Qt::CheckStateRole && c->kind == CellKind::CheckBox) {
        c->checked = value.toInt() == Qt::Checked;
        cellChanged(col, row);
        Q_EMIT m_grid->checkBoxClicked(col, row, c->checked);
        return true;
    }
    if (role != Qt::EditRole || c->kind != CellKind::Text)
        return false;
    c->text = value.toString();
    cellChanged(col, row);
    // The text is stored and announced before emitEdited, so handlers read the new value.
    m_grid->emitEdited(col, row);
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    const int row = index.row() + 1;
    const Cell *c = cell(col, row);
    // The fixed column and cells out of range are never editable; button cells get neither flag.
    if (!c || col == 0)
        return f;
    if (m_grid->canEditCell(col, row)) {
        if (c->kind == CellKind::Text)
            f |= Qt::ItemIsEditable;
        else if (c->kind == CellKind::CheckBox)
            f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Cell *c = cell(section, 0);
    if (!c)
        return {};
    if (role == Qt::DisplayRole)
        return c->text;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::ForegroundRole) {
        QColor color;
        QFont font;
        m_grid->cellColors(section, 0, color, font);
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    return {};
}

} // namespace jss::ui
