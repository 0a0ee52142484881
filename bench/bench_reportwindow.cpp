// A 200,000-line project open in its window; the project is clicked in the structure tree and
// the print page fills the report tables, prepares the remembered report and shows its first
// page, as the user meets it. Measured per round: from the click until the first page is
// painted, the longest time the event loop did not turn meanwhile (a 0-ms timer notes every
// turn), and the peak resident memory against the memory with the project open.
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/GuiThreadFills.h"
#include "platform/util/HeapArenas.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/reports/ReportPrintPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace jss;

namespace {

constexpr int kRounds = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::pair<double, double> range(const std::vector<double> &v)
{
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

// `openKb`: the resident set with the project open, before any report was made.
Round clickProject(double openKb)
{
    // Away from the project first: a division shows the sheet.
    click(firstDivisionNode());
    settle();
    report::ReportPreview *preview = frmChild->ensurePrintPage()->RMPreview;
    settle();
    resetPeak();

    QElapsedTimer clock;
    QElapsedTimer sinceTurn;
    double longest = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double gap = sinceTurn.nsecsElapsed() / 1e6;
        // JSS_BENCH_GAPS=1 tells where the long gaps fall.
        if (qEnvironmentVariableIsSet("JSS_BENCH_GAPS") && gap > 50)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", gap, clock.nsecsElapsed() / 1e6);
        longest = std::max(longest, gap);
        sinceTurn.restart();
    });
    PagePaintWatch watch(preview);
    qApp->installEventFilter(&watch);
    turns.start();
    clock.start();
    sinceTurn.start();
    click(projectNode());
    while (!watch.painted() || ReportBusy)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Round r;
    r.firstPageMs = clock.nsecsElapsed() / 1e6;
    longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
    turns.stop();
    qApp->removeEventFilter(&watch);
    r.stallMs = longest;
    r.peakVsOpen = statusKb("VmHWM:") / openKb;
    r.peakMb = statusKb("VmHWM:") / 1024;
    r.pages = preview->pageCount();
    if (const report::PreparedReport *shown = preview->report())
        for (const report::PreparedPage &page : shown->pages)
            r.items += static_cast<qint64>(page.items.size());
    return r;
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

} // namespace

int main(int argc, char **argv)
{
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
    {
        TQNNativeXML doc;
        doc.setRoot(bench::GenerateProject()); // 200,000 lines
        doc.setEncoding(QStringLiteral("gb2312"));
        doc.setLayout(xml::XmlLayout::Readable);
        doc.SaveToFile(file, true);
    }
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
                for (int round = 0; round < kRounds; ++round)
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("memory with the project open: %.0f MB\n", openKb / 1024);
    for (size_t k = 0; k < std::size(reports); ++k)
        printFigures(reports[k], figures[k]);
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
    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    (void)frame.CloseAllChildren();
    SysConfig = nullptr;
    DM = nullptr;
    GCDocument.reset();
    return jss::bench::GoalsExitCode();
}
