#include "services/ui/GridFill.h"

#include "model/tree/TGCGKItem.h"
#include "platform/jet/DateTimeText.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"
#include "services/grid/GetColumnValue.h"
#include "services/ui/GridLayouts.h"

#include <QHeaderView>

#include <charconv>
#include <memory>
#include <vector>

namespace jss {

TRowSign *CurRowSign = nullptr;
TGridColProp *CurColProp = nullptr;

bool GridHasSumColumn(const ui::StringGrid &grid)
{
    for (int c = 1; c < grid.columnCount(); ++c)
        if (const TGridColProp *p = gridColProp(grid, c); p && p->IsSum && !grid.isGridColumnHidden(c))
            return true;
    return false;
}

void SumGridColumns(ui::StringGrid &grid)
{
    const int last = grid.rowCount() - 1;
    // A row that shows a record or an overview row is never a totals row: writing there would
    // pass a total off as that row's value (a layout whose totalled column was set after the
    // fill, before the grid was filled again).
    if (last < 2 || grid.cellObjectAs<TRowSign>(0, last) || grid.rowItem(last))
        return;
    grid.beginUpdate();
    for (int c = 1; c < grid.columnCount(); ++c) {
        const TGridColProp *p = gridColProp(grid, c);
        if (!p || !p->IsSum || grid.isGridColumnHidden(c))
            continue;
        double total = 0;
        for (int r = 1; r <= last - 1; ++r)
            total += SafeStrToFloat(grid.cellText(c, r));
        grid.setCellText(c, last, FormatNumber(p->Decimal, false, total));
    }
    grid.endUpdate();
}

void ClearGridRows(ui::StringGrid &grid)
{
    grid.beginUpdate();
    grid.clearDataCells();
    for (int r = 1; r < grid.rowCount(); ++r) {
        grid.setCellText(0, r, QString());
        grid.setCellObject(0, r, nullptr);
        grid.setRowItem(r, nullptr);
    }
    grid.endUpdate();
}

namespace {

// A shown column and the query field it takes its text from (-1: none).
struct FieldSource
{
    int col;
    int field;
    const TGridColProp *prop;
};

std::vector<FieldSource> fieldSources(const ui::StringGrid &grid, const jet::Query &query)
{
    std::vector<FieldSource> sources;
    for (int c = 1; c < grid.columnCount(); ++c) {
        const TGridColProp *p = gridColProp(grid, c);
        if (!p || grid.isGridColumnHidden(c))
            continue;
        sources.push_back({ c, p->xmlAttrName.isEmpty() ? -1 : query.fieldIndex(p->xmlAttrName), p });
    }
    return sources;
}

// The keys of one fill, made in one block: a fill of 10,000 records makes 10,000 of them, and
// each row's key shares the block (the block goes when the last of its keys goes).
class RowSignBlock
{
public:
    explicit RowSignBlock(size_t capacity)
        : m_signs(std::allocator<TRowSign>().allocate(capacity))
        , m_capacity(capacity)
    {
    }
    RowSignBlock(const RowSignBlock &) = delete;
    RowSignBlock &operator=(const RowSignBlock &) = delete;
    ~RowSignBlock()
    {
        while (m_size > 0)
            std::destroy_at(m_signs + --m_size);
        std::allocator<TRowSign>().deallocate(m_signs, m_capacity);
    }

    // Only while there is room: callers size the block to the records they fill.
    TRowSign *add(const QString &key)
    {
        Q_ASSERT(m_size < m_capacity);
        return std::construct_at(m_signs + m_size++, key);
    }

private:
    TRowSign *m_signs;
    size_t m_capacity;
    size_t m_size = 0;
};

// A refill of the same rows finds the same numbers in place: they are kept, not made again.
void setRowNumber(ui::StringGrid &grid, int col, int row, int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const QLatin1StringView text(digits, end - digits);
    if (grid.hasCheckBox(col, row) || grid.hasButton(col, row) || grid.cellText(col, row) != text)
        grid.setCellText(col, row, QString(text));
}

void fillRecordCells(ui::StringGrid &grid, jet::Query &query, const std::vector<FieldSource> &sources, int r,
    int keyField, const QString &key)
{
    for (const FieldSource &s : sources) {
        const QString text = s.field < 0 ? QString()
            : s.field == keyField        ? key
                                         : jet::Field(&query, s.field).asString();
        switch (s.prop->EditorType) {
        case TGridColProp::CheckBox:
            grid.addCheckBox(s.col, r, TextToBool(text));
            break;
        case TGridColProp::Button:
            grid.addButton(s.col, r, text);
            break;
        default:
            if (s.prop->Decimal <= 0) {
                grid.setCellText(s.col, r, jet::shownDateTimeText(text));
            } else if (QString shown; FormatPlainNumber(text, s.prop->Decimal, shown)) {
                // Most amounts already have no more places than shown: no number read and written back.
                grid.setCellText(s.col, r, shown);
            } else {
                grid.setCellText(s.col, r, FormatNumber(s.prop->Decimal, false, SafeStrToFloat(text)));
            }
            break;
        }
    }
}

} // namespace

void FillGridFromQuery(ui::StringGrid &grid, jet::Query &query, bool clear, bool onlyWhenData, int rowNoCol)
{
    grid.beginUpdate();
    if (clear) {
        grid.clearDataCells();
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellObjectAs<TRowSign>(0, r))
                grid.setCellObject(0, r, nullptr);
    }
    const bool withTotals = GridHasSumColumn(grid);
    int totalsRow = -1;
    const int records = query.isOpen() ? query.recordCount() : 0;
    if (records > 0 || !onlyWhenData) {
        int first = 1;
        // No records, no totals: the grid is just its header.
        bool totals = withTotals && records > 0;
        if (clear) {
            grid.setRowCount(records + 1 + (totals ? 1 : 0));
        } else {
            first = grid.rowCount();
            // Appended records go before an existing totals row (the last row without a key).
            if (withTotals && first >= 2 && !grid.cellObjectAs<TRowSign>(0, first - 1)) {
                --first;
                totals = true;
            }
            grid.setRowCount(first + records + (totals ? 1 : 0));
        }
        if (totals)
            totalsRow = grid.rowCount() - 1;

        const std::vector<FieldSource> sources = fieldSources(grid, query);
        const TGridColProp *keyProp = gridColProp(grid, 0);
        const bool keyed = keyProp && !keyProp->xmlAttrName.isEmpty();
        const int keyField = keyed ? query.fieldIndex(keyProp->xmlAttrName) : -1;
        const auto signs = keyed && records > 0 ? std::make_shared<RowSignBlock>(size_t(records)) : nullptr;
        if (records > 0)
            query.first();
        for (int i = 0; i < records; ++i) {
            query.setCurrentRow(i);
            const int r = first + i;
            const QString key = keyField >= 0 ? jet::Field(&query, keyField).asString() : QString();
            if (keyed)
                grid.setCellObject(0, r, std::shared_ptr<QObject>(signs, signs->add(key)));
            fillRecordCells(grid, query, sources, r, keyField, key);
        }
        if (records > 0)
            query.first();
    } else {
        grid.setRowCount(3);
    }
    if (rowNoCol >= 0 && rowNoCol < grid.columnCount()) {
        int n = 0;
        for (int r = 1; r < grid.rowCount(); ++r)
            if (r != totalsRow)
                setRowNumber(grid, rowNoCol, r, ++n);
    }
    if (totalsRow > 0)
        grid.setCellText(0, totalsRow, QString());
    SumGridColumns(grid);
    grid.endUpdate();
}

void FillGridFromGCGKList(ui::StringGrid &grid, const TGCGKList *list)
{
    grid.beginUpdate();
    ClearGridRows(grid);
    if (!list) {
        grid.setRowCount(3);
        grid.endUpdate();
        return;
    }
    const int n = list->childCount();
    grid.setRowCount(n + 3);
    for (int i = 0; i < n; ++i) {
        TGCGKItem *item = list->GetItem(i);
        const int r = i + 1;
        grid.setCellText(0, r, QString::number(r));
        grid.setCellObject(0, r, nullptr);
        grid.setRowItem(r, item);
        if (!item)
            continue;
        for (int c = 1; c < grid.columnCount(); ++c) {
            const TGridColProp *p = gridColProp(grid, c);
            if (!p || grid.isGridColumnHidden(c))
                continue;
            const QString text = GetColumnValue(*item, *p);
            if (p->EditorType == TGridColProp::CheckBox)
                grid.addCheckBox(c, r, TextToBool(text));
            else
                grid.setCellText(c, r, text);
        }
    }
    SumGridColumns(grid);
    grid.endUpdate();
}

void MoveToNextEditableCell(ui::StringGrid &grid)
{
    const int row = grid.currentRow();
    for (int c = grid.currentCol() + 1; c < grid.columnCount(); ++c) {
        if (grid.isGridColumnHidden(c))
            continue;
        CurColProp = gridColProp(grid, c);
        if (CurColProp && CurColProp->CanEdit) {
            grid.setCurrentCell(c, row);
            return;
        }
    }
    if (row >= grid.rowCount() - 1)
        return;
    int col = grid.currentCol();
    for (int c = 1; c < grid.columnCount(); ++c) {
        if (grid.isGridColumnHidden(c))
            continue;
        CurColProp = gridColProp(grid, c);
        if (CurColProp && CurColProp->CanEdit) {
            col = c;
            break;
        }
    }
    grid.setCurrentCell(col, row + 1);
}

void GridGetAlignment(const ui::StringGrid &grid, int col, int row, Qt::Alignment &alignment)
{
    if (row == 0 || col == 0) {
        alignment = Qt::AlignCenter;
        return;
    }
    if (const TGridColProp *p = gridColProp(grid, col))
        alignment = gridAlignment(p->Alignment) | (alignment & Qt::AlignVertical_Mask);
}

void GridCanEditCell(const ui::StringGrid &grid, int col, int row, bool &canEdit)
{
    (void)row;
    if (const TGridColProp *p = gridColProp(grid, col))
        canEdit = p->CanEdit;
}

void GridGetCellColor(
    const ui::StringGrid &grid, int col, int row, QColor &fontColor, const QColor &notEditableColor)
{
    (void)row;
    // The header cell too, so a click that locks a column shows at once where it was made.
    const TGridColProp *p = gridColProp(grid, col);
    if (p && !p->CanEdit)
        fontColor = notEditableColor;
}

void GridClickCell(ui::StringGrid &grid, int col, int row)
{
    if (row != 0)
        return;
    if (TGridColProp *p = gridColProp(grid, col)) {
        p->CanEdit = !p->CanEdit;
        grid.setColumnEditable(col, p->CanEdit);
        grid.viewport()->update();
        grid.horizontalHeader()->viewport()->update();
    }
}

void BindGridHandlers(ui::StringGrid &grid, const QColor &notEditableColor)
{
    // The colour is read when a cell is drawn, so loading the layouts again after the
    // settings changed recolours at once; the rest is bound once per grid, so the header
    // click is not connected twice. Handlers a window set before are kept.
    grid.setReadOnlyFontColor(notEditableColor);
    static const char *const bound = "jssGridHandlersBound";
    if (grid.property(bound).toBool())
        return;
    grid.setProperty(bound, true);
    if (!grid.onGetAlignment)
        grid.onGetAlignment
            = [&grid](int col, int row, Qt::Alignment &a) { GridGetAlignment(grid, col, row, a); };
    if (!grid.onCanEditCell)
        grid.onCanEditCell
            = [&grid](int col, int row, bool &canEdit) { GridCanEditCell(grid, col, row, canEdit); };
    if (!grid.onGetCellColor)
        grid.onGetCellColor = [&grid](int col, int row, QColor &fontColor, QFont &) {
            if (gridColProp(grid, col))
                fontColor = QColor();
            GridGetCellColor(grid, col, row, fontColor, grid.readOnlyFontColor());
        };
    QObject::connect(&grid, &ui::StringGrid::clickCell, &grid,
        [&grid](int col, int row) { GridClickCell(grid, col, row); });
    QObject::connect(&grid, &ui::StringGrid::columnsResized, &grid, [&grid] { StoreGridColWidths(grid); });
}

} // namespace jss
