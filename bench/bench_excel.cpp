// Writing the project's bill sheets: our export (the model walked, texts made, each workbook
// written aside and put in place) against libxlsxwriter writing the same cells bare, from
// values prepared beforehand, straight to the final files.

#include "AlternatingRounds.h"
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/ChineseNumber.h"
#include "services/excel/ProjectWorkbooks.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace jss;

namespace {

// One cell as the bare side writes it: a text, a number or an empty framed cell.
struct Cell
{
    // Zero-based row and column, as libxlsxwriter takes them.
    int row, col;
    // writeBare dispatches on this: 's' writes text, 'n' writes number, 'b' writes a framed blank.
    char kind; // 's', 'n', 'b'
    std::string text;
    double number = 0;
};

struct Sheet
{
    // file is the final workbook path, and heading is the merged text of row 1.
    std::string file, heading;
    std::vector<Cell> cells;
};

// The cells of each unit project's sheet, made from the model outside the timing.
std::vector<Sheet> prepare(TDXGCItem *dx, const QString &folder)
{
    // One Sheet is made per unit project, in unit order.
    std::vector<Sheet> sheets;
    TDWGCList *units = dx->DWGCList();
    for (int u = 0; u < units->childCount(); ++u) {
        TDWGCItem *unit = units->GetItem(u);
        Sheet s;
        // Workbooks are named after the unit index: bare0.xlsx, bare1.xlsx, and so on.
        s.file = QDir(folder).filePath(QStringLiteral("bare%1.xlsx").arg(u)).toStdString();
        s.heading = (QStringLiteral("工程名称:") + dx->GCGKList()->GCMC() + QLatin1Char('(') + unit->MC()
            + QLatin1Char(')'))
                        .toStdString();
        // Rows 0 to 2 hold the title, heading and column names; line increments before writing, so
        // the first line lands on row 3.
        int row = 2;
        const auto line = [&](const QStringList &texts, const QString &level, double *quantity,
                              const QString &lib) {
            ++row;
            // All ten columns are written for every line, so each row is framed in full even where
            // it is empty.
            for (int c = 0; c < 10; ++c) {
                // Columns past the given texts take the level in column 5 and the library in
                // column 6. A bill passes four texts, so columns 0 to 3 come from them, 4 is its
                // quantity, 5 is "清单", and 6 to 9 are blank.
                const QString t = c < texts.size() ? texts[c] : c == 5 ? level : c == 6 ? lib : QString();
                // Division lines pass no quantity, so their column 4 becomes blank.
                if (c == 4 && quantity)
                    s.cells.push_back({ row, c, 'n', {}, *quantity });
                else if (t.isEmpty())
                    s.cells.push_back({ row, c, 'b', {}, 0 });
                else
                    s.cells.push_back({ row, c, 's', t.toStdString(), 0 });
            }
        };
        TFBList *fbs = unit->GetFBList();
        for (int f = 0; f < fbs->childCount(); ++f) {
            TFBItem *fb = fbs->GetItem(f);
            // A division at position 10 gives the code "L010": the 1-based position is simply
            // appended to "L0".
            line({ NumberToChinese(QString::number(f + 1)), QStringLiteral("L0%1").arg(f + 1), fb->MC() },
                QStringLiteral("专业"), nullptr, {});
            TQDList *qds = fb->GetQDList();
            for (int q = 0; q < qds->childCount(); ++q) {
                TQDItem *qd = qds->GetItem(q);
                // The quantity is copied to a local so its address can be passed; line reads it
                // before returning.
                double sl = qd->SL();
                line({ QString::number(q + 1), qd->BH(), qd->MC(), qd->DW() }, QStringLiteral("清单"), &sl,
                    {});
                TDEList *des = qd->GetDEList();
                for (int d = 0; d < des->childCount(); ++d) {
                    TDEItem *de = des->GetItem(d);
                    double desl = de->SL();
                    QString lib = de->DEK();
                    // The library name loses every bracket before it is written.
                    lib.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
                    // Quota lines are numbered "(1)", "(2)" and so on within their bill.
                    line({ QStringLiteral("(%1)").arg(d + 1), de->BH(), de->MC(), de->DW() },
                        QStringLiteral("定额"), &desl, lib);
                }
            }
        }
        sheets.push_back(std::move(s));
    }
    return sheets;
}

lxw_format *makeFormat(lxw_workbook *wb, double size, bool bold, bool centre, bool box)
{
    // Each call adds a new format to the workbook; the four formats here differ in size, weight,
    // centring and border.
    lxw_format *f = workbook_add_format(wb);
    format_set_font_name(f, "宋体");
    format_set_font_size(f, size);
    if (bold)
        format_set_bold(f);
    if (centre)
        format_set_align(f, LXW_ALIGN_CENTER);
    // Every format aligns to the bottom and wraps text; box adds thin borders on all four sides.
    format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
    format_set_text_wrap(f);
    if (box) {
        format_set_left(f, LXW_BORDER_THIN);
        format_set_right(f, LXW_BORDER_THIN);
        format_set_top(f, LXW_BORDER_THIN);
        format_set_bottom(f, LXW_BORDER_THIN);
    }
    return f;
}

void writeBare(const std::vector<Sheet> &sheets)
{
    static const char *const headings[]
        = { "序号", "项目编码", "项目名称", "计量单位", "工程数量", "层次", "库名", "单价", "合价", "主要" };
    // A width of 0 hides that column, so columns 5 and 6 (level and library) are hidden.
    static const double widths[] = { 5, 10, 35, 4, 8, 0, 0, 8, 8, 8 };
    for (const Sheet &s : sheets) {
        lxw_workbook *wb = workbook_new(s.file.c_str());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "分部分项工程量清单(带定额)");
        lxw_format *title = makeFormat(wb, 15, true, true, false);
        lxw_format *body = makeFormat(wb, 9, false, false, false);
        lxw_format *heading = makeFormat(wb, 9, false, true, true);
        lxw_format *cell = makeFormat(wb, 9, false, false, true);
        // The hidden option goes only to zero-width columns; the others get no options.
        lxw_row_col_options hidden {};
        hidden.hidden = 1;
        for (int c = 0; c < 10; ++c)
            worksheet_set_column_opt(
                ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr, widths[c] <= 0 ? &hidden : nullptr);
        // The title merges columns 0 to 6, and columns 7 to 9 of row 0 get blanks in the same
        // format; row 1 does the same with columns 0 to 2 merged.
        worksheet_merge_range(ws, 0, 0, 0, 6, "分部分项工程量清单(带定额)", title);
        for (int c = 7; c < 10; ++c)
            worksheet_write_blank(ws, 0, lxw_col_t(c), title);
        worksheet_merge_range(ws, 1, 0, 1, 2, s.heading.c_str(), body);
        for (int c = 3; c < 10; ++c)
            worksheet_write_blank(ws, 1, lxw_col_t(c), body);
        // Row 2 holds the column names, centred and boxed.
        for (int c = 0; c < 10; ++c)
            worksheet_write_string(ws, 2, lxw_col_t(c), headings[c], heading);
        for (const Cell &c : s.cells) {
            if (c.kind == 's')
                worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.c_str(), cell);
            else if (c.kind == 'n')
                worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.number, cell);
            else
                worksheet_write_blank(ws, lxw_row_t(c.row), lxw_col_t(c.col), cell);
        }
        // Closing writes the file and frees the workbook, so the disk write falls inside the
        // timing.
        workbook_close(wb);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    // 2 unit projects x 10 divisions x 100 bills x 2 quota items x 5 lines: 20,000 lines.
    const bench::ProjectShape shape { 2, 10, 100, 2, 5 };
    TQNNativeXML doc;
    doc.setRoot(bench::GenerateProject(shape));
    TDXGCItem *dx = doc.DXGCItem();
    dx->CalculateAll();
    // Used only in the summary line.
    const qint64 rows = ExportRowCount(dx);

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString bare = dir.filePath(QStringLiteral("bare"));
    // Each side writes into its own folder, so neither replaces the other's files.
    QDir().mkpath(ours);
    QDir().mkpath(bare);
    // The bare side's cells are made once, outside the timing, so its rounds time only
    // libxlsxwriter.
    const std::vector<Sheet> sheets = prepare(dx, bare);

    std::vector<bench::Comparison> comparisons {
        { "excel_workbook/bare", 1.5,
            [&] {
                return bench::SecondsOf([&] {
                    // The same two names every round: the second round on replaces the first.
                    if (!ExportExcel(dx, ours))
                        std::fprintf(stderr, "export failed\n");
                });
            },
            [&] { return bench::SecondsOf([&] { writeBare(sheets); }); }, {}, {} },
    };
    bench::RegisterAlternating(comparisons, 9);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "project of 20,000 lines: %lld sheet rows in %d workbooks; rounds alternate which side goes first\n",
        static_cast<long long>(rows), static_cast<int>(sheets.size()));
    bench::PrintSummary(comparisons);
    bench::PrintGoals(comparisons);
    return jss::bench::GoalsExitCode();
}
