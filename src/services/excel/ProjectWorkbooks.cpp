/*
 * Writes a project's units as xlsx bill sheets, one file per unit. In each sheet, divisions, their
 * bills and each bill's quotas become rows under a three-row heading. The project export counts
 * all rows first and passes a running done count into each unit export, so a single progress bar
 * spans every unit. The progress callback can stop the export: a false answer returns a Cancelled
 * failure before the workbook is closed.
 */
#include "services/excel/ProjectWorkbooks.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TQDItem.h"
#include "platform/excel/XlsxWorkbook.h"
#include "platform/util/ChineseNumber.h"
#include "services/store/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace jss {

namespace {

// These are columns A to J in this order; columnCount, the widths array and the headings array
// must all keep ten entries.
enum Column {
    colNo,
    colCode,
    colName,
    colUnit,
    colQuantity,
    colLevel,
    colLibrary,
    colPrice,
    colSum,
    colMain
};
constexpr int columnCount = 10;

// Rows between two progress reports: often enough for a smooth bar, rare enough to cost nothing.
constexpr qint64 progressStep = 256;

struct Styles
{
    // These are style ids from styleId: a 15-point bold centred title, a framed centred heading,
    // unframed 9-point body text and framed 9-point cells.
    int title, heading, body, cell;
};

Styles makeStyles(excel::XlsxWorkbook &book)
{
    // Each style derives from the one before it: cell is body with a frame, and heading is cell
    // centred.
    excel::CellStyle s;
    s.align = excel::Align::General;
    s.vAlign = excel::VAlign::Bottom;
    s.wrap = true;
    excel::CellStyle title = s;
    title.size = 15;
    title.bold = true;
    title.align = excel::Align::Center;
    excel::CellStyle body = s;
    body.size = 9;
    excel::CellStyle cell = body;
    cell.left = cell.top = cell.right = cell.bottom = true;
    excel::CellStyle heading = cell;
    heading.align = excel::Align::Center;
    return { book.styleId(title), book.styleId(heading), book.styleId(body), book.styleId(cell) };
}

// heading() must run before any row, because it sets m_row to 2 and every row first increments it,
// so the first data row is row 3.
class UnitWriter
{
public:
    UnitWriter(excel::XlsxWorkbook &book, const ExportProgress &progress, qint64 done, qint64 total)
        : m_book(book)
        , m_styles(makeStyles(book))
        , m_progress(progress)
        , m_done(done)
        , m_total(total)
    {
        m_sheet = book.addSheet(BillSheetName);
    }

    void heading(const QString &projectName, const QString &unitName)
    {
        // The widths follow the Column order. 层次 and 库名 get width 0 although their cells are still
        // written.
        static constexpr double widths[columnCount] = { 5, 10, 35, 4, 8, 0, 0, 8, 8, 8 };
        for (int c = 0; c < columnCount; ++c)
            m_book.setColumnWidth(m_sheet, c, widths[c]);
        // The title is merged over A:G and then over A:D; a merge inside a merged block leaves
        // the larger block.
        m_book.mergeText(m_sheet, 0, colNo, 0, colLibrary, BillSheetName, m_styles.title);
        // The title merge covers A:G, while H:J are written blank in the title style.
        for (int c = colPrice; c < columnCount; ++c)
            m_book.writeBlank(m_sheet, 0, c, m_styles.title);
        // The project line is merged over A:C, and D:J are written blank in the body style.
        m_book.mergeText(m_sheet, 1, colNo, 1, colName,
            QStringLiteral("工程名称:") + projectName + QLatin1Char('(') + unitName + QLatin1Char(')'),
            m_styles.body);
        for (int c = colUnit; c < columnCount; ++c)
            m_book.writeBlank(m_sheet, 1, c, m_styles.body);
        static const char *const headings[columnCount] = { "序号", "项目编码", "项目名称", "计量单位",
            "工程数量", "层次", "库名", "单价", "合价", "主要" };
        for (int c = 0; c < columnCount; ++c)
            m_book.writeText(m_sheet, 2, c, QString::fromUtf8(headings[c]), m_styles.heading);
        m_row = 2;
    }

    [[nodiscard]] bool division(TFBItem *fb, int position)
    {
        // For example, position 3 gives NumberToChinese("3") under 序号 and "L03" as the code; a
        // division has no quantity, so that cell is blank.
        const QString n = QString::number(position);
        row({ NumberToChinese(n), QStringLiteral("L0") + n, fb->MC() }, QStringLiteral("专业"), {});
        return step();
    }

    [[nodiscard]] bool bill(TQDItem *qd, int position)
    {
        row({ QString::number(position), qd->BH(), qd->MC(), qd->DW() }, QStringLiteral("清单"), qd->SL());
        return step();
    }

    [[nodiscard]] bool quota(TDEItem *de, int position)
    {
        // A library written as "(A)" goes in as "A". The position is bracketed, so quota 2 shows
        // "(2)". Quota positions restart at 1 under each bill, as bill positions do under each
        // division.
        QString library = de->DEK();
        library.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        row({ QLatin1Char('(') + QString::number(position) + QLatin1Char(')'), de->BH(), de->MC(), de->DW() },
            QStringLiteral("定额"), de->SL(), library);
        return step();
    }

private:
    // Codes and positions go in as texts whatever they look like: a code such as 010101001
    // must keep its leading zero.
    void row(const std::initializer_list<QString> &texts, const QString &level,
        std::optional<double> quantity, const QString &library = {})
    {
        // Every cell from A to J is written, so each row is fully framed. The given texts fill
        // from column A, and gaps up to 工程数量 are blank.
        ++m_row;
        int c = 0;
        for (const QString &t : texts)
            text(c++, t);
        for (; c < colQuantity; ++c)
            m_book.writeBlank(m_sheet, m_row, c, m_styles.cell);
        if (quantity)
            m_book.writeNumber(m_sheet, m_row, colQuantity, *quantity, m_styles.cell);
        else
            m_book.writeBlank(m_sheet, m_row, colQuantity, m_styles.cell);
        text(colLevel, level);
        text(colLibrary, library);
        for (c = colPrice; c < columnCount; ++c)
            m_book.writeBlank(m_sheet, m_row, c, m_styles.cell);
    }

    void text(int column, const QString &t)
    {
        // An empty text is written as a blank so that the cell keeps its frame.
        if (t.isEmpty())
            m_book.writeBlank(m_sheet, m_row, column, m_styles.cell);
        else
            m_book.writeText(m_sheet, m_row, column, t, m_styles.cell);
    }

    bool step()
    {
        // The callback is asked only when the running count reaches a multiple of 256, such as 256
        // or 512. Its false answer stops the export.
        ++m_done;
        if (!m_progress || m_done % progressStep != 0)
            return true;
        return m_progress(m_done, m_total);
    }

public:
    qint64 done() const { return m_done; }

private:
    excel::XlsxWorkbook &m_book;
    Styles m_styles;
    // This is held by reference, so the caller's callback must outlive the writer.
    const ExportProgress &m_progress;
    qint64 m_done;
    qint64 m_total;
    int m_sheet = 0;
    int m_row = 0;
};

Failure stopped()
{
    return { ErrorKind::Cancelled, QStringLiteral("导出Excel已取消。") };
}

} // namespace

QString SafeFileNamePart(const QString &name)
{
    // Control characters and \/:*?"<>| become "_", so "A/B" gives "A_B". A name that is empty or
    // made only of dots, such as "..", gives "_".
    QString safe = name.trimmed();
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    bool onlyDots = true;
    for (const QChar c : std::as_const(safe))
        onlyDots = onlyDots && c == QLatin1Char('.');
    return onlyDots ? QStringLiteral("_") : safe;
}

qint64 ExportRowCount(TDWGCItem *unit)
{
    // Each division counts 1 plus its bills plus their quotas, which is exactly the rows division,
    // bill and quota write; heading rows are not counted.
    qint64 n = 0;
    TFBList *divisions = unit->GetFBList();
    for (int f = 0; f < divisions->childCount(); ++f) {
        TQDList *bills = divisions->GetItem(f)->GetQDList();
        n += 1 + bills->childCount();
        for (int q = 0; q < bills->childCount(); ++q)
            n += bills->GetItem(q)->GetDEList()->childCount();
    }
    return n;
}

qint64 ExportRowCount(TDXGCItem *project)
{
    qint64 n = 0;
    TDWGCList *units = project->DWGCList();
    for (int u = 0; u < units->childCount(); ++u)
        n += ExportRowCount(units->GetItem(u));
    return n;
}

Status ExportExcel(
    TDWGCItem *unit, const QString &fileName, const ExportProgress &progress, qint64 done, qint64 total)
{
    Expected<std::unique_ptr<excel::XlsxWorkbook>> created = excel::XlsxWorkbook::create(fileName);
    if (!created)
        return created.failure();
    excel::XlsxWorkbook &book = **created;
    // With no total given, a single-unit export uses done plus its own row count.
    UnitWriter writer(book, progress, done, total > 0 ? total : done + ExportRowCount(unit));
    TDXGCItem *project = unit->GetDXGCItem();
    // A unit without a project gets an empty project name.
    writer.heading(project ? project->GCGKList()->GCMC() : QString(), unit->MC());
    TFBList *divisions = unit->GetFBList();
    for (int f = 0; f < divisions->childCount(); ++f) {
        TFBItem *fb = divisions->GetItem(f);
        if (!writer.division(fb, f + 1))
            return stopped();
        TQDList *bills = fb->GetQDList();
        for (int q = 0; q < bills->childCount(); ++q) {
            TQDItem *qd = bills->GetItem(q);
            if (!writer.bill(qd, q + 1))
                return stopped();
            TDEList *quotas = qd->GetDEList();
            for (int d = 0; d < quotas->childCount(); ++d)
                if (!writer.quota(quotas->GetItem(d), d + 1))
                    return stopped();
        }
    }
    // The last word before the file is put in place: a stop here still leaves nothing.
    if (progress && !progress(writer.done(), total > 0 ? total : writer.done()))
        return stopped();
    return book.close();
}

Expected<QStringList> ExportExcel(TDXGCItem *project, const QString &folder, const ExportProgress &progress)
{
    // The project's files go into a subfolder of `folder` named by the cleaned project name.
    const QString target = QDir(folder).filePath(SafeFileNamePart(project->GCInfo().GCMC()));
    if (!ForceDirs(target))
        return fail(ErrorKind::Io, QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(target)));
    // The total is counted once for every unit. done then grows by each unit's row count, so
    // progress continues across files.
    const qint64 total = ExportRowCount(project);
    qint64 done = 0;
    QStringList written;
    TDWGCList *units = project->DWGCList();
    for (int u = 0; u < units->childCount(); ++u) {
        TDWGCItem *unit = units->GetItem(u);
        const QString name = SafeFileNamePart(unit->MC());
        QString file = QDir(target).filePath(name + QStringLiteral(".xlsx"));
        // A name already taken, even by a file from an earlier run, gets the unit's 1-based
        // position appended: "基础.xlsx" becomes "基础2.xlsx" for the second unit. The numbered name
        // is not checked again.
        if (QFileInfo::exists(file))
            file = QDir(target).filePath(name + QString::number(u + 1) + QStringLiteral(".xlsx"));
        // The first failure ends the export. Files already written for earlier units stay on disk,
        // and their list is not returned.
        if (Status s = ExportExcel(unit, file, progress, done, total); !s)
            return s.failure();
        done += ExportRowCount(unit);
        written << file;
    }
    // These are the written paths, in unit order.
    return written;
}

} // namespace jss
