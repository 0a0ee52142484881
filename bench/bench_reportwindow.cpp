// A 200,000-line project open in its window; the project is clicked in the structure tree and
// the print page fills the report tables, prepares the remembered report and shows its first
// page, as the user meets it. Measured per round: from the click until the first page is
// painted, the longest time the event loop did not turn from the click until the work it set
// off (the disk syncs with it) is done, and the peak resident memory against the memory of a
// process that only opened the project (the project file is written by another process, so
// the heap of generating it is not counted). Then the shown calculation report is saved as PDF
// and exported as a workbook through the window's own buttons, against the same pages drawn
// with a bare QPdfWriter loop and the same cells written with libxlsxwriter directly, in
// alternating rounds, with the longest stall of the event loop during each export.
#include "AlternatingRounds.h"
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/GuiThreadFills.h"
#include "platform/util/HeapArenas.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/reports/ReportPrintPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

using namespace jss;

namespace {

constexpr int kRounds = 5;
// Fewer rounds on request, for a profiler's run.
int clickRounds()
{
    const int asked = qEnvironmentVariableIntValue("JSS_BENCH_CLICK_ROUNDS");
    return asked > 0 ? asked : kRounds;
}
// An export of the 6,700-page report takes many seconds a side.
constexpr int kExportRounds = 3;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::pair<double, double> range(const std::vector<double> &v)
{
    if (v.empty())
        return { 0, 0 };
    return { *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()) };
}

// kB of a "VmRSS:" or "VmHWM:" line of /proc/self/status.
double statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toDouble();
    return 0;
}

// The peak resident set starts again from the present one.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

bool runScript(const QString &db, const QString &script)
{
    QFile sql(QStringLiteral(JSS_SOURCE_DIR "/data/sql/") + script);
    if (!sql.open(QIODevice::ReadOnly))
        return false;
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &h);
    const bool ok = sqlite3_exec(h, sql.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// The report folder as the program ships it: the plan, the working database's template and
// the report files.
void layOutReports(const QString &home)
{
    QDir dir(home);
    dir.mkpath(QStringLiteral("报表/报表文件"));
    dir.mkpath(QStringLiteral("工程文件/Temp"));
    if (!runScript(dir.filePath(QStringLiteral("报表/report.mdb")), QStringLiteral("report.sql"))
        || !runScript(dir.filePath(QStringLiteral("报表/系统.pl")), QStringLiteral("printplan.sql"))
        || !runScript(dir.filePath(QStringLiteral("报表/ReportData.rdt")), QStringLiteral("reportdata.sql")))
        std::abort();
    const QDir shipped(QStringLiteral(JSS_SOURCE_DIR "/data/report"));
    for (const QString &f : shipped.entryList({ QStringLiteral("*.rmf") }))
        QFile::copy(shipped.filePath(f), dir.filePath(QStringLiteral("报表/报表文件/") + f));
}

struct Round
{
    double firstPageMs = 0;
    double stallMs = 0;
    double peakVsOpen = 0;
    double peakMb = 0;
    int pages = 0;
    qint64 items = 0;
};

// Notes the first paint of the preview with a page in it; the clock is read once that paint is done.
class PagePaintWatch : public QObject
{
public:
    explicit PagePaintWatch(report::ReportPreview *preview)
        : m_preview(preview)
    {
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_preview->pageCount() > 0 && receiver->isWidgetType()
            && m_preview->isAncestorOf(static_cast<QWidget *>(receiver)))
            m_paintSeen = true;
        return false;
    }
    bool painted() const { return m_paintSeen; }

private:
    report::ReportPreview *m_preview;
    bool m_paintSeen = false;
};

QTreeWidgetItem *projectNode()
{
    return frmChild->tvGCStru->topLevelItem(0);
}

QTreeWidgetItem *firstDivisionNode()
{
    return projectNode()->child(0)->child(0);
}

void click(QTreeWidgetItem *node)
{
    QTreeWidget *tree = frmChild->tvGCStru;
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The longest time the event loop did not turn while it watches: a 1-ms timer notes every turn.
class StallWatch
{
public:
    StallWatch()
    {
        m_turns.setTimerType(Qt::PreciseTimer);
        m_turns.setInterval(1);
        QObject::connect(&m_turns, &QTimer::timeout, [this] { turn(); });
        m_clock.start();
        m_sinceTurn.start();
        m_turns.start();
    }
    double longestMs()
    {
        turn();
        return m_longest;
    }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    void turn()
    {
        const double gap = m_sinceTurn.nsecsElapsed() / 1e6;
        // JSS_BENCH_GAPS=1 tells where the long gaps fall.
        if (qEnvironmentVariableIsSet("JSS_BENCH_GAPS") && gap > 50)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", gap, elapsedMs());
        m_longest = std::max(m_longest, gap);
        m_sinceTurn.restart();
    }

    QTimer m_turns;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceTurn;
    double m_longest = 0;
};

// How long the watch goes on after the first page: the safe copy and the syncs the fill set
// off belong to the click.
constexpr int kTailMs = 1500;

// `openKb`: the resident set of a process that only opened the project.
Round clickProject(double openKb)
{
    // Away from the project first: a division shows the sheet.
    click(firstDivisionNode());
    settle();
    report::ReportPreview *preview = frmChild->ensurePrintPage()->RMPreview;
    settle();
    resetPeak();

    PagePaintWatch watch(preview);
    qApp->installEventFilter(&watch);
    StallWatch stalls;
    click(projectNode());
    while (!watch.painted() || ReportBusy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Round r;
    r.firstPageMs = stalls.elapsedMs();
    qApp->removeEventFilter(&watch);
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < kTailMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    r.stallMs = stalls.longestMs();
    r.peakVsOpen = statusKb("VmHWM:") / openKb;
    r.peakMb = statusKb("VmHWM:") / 1024;
    r.pages = preview->pageCount();
    if (const report::PreparedReport *shown = preview->report())
        for (const report::PreparedPage &page : shown->pages)
            r.items += static_cast<qint64>(page.items.size());
    return r;
}

// Waits, turning the event loop, until `path` exists: an export writes beside its target and
// renames the whole file over it last.
bool waitForFile(const QString &path)
{
    QElapsedTimer limit;
    limit.start();
    while (!QFile::exists(path)) {
        if (limit.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Processor seconds of the whole process, every thread: an export may run beside the event
// loop, and on a shared machine the time spent waiting for a processor is counted against
// neither side.
double processSeconds(const std::function<void()> &work)
{
    const auto now = [] {
        timespec t {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

// 保存PDF on the preview's tool bar, as the user clicks it; the file dialog answers `path`.
double saveShownPdf(const QString &path, double &stallMs)
{
    QFile::remove(path);
    report::ReportPreview *preview = frmChild->ensurePrintPage()->RMPreview;
    QAction *save = preview->findChild<QAction *>(QStringLiteral("acSavePdf"));
    QWidget *button = save ? preview->toolBar()->widgetForAction(save) : nullptr;
    if (!button)
        std::abort();
    ui::DialogService::instance().enqueuePath(path);
    StallWatch stalls;
    const double seconds = processSeconds([&] {
        QTest::mouseClick(button, Qt::LeftButton);
        if (!waitForFile(path))
            std::abort();
    });
    stallMs = stalls.longestMs();
    return seconds;
}

// 导出Excel on the print page, as the user clicks it; the file dialog answers `path`.
double exportShownWorkbook(const QString &path, double &stallMs)
{
    QFile::remove(path);
    ReportPrintPage *page = frmChild->ensurePrintPage();
    ui::DialogService::instance().enqueuePath(path);
    StallWatch stalls;
    const double seconds = processSeconds([&] {
        QTest::mouseClick(page->sbExportExcel, Qt::LeftButton);
        if (!waitForFile(path))
            std::abort();
    });
    stallMs = stalls.longestMs();
    ui::DialogService::instance().clearQueue();
    return seconds;
}

// The same pages drawn with a bare QPdfWriter loop: the cells' fonts, texts and frames, nothing
// else.
double barePdf(const report::PreparedReport &report, const QString &path)
{
    QFile::remove(path);
    return processSeconds([&] {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(report.pageWidth(), report.pageHeight()), QPageSize::Millimeter),
                QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        const double s = 1200 / 25.4;
        std::map<std::pair<int, int>, QFont> fonts;
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * s);
        for (size_t n = 0; n < report.pages.size(); ++n) {
            if (n > 0)
                writer.newPage();
            const report::PreparedPage &page = report.pages[n];
            for (const report::PageItem &item : page.items) {
                const report::ReportCell &cell = report.cellOf(item);
                const QRectF at = report.rectOf(item);
                const QRectF r(at.left() * s, at.top() * s, at.width() * s, at.height() * s);
                const QStringView text = page.text(item);
                if (!text.isEmpty()) {
                    auto font = fonts.find({ item.band, item.cell });
                    if (font == fonts.end())
                        font
                            = fonts.emplace(std::pair<int, int>(item.band, item.cell), report::cellFont(cell))
                                  .first;
                    p.setFont(font->second);
                    p.setPen(Qt::black);
                    QTextOption o(Qt::AlignVCenter
                        | (cell.hAlign == report::HAlign::Center       ? Qt::AlignHCenter
                                : cell.hAlign == report::HAlign::Right ? Qt::AlignRight
                                                                       : Qt::AlignLeft));
                    o.setWrapMode(
                        cell.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
                    p.drawText(r, QString::fromRawData(text.data(), text.size()), o);
                }
                if (cell.framed()) {
                    p.setPen(pen);
                    if (cell.frameLeft)
                        p.drawLine(r.topLeft(), r.bottomLeft());
                    if (cell.frameTop)
                        p.drawLine(r.topLeft(), r.topRight());
                    if (cell.frameRight)
                        p.drawLine(r.topRight(), r.bottomRight());
                    if (cell.frameBottom)
                        p.drawLine(r.bottomLeft(), r.bottomRight());
                }
            }
        }
        p.end();
    });
}

// One cell of the workbook as our export lays it out: its sheet, place, value and style.
struct SheetCell
{
    int sheet;
    int r1, c1, r2, c2;
    QByteArray text;
    double number;
    bool numeric;
    int style;
};

struct SheetLayout
{
    std::vector<std::vector<double>> columnWidths, rowHeights; // per sheet
    std::vector<SheetCell> cells;
    std::vector<const report::ReportCell *> styles; // the template cell of each style
};

std::vector<double> edgesOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double d : v)
        if (out.empty() || d - out.back() > 0.2)
            out.push_back(d);
    return out;
}

int edgeIndex(const std::vector<double> &edges, double d)
{
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), d - 0.2) - edges.begin());
}

// The cells the workbook export writes, laid out before the clock starts: the bare side only
// writes them.
SheetLayout layOutSheets(const report::PreparedReport &report)
{
    SheetLayout out;
    std::map<std::pair<int, int>, int> styleOf;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const report::PreparedPage &page = report.pages[p];
        std::vector<double> xs, ys;
        for (const report::PageItem &i : page.items) {
            const QRectF at = report.rectOf(i);
            xs.insert(xs.end(), { at.left(), at.right() });
            ys.insert(ys.end(), { at.top(), at.bottom() });
        }
        const std::vector<double> cols = edgesOf(std::move(xs)), rows = edgesOf(std::move(ys));
        std::vector<double> widths, heights;
        for (size_t c = 0; c + 1 < cols.size(); ++c)
            widths.push_back((cols[c + 1] - cols[c]) / 1.9);
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            heights.push_back((rows[r + 1] - rows[r]) / (25.4 / 72));
        out.columnWidths.push_back(std::move(widths));
        out.rowHeights.push_back(std::move(heights));
        for (const report::PageItem &i : page.items) {
            const report::ReportCell &cell = report.cellOf(i);
            const QStringView text = page.text(i);
            if (text.isEmpty() && !cell.framed())
                continue;
            const QRectF at = report.rectOf(i);
            SheetCell c;
            c.sheet = static_cast<int>(p);
            c.c1 = edgeIndex(cols, at.left());
            c.c2 = std::max(c.c1, edgeIndex(cols, at.right()) - 1);
            c.r1 = edgeIndex(rows, at.top());
            c.r2 = std::max(c.r1, edgeIndex(rows, at.bottom()) - 1);
            c.numeric = page.numeric(i);
            c.number = page.value(i);
            c.text = text.toUtf8();
            const auto key = std::make_pair(i.band * 65536 + i.cell, c.numeric ? 1 : 0);
            auto style = styleOf.find(key);
            if (style == styleOf.end()) {
                style = styleOf.emplace(key, static_cast<int>(out.styles.size())).first;
                out.styles.push_back(&cell);
            }
            c.style = style->second;
            out.cells.push_back(std::move(c));
        }
    }
    return out;
}

// The same cells written with libxlsxwriter directly: a sheet per page, its columns and rows
// sized, each cell written or merged with its format.
double bareWorkbook(const SheetLayout &layout, const QString &path)
{
    QFile::remove(path);
    return processSeconds([&] {
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        std::vector<lxw_format *> formats;
        for (const report::ReportCell *cell : layout.styles) {
            lxw_format *f = workbook_add_format(book);
            format_set_font_name(f, cell->fontFamily.toUtf8().constData());
            format_set_font_size(f, cell->fontSize);
            if (cell->bold)
                format_set_bold(f);
            format_set_align(f,
                cell->hAlign == report::HAlign::Center      ? LXW_ALIGN_CENTER
                    : cell->hAlign == report::HAlign::Right ? LXW_ALIGN_RIGHT
                                                            : LXW_ALIGN_LEFT);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (cell->wrap)
                format_set_text_wrap(f);
            if (cell->frameLeft)
                format_set_left(f, LXW_BORDER_THIN);
            if (cell->frameTop)
                format_set_top(f, LXW_BORDER_THIN);
            if (cell->frameRight)
                format_set_right(f, LXW_BORDER_THIN);
            if (cell->frameBottom)
                format_set_bottom(f, LXW_BORDER_THIN);
            if (!cell->format.isEmpty())
                format_set_num_format(f, cell->format.toUtf8().constData());
            formats.push_back(f);
        }
        std::vector<lxw_worksheet *> sheets;
        for (size_t p = 0; p < layout.columnWidths.size(); ++p) {
            lxw_worksheet *ws = workbook_add_worksheet(book, ("第" + std::to_string(p + 1) + "页").c_str());
            worksheet_set_paper(ws, 9);
            worksheet_set_margins(ws, 20 / 25.4, 15 / 25.4, 15 / 25.4, 15 / 25.4);
            worksheet_fit_to_pages(ws, 1, 0);
            for (size_t c = 0; c < layout.columnWidths[p].size(); ++c)
                worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                    layout.columnWidths[p][c], nullptr);
            for (size_t r = 0; r < layout.rowHeights[p].size(); ++r)
                worksheet_set_row(ws, static_cast<lxw_row_t>(r), layout.rowHeights[p][r], nullptr);
            sheets.push_back(ws);
        }
        for (const SheetCell &c : layout.cells) {
            lxw_worksheet *ws = sheets[static_cast<size_t>(c.sheet)];
            lxw_format *f = formats[static_cast<size_t>(c.style)];
            const auto r1 = static_cast<lxw_row_t>(c.r1), r2 = static_cast<lxw_row_t>(c.r2);
            const auto c1 = static_cast<lxw_col_t>(c.c1), c2 = static_cast<lxw_col_t>(c.c2);
            if (c.r2 > c.r1 || c.c2 > c.c1) {
                worksheet_merge_range(ws, r1, c1, r2, c2, c.numeric ? "" : c.text.constData(), f);
                if (c.numeric)
                    worksheet_write_number(ws, r1, c1, c.number, f);
            } else if (c.numeric) {
                worksheet_write_number(ws, r1, c1, c.number, f);
            } else {
                worksheet_write_string(ws, r1, c1, c.text.constData(), f);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            std::abort();
    });
}

struct Figures
{
    std::vector<double> firstPage, stall, memory, peakMb;
    int pages = 0;
    qint64 items = 0;
};

void printFigures(const char *what, const Figures &f)
{
    const auto line = [](const char *name, const std::vector<double> &v, const char *unit) {
        const auto [lo, hi] = range(v);
        std::printf("  %-34s median %.2f%s (%.2f .. %.2f)\n", name, median(v), unit, lo, hi);
    };
    std::printf("%s, %d pages, %lld cells placed, %zu rounds\n", what, f.pages,
        static_cast<long long>(f.items), f.firstPage.size());
    line("click to first page shown:", f.firstPage, " ms");
    line("longest stall of the event loop:", f.stall, " ms");
    line("peak memory / memory with the project open:", f.memory, "");
    line("peak memory:", f.peakMb, " MB");
}

// Writes the 200,000-line project to `path`, in a process of its own.
int generate(const QString &path)
{
    TQNNativeXML doc;
    doc.setRoot(bench::GenerateProject()); // 200,000 lines
    doc.setEncoding(QStringLiteral("gb2312"));
    doc.setLayout(xml::XmlLayout::Readable);
    doc.SaveToFile(path, true);
    return QFile::exists(path) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0) {
        QCoreApplication app(argc, argv);
        return generate(QString::fromLocal8Bit(argv[2]));
    }
    limitHeapArenas(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpFonts(); // as the program does: 宋体 is drawn with the installed CJK face
    ui::keepFillsOnTheGuiThread(); // as the program does
    benchmark::Initialize(&argc, argv);

    QTemporaryDir home;
    fs::setProgramFolder(home.path());
    layOutReports(home.path());
    TDM dm;
    DM = &dm;
    TSysConfig config(home.filePath(QStringLiteral("系统设置.ini")));
    SysConfig = &config;
    ui::DialogService::instance().setScripted(true);

    const QString file = home.filePath(QStringLiteral("工程文件/基准工程0001.qv"));
    // Another process writes the file: this one only opens it, as the program does.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), { QStringLiteral("--generate"), file })
        != 0)
        std::abort();
    TfrmMain frame;
    frame.resize(1280, 800);
    frame.show();
    frame.tmHintEveryDay->stop();
    frame.tmManageGCXM->stop();
    if (!frame.OpenGC(file, 1))
        std::abort();
    while (frmChild->pageRefreshHeld())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settle();
    const double openKb = statusKb("VmRSS:");

    const char *reports[] = { "工程量计算式(含计算式)", "工程量汇总表" };
    std::vector<Figures> figures(std::size(reports));
    benchmark::RegisterBenchmark("ClickProjectToFirstPage",
        [&](benchmark::State &state) {
            for (auto _ : state)
                for (int round = 0; round < clickRounds(); ++round)
                    for (size_t k = 0; k < std::size(reports); ++k) {
                        config.SetCurrentReport(QString::fromUtf8(reports[k]));
                        const Round r = clickProject(openKb);
                        figures[k].firstPage.push_back(r.firstPageMs);
                        figures[k].stall.push_back(r.stallMs);
                        figures[k].memory.push_back(r.peakVsOpen);
                        figures[k].peakMb.push_back(r.peakMb);
                        figures[k].pages = r.pages;
                        figures[k].items = r.items;
                    }
            state.counters["first_page_ms"] = median(figures[0].firstPage);
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    // The calculation report, shown, is saved and exported; the bare sides draw and write the
    // very pages on screen. Made when the first export round runs, after the clicks.
    std::shared_ptr<const report::PreparedReport> shown;
    SheetLayout layout;
    const QString out = home.filePath(QStringLiteral("导出"));
    const auto showCalculationReport = [&] {
        if (shown)
            return;
        config.SetCurrentReport(QString::fromUtf8(reports[0]));
        (void)clickProject(openKb);
        if (!frmChild->ensurePrintPage()->RMPreview->report())
            std::abort();
        // A copy: an export may prepare the report again and show the new pages.
        shown = std::make_shared<const report::PreparedReport>(
            *frmChild->ensurePrintPage()->RMPreview->report());
        layout = layOutSheets(*shown);
        QDir().mkpath(out);
    };
    std::vector<double> pdfStalls, workbookStalls;
    std::vector<bench::Comparison> exports {
        { "report_pdf_vs_bare_qpdfwriter", 1.5,
            [&] {
                showCalculationReport();
                double stall = 0;
                const double s = saveShownPdf(out + QStringLiteral("/ours.pdf"), stall);
                pdfStalls.push_back(stall);
                return s;
            },
            [&] {
                showCalculationReport();
                return barePdf(*shown, out + QStringLiteral("/bare.pdf"));
            } },
        { "report_workbook_vs_bare_libxlsxwriter", 1.5,
            [&] {
                showCalculationReport();
                double stall = 0;
                const double s = exportShownWorkbook(out + QStringLiteral("/ours.xlsx"), stall);
                workbookStalls.push_back(stall);
                return s;
            },
            [&] {
                showCalculationReport();
                return bareWorkbook(layout, out + QStringLiteral("/bare.xlsx"));
            } },
    };
    bench::RegisterAlternating(exports, kExportRounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("memory baseline, a process that only opened the project: %.0f MB\n", openKb / 1024);
    for (size_t k = 0; k < std::size(reports); ++k)
        printFigures(reports[k], figures[k]);
    if (shown)
        std::printf("%s exported, %zu pages, %zu workbook cells\n", reports[0], shown->pages.size(),
            layout.cells.size());
    bench::PrintSummary(exports);
    const auto stallLine = [](const char *name, const std::vector<double> &v) {
        const auto [lo, hi] = range(v);
        std::printf("  %-34s median %.1f ms (%.1f .. %.1f)\n", name, median(v), lo, hi);
    };
    stallLine("longest stall while saving the PDF:", pdfStalls);
    stallLine("longest stall while exporting:", workbookStalls);
    // The goals hold for the slower of the two reports.
    const auto worst = [&](std::vector<double> Figures::*which) {
        double w = 0;
        for (const Figures &f : figures)
            w = std::max(w, median(f.*which));
        return w;
    };
    jss::bench::Goal("report_first_page_200k_ms", worst(&Figures::firstPage), 3000, 1);
    jss::bench::Goal("report_longest_stall_ms", worst(&Figures::stall), 100, 1);
    jss::bench::Goal("report_peak_memory_vs_open", worst(&Figures::memory), 1.5);
    bench::PrintGoals(exports);
    jss::bench::Goal(
        "report_export_longest_stall_ms", std::max(median(pdfStalls), median(workbookStalls)), 100, 1);
    std::fflush(stdout);
    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    (void)frame.CloseAllChildren();
    SysConfig = nullptr;
    DM = nullptr;
    GCDocument.reset();
    return jss::bench::GoalsExitCode();
}
