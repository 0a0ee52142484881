/*
 * Converts on-screen pixel sizes to Excel units and writes a GridSheet into a single xlsx sheet.
 * Cells share framed, wrapped styles that are cached by alignment, with the header row centred.
 * Each cell is written as a blank, a number or a text. The workbook is finished only by close(),
 * whose status is returned.
 */
#include "services/excel/GridWorkbook.h"

#include "platform/excel/XlsxWorkbook.h"

#include <QHash>

#include <memory>

namespace jss {

double ExcelColumnWidth(int pixels)
{
    // For example, a column 100 pixels wide becomes 11.88 characters.
    return pixels * 0.1188;
}

double ExcelRowHeight(int pixels)
{
    // For example, a row 20 pixels high becomes 15 points.
    return pixels * 0.75;
}

namespace {

excel::Align excelAlign(int alignment)
{
    // Code 1 gives right and code 2 gives centre; 0 and any unknown code give left.
    switch (alignment) {
    case 1:
        return excel::Align::Right;
    case 2:
        return excel::Align::Center;
    default:
        return excel::Align::Left;
    }
}

// A number as a spreadsheet takes a typed value: digits with an optional sign, point and
// exponent, nothing else (no thousands separators, no blanks inside).
bool plainNumber(const QString &text, double &value)
{
    // Surrounding blanks keep the text a text, so " 12" is not a number.
    if (text.isEmpty() || text.trimmed() != text)
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && !text.contains(QLatin1String("inf"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("nan"), Qt::CaseInsensitive);
}

} // namespace

Status ExportGridToExcel(const GridSheet &grid, const QString &fileName, const QString &sheetTitle)
{
    Expected<std::unique_ptr<excel::XlsxWorkbook>> created = excel::XlsxWorkbook::create(fileName);
    if (!created)
        return created.failure();
    excel::XlsxWorkbook &book = **created;
    const int sheet = book.addSheet(sheetTitle);
    const int columns = static_cast<int>(grid.columns.size());
    // Only the alignment differs between styles, so styleId is asked once per distinct alignment.
    QHash<int, int> styles; // alignment code -> style
    const auto style = [&](excel::Align align) {
        const int key = static_cast<int>(align);
        if (const auto known = styles.constFind(key); known != styles.cend())
            return *known;
        excel::CellStyle s;
        s.size = grid.fontSize;
        s.align = align;
        s.vAlign = excel::VAlign::Bottom;
        s.wrap = true;
        s.left = s.top = s.right = s.bottom = true;
        return *styles.insert(key, book.styleId(s));
    };
    // Only the listed columns are written: extra texts in a row are dropped, and missing ones
    // become blank cells.
    for (int c = 0; c < columns; ++c)
        book.setColumnWidth(sheet, c, ExcelColumnWidth(grid.columns[c].widthPixels));
    for (int r = 0; r < grid.rows.size(); ++r) {
        const QStringList &texts = grid.rows[r];
        for (int c = 0; c < columns; ++c) {
            const GridSheetColumn &column = grid.columns[c];
            const int s = style(r == 0 ? excel::Align::Center : excelAlign(column.alignment));
            const QString text = c < texts.size() ? texts[c] : QString();
            double value = 0;
            // The header row never becomes a number. In a column whose decimal is 0 or more,
            // "12.50" is written as the number 12.5.
            if (text.isEmpty())
                book.writeBlank(sheet, r, c, s);
            else if (r > 0 && column.decimal >= 0 && plainNumber(text, value))
                book.writeNumber(sheet, r, c, value, s);
            else
                book.writeText(sheet, r, c, text, s);
        }
        // Rows past the end of rowHeightsPixels keep the sheet's default height.
        if (r < grid.rowHeightsPixels.size())
            book.setRowHeight(sheet, r, ExcelRowHeight(grid.rowHeightsPixels[r]));
    }
    return book.close();
}

} // namespace jss
