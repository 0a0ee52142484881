#pragma once

#include "platform/base/Expected.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace jss {

// What a string grid shows, as the workbook export takes it: row 0 is the header row.
struct GridSheetColumn
{
    int widthPixels = 64;
    int alignment = 0; // 0 left, 1 right, 2 centred
    int decimal = 0; // negative: a text column, whose cells stay texts whatever they look like
};

struct GridSheet
{
    QList<GridSheetColumn> columns;
    QList<int> rowHeightsPixels; // one per row; a missing one leaves the default height
    QList<QStringList> rows; // displayed texts, row 0 the header
    double fontSize = 9;
};

// Excel's width of a column of `pixels` pixels, in characters, and a row's height in points.
double ExcelColumnWidth(int pixels);
double ExcelRowHeight(int pixels);

// One sheet named `sheetTitle` holding every cell of the grid, framed and wrapped, aligned as
// its column (the header row centred), columns as wide and rows as high as on screen. Columns
// past Z get their real addresses (AA, AB, ...). A cell of a column that is not a text column
// and that reads as a plain number is written as that number. An existing file is replaced
// only once the new workbook is complete.
Status ExportGridToExcel(const GridSheet &grid, const QString &fileName, const QString &sheetTitle);

} // namespace jss
