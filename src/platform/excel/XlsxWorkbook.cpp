/*
 * Wraps libxlsxwriter. create opens a staging file beside the target and a library workbook that
 * writes into it. The write and merge calls then add cells to sheets by index, and close packs the
 * workbook and either commits the staging file over the target or discards it. Library errors from
 * cell calls are not raised at once: note keeps the first and close reports it. Styles become
 * library formats once per distinct key, and styleId numbers them so later calls can pass an int.
 */
#include "platform/excel/XlsxWorkbook.h"

#include "platform/base/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

namespace jss::excel {

QString CellStyle::key() const
{
    // The four border flags run together with no separator. Styles with equal keys share one
    // library format, so every field that changes a format has to appear here.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7%8%9%10|%11")
        .arg(font)
        .arg(size)
        .arg(bold)
        .arg(static_cast<int>(align))
        .arg(static_cast<int>(vAlign))
        .arg(wrap)
        .arg(left)
        .arg(top)
        .arg(right)
        .arg(bottom)
        .arg(numberFormat);
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Never closed: nothing was written, and the staging file goes with m_staged. Closing
    // would pack the whole workbook only to throw it away.
    if (m_book)
        lxw_workbook_free(m_book);
}

Expected<std::unique_ptr<XlsxWorkbook>> XlsxWorkbook::create(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return fail(ErrorKind::Invalid, QStringLiteral("没有导出Excel文件的文件名。"));
    if (!info.dir().exists())
        return fail(ErrorKind::NotFound,
            QStringLiteral("无法导出Excel文件“%1”：文件夹“%2”不存在，请检查路径是否正确。")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(info.absolutePath())));
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    book->m_path = path;
    // The library writes a staging file beside the target; an old workbook stays whole until
    // the new one is complete.
    Expected<std::unique_ptr<fs::StagedFile>> staged = fs::StagedFile::create(path);
    if (!staged)
        return staged.failure();
    book->m_staged = std::move(*staged);
    lxw_workbook_options options {};
    // With constant memory off, the library keeps the whole workbook in memory, so cells may be
    // written in any order.
    options.constant_memory = LXW_FALSE;
    book->m_book = workbook_new_opt(QFile::encodeName(book->m_staged->path()).constData(), &options);
    if (!book->m_book)
        return fail(ErrorKind::Io, workbookFailure(path, LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    return book;
}

int XlsxWorkbook::addSheet(const QString &name)
{
    // Excel allows 31 characters and none of []:*?/\ in a sheet name.
    QString n = name.left(31);
    for (QChar &c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    QString unique = n;
    // With a sheet "Data" present, a second becomes "Data(2)" and a third "Data(3)". Cutting to 26
    // characters keeps suffixes up to "(999)" within 31.
    for (int k = 2; workbook_get_worksheet_by_name(m_book, unique.toUtf8().constData()); ++k)
        unique = n.left(26) + QStringLiteral("(%1)").arg(k);
    lxw_worksheet *ws = workbook_add_worksheet(m_book, unique.toUtf8().constData());
    // A null sheet is still stored so later indices stay in step; calls on its index then write
    // nothing.
    if (!ws)
        note(LXW_ERROR_SHEETNAME_ALREADY_USED);
    m_sheets.push_back(ws);
    return static_cast<int>(m_sheets.size()) - 1;
}

lxw_worksheet *XlsxWorkbook::sheet(int index) const
{
    return index >= 0 && index < static_cast<int>(m_sheets.size()) ? m_sheets[static_cast<size_t>(index)]
                                                                   : nullptr;
}

void XlsxWorkbook::note(int error)
{
    // Only the first failure is kept; later ones are dropped.
    if (error != LXW_NO_ERROR && m_firstError == LXW_NO_ERROR)
        m_firstError = error;
}

lxw_format *XlsxWorkbook::format(const CellStyle &style)
{
    const QString key = style.key();
    // Formats belong to the library workbook and are freed with it. The cache only avoids adding a
    // second format for the same key.
    if (lxw_format *f = m_formats.value(key))
        return f;
    lxw_format *f = workbook_add_format(m_book);
    format_set_font_name(f, style.font.toUtf8().constData());
    format_set_font_size(f, style.size);
    if (style.bold)
        format_set_bold(f);
    // General sets no horizontal alignment, which leaves the spreadsheet's own.
    if (style.align != Align::General)
        format_set_align(f,
            style.align == Align::Center      ? LXW_ALIGN_CENTER
                : style.align == Align::Right ? LXW_ALIGN_RIGHT
                                              : LXW_ALIGN_LEFT);
    // Vertical alignment is always set; anything but Top or Bottom is centred.
    format_set_align(f,
        style.vAlign == VAlign::Top          ? LXW_ALIGN_VERTICAL_TOP
            : style.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                             : LXW_ALIGN_VERTICAL_CENTER);
    if (style.wrap)
        format_set_text_wrap(f);
    if (style.left)
        format_set_left(f, LXW_BORDER_THIN);
    if (style.top)
        format_set_top(f, LXW_BORDER_THIN);
    if (style.right)
        format_set_right(f, LXW_BORDER_THIN);
    if (style.bottom)
        format_set_bottom(f, LXW_BORDER_THIN);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    m_formats.insert(key, f);
    return f;
}

void XlsxWorkbook::setPageSetup(int s, bool landscape, double left, double top, double right, double bottom)
{
    lxw_worksheet *ws = sheet(s);
    if (!ws)
        return;
    worksheet_set_paper(ws, 9); // A4
    if (landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    constexpr double inch = 25.4;
    // Millimetres to inches: 25.4 mm is one inch.
    worksheet_set_margins(ws, left / inch, right / inch, top / inch, bottom / inch);
    // One page wide, with no limit on how many pages tall.
    worksheet_fit_to_pages(ws, 1, 0);
}

void XlsxWorkbook::setColumnWidth(int s, int column, double width)
{
    lxw_worksheet *ws = sheet(s);
    if (!ws)
        return;
    // A column of no width is a hidden one, as spreadsheets show it.
    lxw_row_col_options hidden {};
    hidden.hidden = 1;
    // A width of 0 or below hides the column; otherwise no options are passed.
    note(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
        nullptr, width <= 0 ? &hidden : nullptr));
}

void XlsxWorkbook::setRowHeight(int s, int row, double height)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_set_row(ws, static_cast<lxw_row_t>(row), height, nullptr));
}

void XlsxWorkbook::writeText(int s, int row, int column, const QString &text, const CellStyle &style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
            text.toUtf8().constData(), format(style)));
}

void XlsxWorkbook::writeNumber(int s, int row, int column, double value, const CellStyle &style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_write_number(
            ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, format(style)));
}

int XlsxWorkbook::styleId(const CellStyle &style)
{
    lxw_format *f = format(style);
    // Equal styles map to one format pointer through format(), so they also get one id.
    if (const auto known = m_styleIds.constFind(f); known != m_styleIds.cend())
        return *known;
    m_styles.push_back(f);
    const int id = static_cast<int>(m_styles.size()) - 1;
    m_styleIds.insert(f, id);
    return id;
}

lxw_format *XlsxWorkbook::styleFormat(int style) const
{
    // An unknown id gives a null format, the library's default style.
    return style >= 0 && style < static_cast<int>(m_styles.size()) ? m_styles[static_cast<size_t>(style)]
                                                                   : nullptr;
}

const char *XlsxWorkbook::utf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    // Leaves room for the encoded text plus its terminator. The returned pointer is valid only
    // until the next call.
    m_utf8.resize(encoder.requiredSpace(text.size()) + 1);
    char *end = encoder.appendToBuffer(m_utf8.data(), text);
    *end = '\0';
    return m_utf8.constData();
}

void XlsxWorkbook::writeText(int s, int row, int column, QStringView text, int style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_write_string(
            ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8(text), styleFormat(style)));
}

void XlsxWorkbook::writeNumber(int s, int row, int column, double value, int style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_write_number(
            ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, styleFormat(style)));
}

void XlsxWorkbook::writeBlank(int s, int row, int column, int style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_write_blank(
            ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), styleFormat(style)));
}

void XlsxWorkbook::mergeText(
    int s, int r1, int c1, int r2, int c2, const QString &text, const CellStyle &style)
{
    mergeText(s, r1, c1, r2, c2, text, styleId(style));
}

void XlsxWorkbook::mergeText(int s, int r1, int c1, int r2, int c2, QStringView text, int style)
{
    if (lxw_worksheet *ws = sheet(s))
        note(worksheet_merge_range(ws, static_cast<lxw_row_t>(r1), static_cast<lxw_col_t>(c1),
            static_cast<lxw_row_t>(r2), static_cast<lxw_col_t>(c2), utf8(text), styleFormat(style)));
}

void XlsxWorkbook::mergeNumber(int s, int r1, int c1, int r2, int c2, double value, const CellStyle &style)
{
    mergeNumber(s, r1, c1, r2, c2, value, styleId(style));
}

void XlsxWorkbook::mergeNumber(int s, int r1, int c1, int r2, int c2, double value, int style)
{
    // The merge is made with empty text, and then the top left cell is overwritten with the number
    // in the same style.
    mergeText(s, r1, c1, r2, c2, QStringView(), style);
    writeNumber(s, r1, c1, value, style);
}

Status XlsxWorkbook::close(const std::function<bool()> &stillWanted)
{
    if (!m_book)
        return fail(ErrorKind::Failed, QStringLiteral("Excel文件已经关闭。"));
    // A workbook with no sheet gets one named Sheet1 before it is written.
    if (m_sheets.empty())
        addSheet(QStringLiteral("Sheet1"));
    // errno is cleared so that a value left by earlier calls is not taken as the reason.
    errno = 0;
    const lxw_error closed = workbook_close(m_book);
    // The library's zip and file errors leave the system's reason in errno.
    const int systemError = errno;
    // workbook_close has already freed the workbook. Clearing the pointer keeps the destructor and
    // discard from freeing it again, and makes a second close fail.
    m_book = nullptr;
    if (m_firstError != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        m_staged->discard();
        const lxw_error e = static_cast<lxw_error>(m_firstError != LXW_NO_ERROR ? m_firstError : closed);
        // A cell error is reported ahead of the close error, and errno's reason is given only when
        // close itself failed.
        return fail(ErrorKind::Io, workbookFailure(m_path, e, closed != LXW_NO_ERROR ? systemError : 0));
    }
    // Checked after the file is complete but before it replaces the target, so a cancel leaves the
    // target untouched.
    if (stillWanted && !stillWanted()) {
        m_staged->discard();
        return fail(ErrorKind::Cancelled, QStringLiteral("导出Excel已取消。"));
    }
    if (const Status committed = m_staged->commit(); !committed)
        return fail(ErrorKind::Io, committed.message());
    return {};
}

void XlsxWorkbook::discard()
{
    // Freeing without closing writes nothing to the staging file.
    if (m_book)
        lxw_workbook_free(m_book);
    m_book = nullptr;
    if (m_staged)
        m_staged->discard();
}

QString workbookFailure(const QString &path, int libraryError, int systemError)
{
    QString reason;
    // A system error comes first, and an allocation failure is shown as out of memory. Anything
    // else gets the general text about Excel's limits, and the library's own text always follows
    // as detail.
    if (systemError != 0)
        reason = systemErrorText(systemError);
    else if (libraryError == LXW_ERROR_MEMORY_MALLOC_FAILED)
        reason = systemErrorText(ENOMEM);
    else
        reason = QStringLiteral("表格的内容超出了Excel文件的限制，或者文件无法生成，请检查后再试。");
    return QStringLiteral("无法导出Excel文件“%1”：%2\n详细信息：%3")
        .arg(QDir::toNativeSeparators(path), reason,
            QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(libraryError))));
}

} // namespace jss::excel
