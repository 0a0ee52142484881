#pragma once

// Filling string grids and the behaviour every string grid shares. Templates over the grid
// widget, for the reason given in GridLayouts.h.

#include "platform/jet/Query.h"
#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"
#include "services/grid/GridLayouts.h"
#include "services/grid/TRowSign.h"

#include <QColor>

#include <vector>

namespace jss {

// Program-wide scratch references of the grid handlers.
inline TRowSign *CurRowSign = nullptr;
inline TGridColProp *CurColProp = nullptr;

template <class Grid>
bool gridHasSumColumn(const Grid &grid)
{
    for (int c = 1; c < grid.columnCount(); ++c)
        if (const TGridColProp *p = gridColProp(grid, c); p && p->IsSum && !grid.isGridColumnHidden(c))
            return true;
    return false;
}

// The last row holds the totals of the totalled columns over rows 1 to count - 2. A grid
// too small to have a totals row of its own is left alone, so a total never lands on the
// header or a data row; a cell that is not a number counts as 0.
template <class Grid>
void SumGridColumns(Grid &grid)
{
    const int last = grid.rowCount() - 1;
    if (last < 2)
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

// Empties the data cells and, on every data row, column 0's text and object.
template <class Grid>
void ClearGridRows(Grid &grid)
{
    grid.beginUpdate();
    grid.clearDataCells();
    for (int r = 1; r < grid.rowCount(); ++r) {
        grid.setCellText(0, r, QString());
        grid.setCellObject(0, r, nullptr);
    }
    grid.endUpdate();
}

// Fills the grid from the query's records; see the grid layouts for which field each column
// shows. A grid with a totalled column gets a totals row of its own after the records. A
// field the query lacks leaves its column empty.
template <class Grid>
void FillGridFromQuery(Grid &grid, jet::Query &query, bool clear, bool onlyWhenData, int rowNoCol)
{
    grid.beginUpdate();
    if (clear) {
        grid.clearDataCells();
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.template cellObjectAs<TRowSign>(0, r))
                grid.setCellObject(0, r, nullptr);
    }
    const bool withTotals = gridHasSumColumn(grid);
    int totalsRow = -1;
    const int records = query.isOpen() ? query.recordCount() : 0;
    if (records > 0 || !onlyWhenData) {
        int first = 1;
        if (clear) {
            grid.setRowCount(records + 1 + (withTotals ? 1 : 0));
        } else {
            first = grid.rowCount();
            // Appended records go before an existing totals row (the last row without a key).
            if (withTotals && first >= 2 && !grid.template cellObjectAs<TRowSign>(0, first - 1))
                --first;
            grid.setRowCount(first + records + (withTotals ? 1 : 0));
        }
        if (withTotals)
            totalsRow = grid.rowCount() - 1;

        struct Source {
            int col;
            int field;
            const TGridColProp *prop;
        };
        std::vector<Source> sources;
        for (int c = 1; c < grid.columnCount(); ++c) {
            const TGridColProp *p = gridColProp(grid, c);
            if (!p || grid.isGridColumnHidden(c))
                continue;
            sources.push_back({c, p->xmlAttrName.isEmpty() ? -1 : query.fieldIndex(p->xmlAttrName), p});
        }
        const TGridColProp *keyProp = gridColProp(grid, 0);
        const int keyField = keyProp && !keyProp->xmlAttrName.isEmpty() ? query.fieldIndex(keyProp->xmlAttrName) : -1;
        if (records > 0)
            query.first();
        for (int i = 0; i < records; ++i) {
            query.setCurrentRow(i);
            const int r = first + i;
            if (keyProp && !keyProp->xmlAttrName.isEmpty()) {
                const QString key = keyField >= 0 ? jet::Field(&query, keyField).asString() : QString();
                grid.setCellObject(0, r, std::make_shared<TRowSign>(key));
            }
            for (const Source &s : sources) {
                const QString text = s.field >= 0 ? jet::Field(&query, s.field).asString() : QString();
                switch (s.prop->EditorType) {
                case TGridColProp::CheckBox:
                    grid.addCheckBox(s.col, r, TextToBool(text));
                    break;
                case TGridColProp::Button:
                    grid.addButton(s.col, r, text);
                    break;
                default:
                    grid.setCellText(s.col, r,
                                     s.prop->Decimal > 0 ? FormatNumber(s.prop->Decimal, false, SafeStrToFloat(text))
                                                         : text);
                    break;
                }
            }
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
                grid.setCellText(rowNoCol, r, QString::number(++n));
    }
    if (totalsRow > 0)
        grid.setCellText(0, totalsRow, QString());
    SumGridColumns(grid);
    grid.endUpdate();
}

// Moves the cursor to the next cell that may be edited: to the right on this row, else to
// the first editable shown column of the next row.
template <class Grid>
void MoveToNextEditableCell(Grid &grid)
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

// Binds the handlers every string grid shares: alignment and editability from the column
// properties, the not-editable font colour, the header click that toggles editability, and
// the widths kept current at the end of a resize.
template <class Grid>
void BindGridHandlers(Grid &grid, const QColor &notEditableColor)
{
    grid.setReadOnlyFontColor(notEditableColor);
    grid.onGetAlignment = [&grid](int col, int row, Qt::Alignment &alignment) {
        if (row == 0 || col == 0) {
            alignment = Qt::AlignCenter;
            return;
        }
        if (const TGridColProp *p = gridColProp(grid, col))
            alignment = gridAlignment(p->Alignment) | (alignment & Qt::AlignVertical_Mask);
    };
    grid.onCanEditCell = [&grid](int col, int, bool &canEdit) {
        if (const TGridColProp *p = gridColProp(grid, col))
            canEdit = p->CanEdit;
    };
    grid.onGetCellColor = [&grid, notEditableColor](int col, int row, QColor &fontColor, QFont &) {
        const TGridColProp *p = gridColProp(grid, col);
        if (row > 0 && p)
            fontColor = p->CanEdit ? QColor() : notEditableColor;
    };
    QObject::connect(&grid, &Grid::clickCell, &grid, [&grid](int col, int row) {
        if (row != 0)
            return;
        if (TGridColProp *p = gridColProp(grid, col)) {
            p->CanEdit = !p->CanEdit;
            grid.setColumnEditable(col, p->CanEdit);
            grid.viewport()->update();
        }
    });
    QObject::connect(&grid, &Grid::columnsResized, &grid, [&grid] { StoreGridColWidths(grid); });
}

} // namespace jss
