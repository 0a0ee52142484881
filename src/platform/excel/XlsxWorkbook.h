#pragma once

#include "platform/base/Expected.h"
#include "platform/fs/SafeWrite.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace jss::excel {

// General: the spreadsheet's own (texts left, numbers right).
enum class Align { Left, Center, Right, General };
enum class VAlign { Top, Center, Bottom };

struct CellStyle
{
    QString font = QStringLiteral("宋体");
    double size = 10.5;
    bool bold = false;
    Align align = Align::Left;
    VAlign vAlign = VAlign::Center;
    bool wrap = false;
    bool left = false, top = false, right = false, bottom = false;
    // Excel's number format text ("0.000"); empty for "General".
    QString numberFormat;

    QString key() const;
};

// An .xlsx workbook on libxlsxwriter. Everything is written to a temporary file beside the
// target, which replaces the target only when the whole workbook was written, so a failed
// export never leaves half a file under the name the user chose.
class XlsxWorkbook
{
public:
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    static Expected<std::unique_ptr<XlsxWorkbook>> create(const QString &path);

    // Sheets are numbered from 0 in the order they are added; names are made unique and short
    // enough for Excel.
    int addSheet(const QString &name);
    // A4, the orientation given, margins in millimetres, printed one page wide.
    void setPageSetup(int sheet, bool landscape, double left, double top, double right, double bottom);
    // Width in Excel's character units (0 hides the column), height in points.
    void setColumnWidth(int sheet, int column, double width);
    void setRowHeight(int sheet, int row, double height);
    void writeText(int sheet, int row, int column, const QString &text, const CellStyle &style);
    // Styles looked up once and then named by number: a sheet of many thousand cells in a few
    // styles does not rebuild a style's key for every cell.
    int styleId(const CellStyle &style);
    void writeText(int sheet, int row, int column, QStringView text, int style);
    void writeNumber(int sheet, int row, int column, double value, int style);
    void mergeText(
        int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, QStringView text, int style);
    void mergeNumber(
        int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, double value, int style);
    // An empty cell that still shows its style (borders, for one).
    void writeBlank(int sheet, int row, int column, int style);
    void writeNumber(int sheet, int row, int column, double value, const CellStyle &style);
    // A merged block showing the text (or number) of its top left cell.
    void mergeText(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
        const CellStyle &style);
    void mergeNumber(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, double value,
        const CellStyle &style);

    // Writes the workbook and puts it in place. When `stillWanted` says no once the file is
    // written, the target stays as it was and the result is a failure of kind Cancelled.
    Status close(const std::function<bool()> &stillWanted = {});
    // Gives the workbook up unwritten: the target stays as it was.
    void discard();

private:
    XlsxWorkbook() = default;
    lxw_format *format(const CellStyle &style);
    lxw_worksheet *sheet(int index) const;
    lxw_format *styleFormat(int style) const;
    void note(int error);
    // `text` as the library takes it, in a buffer kept from cell to cell.
    const char *utf8(QStringView text);

    QString m_path;
    std::unique_ptr<fs::StagedFile> m_staged; // what the library writes, renamed over m_path at close
    lxw_workbook *m_book = nullptr;
    std::vector<lxw_worksheet *> m_sheets;
    QHash<QString, lxw_format *> m_formats;
    std::vector<lxw_format *> m_styles;
    QHash<lxw_format *, int> m_styleIds;
    int m_firstError = 0;
    QByteArray m_utf8;
};

// The message of a workbook that could not be written: the user's file and the reason in
// Chinese (from the system's error when there is one), the library's own text as detail.
QString workbookFailure(const QString &path, int libraryError, int systemError);

} // namespace jss::excel
