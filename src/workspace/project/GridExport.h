#pragma once

#include "platform/base/Expected.h"
#include "services/excel/GridWorkbook.h"

namespace jss {

namespace ui {
class StringGrid;
}

// What the grid shows, as the workbook export takes it: shown columns only (the fixed one
// included), header texts and every row, widths and heights as on screen, each column's
// alignment and decimals from its properties.
GridSheet gridSheetOf(const ui::StringGrid &grid);

// The grid as a one-sheet workbook named `sheetTitle`.
Status ExportGridToExcel(const ui::StringGrid &grid, const QString &fileName, const QString &sheetTitle);

} // namespace jss
