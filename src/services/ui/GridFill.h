#pragma once

// Filling string grids and the behaviour every string grid shares.

#include "services/grid/TGridColProp.h"
#include "services/grid/TRowSign.h"

#include <QColor>

namespace jss {

namespace jet {
class Query;
}
namespace ui {
class StringGrid;
}
class TGCGKList;

// Program-wide scratch references of the grid handlers.
extern TRowSign *CurRowSign;
extern TGridColProp *CurColProp;

// Whether a shown column after the fixed one is totalled.
bool GridHasSumColumn(const ui::StringGrid &grid);

// The last row holds the totals of the totalled columns over rows 1 to count - 2. A grid
// too small to have a totals row of its own, or whose last row carries a row key or an
// overview row, is left alone, so a total never lands on the header or a data row; a cell
// that is not a number counts as 0.
void SumGridColumns(ui::StringGrid &grid);

// Empties the data cells and, on every data row, column 0's text and object.
void ClearGridRows(ui::StringGrid &grid);

// Fills the grid from the query's records; see the grid layouts for which field each column
// shows. A grid with a totalled column gets a totals row of its own after the records. A
// field the query lacks leaves its column empty.
void FillGridFromQuery(ui::StringGrid &grid, jet::Query &query, bool clear, bool onlyWhenData, int rowNoCol);

// One row per overview row, then an empty row and the totals row. Each row carries its
// overview row as the row's element (owned by the list, not the grid).
void FillGridFromGCGKList(ui::StringGrid &grid, const TGCGKList *list);

// Moves the cursor to the next cell that may be edited: to the right on this row, else to
// the first editable shown column of the next row.
void MoveToNextEditableCell(ui::StringGrid &grid);

// Alignment handler: header row and column 0 centred; elsewhere the column's Alignment.
void GridGetAlignment(const ui::StringGrid &grid, int col, int row, Qt::Alignment &alignment);

// Editability handler: the column's CanEdit; unchanged for a column without properties.
void GridCanEditCell(const ui::StringGrid &grid, int col, int row, bool &canEdit);

// Cell-colour handler: columns that may not be edited take the not-editable font colour, on
// every row, the header included.
void GridGetCellColor(
    const ui::StringGrid &grid, int col, int row, QColor &fontColor, const QColor &notEditableColor);

// Click handler: a click on a header cell toggles the column's CanEdit and repaints.
void GridClickCell(ui::StringGrid &grid, int col, int row);

// Binds the shared handlers to a grid: alignment, editability, cell colour, header click
// and the widths kept current at the end of a resize. Bound once per grid (a handler the
// window set before is kept); a later call only changes the not-editable colour.
void BindGridHandlers(ui::StringGrid &grid, const QColor &notEditableColor);

} // namespace jss
