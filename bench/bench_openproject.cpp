// Opening a 20,000-line project into its window, from the file to the first paint of the
// structure tree (the end of the paint pass in which it is first painted) and on until the first
// division's sheet is filled, against the project document loading the same file alone. The two sides
// alternate round by round so that a slow moment of the shared machine hits both alike.
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/GuiThreadFills.h"
#include "platform/util/HeapArenas.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/TfrmChild.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace jss;

namespace {

constexpr int kRounds = 41;

// Notes when the paint pass in which the tree first paints is over: the window is on the screen
// then. Widgets are painted one after another in that pass; the first event after the tree's
// paint that is not another widget's paint comes once the pass is done.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *tree, const QElapsedTimer &clock)
        : m_tree(tree)
        , m_clock(clock)
    {
    }
    bool done() const { return paintedMs >= 0; }
    // The pass may be the last thing the event loop had to do.
    void stopIfPainted()
    {
        if (m_treePainted && paintedMs < 0)
            paintedMs = m_clock.nsecsElapsed() / 1e6;
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (paintedMs >= 0)
            return false;
        if (!m_treePainted)
            m_treePainted = receiver == m_tree && event->type() == QEvent::Paint;
        else if (event->type() != QEvent::Paint)
            paintedMs = m_clock.nsecsElapsed() / 1e6;
        return false;
    }
    double paintedMs = -1;

private:
    QWidget *m_tree;
    const QElapsedTimer &m_clock;
    bool m_treePainted = false;
};

// Closing a project is not part of opening one. glibc defers merging the freed blocks to the
// next large allocation; one is made here so that the merge is counted with the closing, not
// with whichever side happens to allocate next.
void settleFreedMemory()
{
    void *large = std::malloc(1 << 20);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

struct Sides
{
    std::vector<double> builtMs; // OpenGC returned: the window made and shown, not yet painted
    std::vector<double> openMs;
    std::vector<double> filledMs; // the first division's sheet filled too
    std::vector<double> loadMs;
    std::vector<double> ratio;
    std::vector<double> filledRatio;
};

Sides g_sides;

// Opens the project into its window: the milliseconds until the tree's first paint pass is
// over, until OpenGC returned, and until the window is idle with the first division's sheet
// filled and painted (what the user waits for before typing).
struct Opened
{
    double built;
    double open;
    double filled;
};

Opened openIntoWindow(TfrmMain &frame, const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    if (!frame.OpenGC(file, 1))
        std::abort();
    const double built = clock.nsecsElapsed() / 1e6;
    PaintWatch watch(frmChild->tvGCStru->viewport(), clock);
    qApp->installEventFilter(&watch);
    while (!watch.done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watch.stopIfPainted();
    }
    qApp->removeEventFilter(&watch);
    const double open = watch.paintedMs;
    while (frmChild->pageRefreshHeld())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const double filled = clock.nsecsElapsed() / 1e6;
    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    (void)frame.CloseAllChildren();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleFreedMemory();
    return { built, open, filled };
}

double loadAlone(const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    auto doc = std::make_unique<TQNNativeXML>();
    TDXGCItem *item = doc->LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    benchmark::DoNotOptimize(item);
    const double load = clock.nsecsElapsed() / 1e6;
    doc.reset();
    settleFreedMemory();
    return load;
}

void runRounds(TfrmMain &frame, const QString &file)
{
    for (int round = 0; round < kRounds; ++round) {
        // Which side goes first changes every round.
        Opened opened {};
        double load = 0;
        if (round % 2 == 0) {
            opened = openIntoWindow(frame, file);
            load = loadAlone(file);
        } else {
            load = loadAlone(file);
            opened = openIntoWindow(frame, file);
        }
        g_sides.builtMs.push_back(opened.built);
        g_sides.filledMs.push_back(opened.filled);
        g_sides.openMs.push_back(opened.open);
        g_sides.loadMs.push_back(load);
        g_sides.ratio.push_back(opened.open / load);
        g_sides.filledRatio.push_back(opened.filled / load);
    }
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
    QDir(home.path()).mkpath(QStringLiteral("工程文件/Temp"));
    ui::DialogService::instance().setScripted(true);
    bench::ProjectShape shape;
    shape.units = 1; // 20 divisions x 100 bills x 2 quota items x 5 lines: 20,000 lines
    const QString file = home.filePath(QStringLiteral("工程文件/基准工程0001.qv"));
    {
        TQNNativeXML doc;
        doc.setRoot(bench::GenerateProject(shape));
        doc.setEncoding(QStringLiteral("gb2312"));
        doc.setLayout(xml::XmlLayout::Readable);
        doc.SaveToFile(file, true);
    }
    TfrmMain frame;
    frame.resize(1280, 800);
    frame.show();
    frame.tmHintEveryDay->stop();
    frame.tmManageGCXM->stop();

    benchmark::RegisterBenchmark("OpenIntoWindowVsLoad",
        [&](benchmark::State &state) {
            for (auto _ : state)
                runRounds(frame, file);
            state.counters["open_ms"] = median(g_sides.openMs);
            state.counters["load_ms"] = median(g_sides.loadMs);
            state.counters["ratio"] = median(g_sides.ratio);
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto [rmin, rmax] = std::minmax_element(g_sides.ratio.begin(), g_sides.ratio.end());
    std::printf("%d rounds: open into window median %.1f ms, document load alone median %.1f ms, ratio range "
                "%.2f-%.2f\n",
        static_cast<int>(g_sides.ratio.size()), median(g_sides.openMs), median(g_sides.loadMs), *rmin, *rmax);
    const auto [fmin, fmax] = std::minmax_element(g_sides.filledRatio.begin(), g_sides.filledRatio.end());
    std::printf(
        "open until idle with the first division's sheet filled and painted: median %.1f ms, ratio to "
        "the load range %.2f-%.2f\n",
        median(g_sides.filledMs), *fmin, *fmax);
    std::printf(
        "best of %d rounds: open into window %.1f ms (window made and shown %.1f ms), document load alone "
        "%.1f ms, ratio %.2f\n",
        static_cast<int>(g_sides.ratio.size()), best(g_sides.openMs), best(g_sides.builtMs),
        best(g_sides.loadMs), best(g_sides.openMs) / best(g_sides.loadMs));
    jss::bench::Goal("open_project_vs_load", median(g_sides.ratio), 2);
    jss::bench::Goal("open_until_sheet_filled_vs_load", median(g_sides.filledRatio), 2.5);
    GCDocument.reset();
    return jss::bench::GoalsExitCode();
}
