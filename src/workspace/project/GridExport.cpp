/*
 * Copies what a grid shows into a GridSheet, one sheet row per grid row with the header as row 0,
 * and hands it to the workbook export.
 */
#include "workspace/project/GridExport.h"

#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"

#include <QHeaderView>

namespace jss {

GridSheet gridSheetOf(const ui::StringGrid &grid)
{
    GridSheet sheet;
    // A font sized in pixels reports no point size, so the sheet falls back to 9 points.
    sheet.fontSize = grid.font().pointSizeF() > 0 ? grid.font().pointSizeF() : 9;
    // Holds the grid index of each shown column, so each row's texts line up with sheet.columns.
    QList<int> shown;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isGridColumnHidden(c))
            continue;
        shown << c;
        GridSheetColumn column;
        column.widthPixels = grid.colWidth(c);
        // A column without properties keeps GridSheetColumn's default alignment and decimals.
        if (const TGridColProp *p = gridColProp(grid, c)) {
            column.alignment = p->Alignment;
            column.decimal = p->Decimal;
        }
        sheet.columns << column;
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList texts;
        for (const int c : std::as_const(shown))
            texts << grid.cellText(c, r);
        sheet.rows << texts;
        // Sheet row 0 takes the horizontal header's height; sheet row r otherwise takes view row
        // r-1.
        sheet.rowHeightsPixels << (r == 0 ? grid.horizontalHeader()->height() : grid.rowHeight(r - 1));
    }
    return sheet;
}

Status ExportGridToExcel(const ui::StringGrid &grid, const QString &fileName, const QString &sheetTitle)
{
    return ExportGridToExcel(gridSheetOf(grid), fileName, sheetTitle);
}

} // namespace jss
