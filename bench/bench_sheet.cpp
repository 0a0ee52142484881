// A key typed into a line of a division with 2,000 bills x 2 quota items x 5 lines (26,000
// rows, all open): Enter commits the formula, the quota item is recalculated and the sheet
// rebuilt with the focus kept. Beside it the rebuild alone, against a bare QTreeView reset
// over a plain model holding the same rows and texts. The sides run round by round, their
// order swapped every other round; the last lines give the medians as goals.
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/QDSheet.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kBills = 2000;
constexpr int kRounds = 9;

struct Project
{
    jss::TQNNativeXML doc;
    jss::TDXGCItem *dx = nullptr;
    jss::TFBItem *division = nullptr;

    Project()
    {
        doc.clear();
        jss::xml::XmlNode *root = doc.root();
        root->setName(QStringLiteral("jsswj"));
        std::unique_ptr<jss::TQNXmlNode> node = jss::CreateNodeByName(QStringLiteral("dxgc"), &doc);
        dx = static_cast<jss::TDXGCItem *>(node.get());
        root->appendChild(std::move(node));
        jss::TDWGCItem *unit = dx->DWGCList()->Add();
        unit->SetMC(QStringLiteral("土建工程"));
        division = unit->GetFBList()->Add();
        division->SetMC(QStringLiteral("混凝土及钢筋混凝土工程"));
        for (int b = 0; b < kBills; ++b) {
            jss::TQDItem *qd = division->GetQDList()->Add();
            qd->SetBH(QStringLiteral("010501001%1").arg(b + 1, 3, 10, QLatin1Char('0')));
            qd->SetMC(QStringLiteral("矩形柱 C30商品混凝土"));
            qd->SetDW(QStringLiteral("m3"));
            qd->SetIsExpanded(true);
            for (int d = 0; d < 2; ++d) {
                jss::TDEItem *de = qd->GetDEList()->Add();
                de->SetBH(QStringLiteral("4-%1").arg(d + 1));
                de->SetMC(QStringLiteral("现浇混凝土 矩形柱"));
                de->SetDW(QStringLiteral("10m3"));
                de->SetDEK(QStringLiteral("房屋建筑与装饰工程定额"));
                de->SetIsExpanded(true);
                for (int g = 0; g < 5; ++g) {
                    jss::TGSItem *gs = de->GetGSList()->Add();
                    gs->SetMC(QStringLiteral("0.4×0.5×%1[%2轴]").arg(3.6 + g).arg(g + 1));
                }
            }
        }
        dx->CalculateAll();
    }
};

Project &project()
{
    static Project p;
    return p;
}

// The sheet of the project window on the division, shown, with a line in the middle focused.
struct Sheet
{
    jss::QDSheet sheet;
    jss::TGSItem *line = nullptr;

    Sheet()
    {
        sheet.resize(1000, 700);
        sheet.LoadLayout();
        sheet.onEdited = [this](jss::ui::TreeNodeId id) { jss::CommitQDCell(sheet, id); };
        sheet.show();
        sheet.ShowQDTree(project().division->GetQDList());
        jss::TQDItem *qd = project().division->GetQDList()->GetItem(kBills / 2);
        line = qd->GetDEList()->GetItem(1)->GetGSList()->GetItem(2);
        sheet.setFocusedNode(sheet.nodeOf(line));
        sheet.setFocusedColumn(sheet.columnById(QStringLiteral("MC")));
        QCoreApplication::processEvents();
    }
};

void BM_EnterToRebuild(benchmark::State &state)
{
    Sheet s;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.sheet.setFocus();
        s.sheet.edit(s.sheet.currentIndex());
        QWidget *editor = s.sheet.cellEditor();
        if (!editor) {
            state.SkipWithError("no editor");
            break;
        }
        // What the user typed before Enter.
        s.sheet.setEditorText(QStringLiteral("0.4×0.5×%1[3轴]").arg(++turn % 2 ? 5.6 : 5.8));
        s.sheet.setEditorModified(true);
        const int before = s.sheet.rebuildCount();
        state.ResumeTiming();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        while (s.sheet.rebuildCount() == before)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // layout and paint of the visible rows
    }
    if (s.sheet.itemOf(s.sheet.focusedNode()) != s.line)
        state.SkipWithError("focus lost");
    state.counters["rows"] = s.sheet.nodeCount();
}

// The whole rebuild: the last bill's expanded state flips (stored in the model, as a user's
// click does), so the rows differ and every row is made again.
void BM_SheetRebuild(benchmark::State &state)
{
    Sheet s;
    jss::TQDItem *last = project().division->GetQDList()->GetItem(kBills - 1);
    for (auto _ : state) {
        state.PauseTiming();
        last->SetIsExpanded(!last->IsExpanded());
        state.ResumeTiming();
        s.sheet.ShowQDTree(project().division->GetQDList());
        QCoreApplication::processEvents();
    }
    last->SetIsExpanded(true);
    if (s.sheet.itemOf(s.sheet.focusedNode()) != s.line)
        state.SkipWithError("focus lost");
}

// The rows' items unchanged (what an edit of a cell leaves): texts and colours renewed in place.
void BM_SheetRenew(benchmark::State &state)
{
    Sheet s;
    for (auto _ : state) {
        s.sheet.ShowQDTree(project().division->GetQDList());
        QCoreApplication::processEvents();
    }
    if (s.sheet.itemOf(s.sheet.focusedNode()) != s.line)
        state.SkipWithError("focus lost");
}

// The peer: a plain tree model over rows that already hold their texts.
class PlainModel : public QAbstractItemModel
{
public:
    struct Row
    {
        int parent;
        int number;
        std::vector<int> children;
        QString texts[7];
    };
    std::vector<Row> rows;
    std::vector<int> roots;
    std::vector<Row> source;
    std::vector<int> sourceRoots;

    void reset()
    {
        beginResetModel();
        rows = source;
        roots = sourceRoots;
        endResetModel();
    }
    int idOf(const QModelIndex &i) const { return i.isValid() ? int(i.internalId()) : -1; }
    QModelIndex indexOfId(int id, int column) const
    {
        return id < 0 ? QModelIndex() : createIndex(rows[size_t(id)].number, column, quintptr(id));
    }
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        const int p = idOf(parent);
        const std::vector<int> &list = p < 0 ? roots : rows[size_t(p)].children;
        if (row < 0 || row >= int(list.size()))
            return {};
        return createIndex(row, column, quintptr(list[size_t(row)]));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const int id = idOf(child);
        if (id < 0 || rows[size_t(id)].parent < 0)
            return {};
        const int p = rows[size_t(id)].parent;
        return createIndex(rows[size_t(p)].number, 0, quintptr(p));
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        const int p = idOf(parent);
        return int(p < 0 ? roots.size() : rows[size_t(p)].children.size());
    }
    int columnCount(const QModelIndex &) const override { return 7; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows[size_t(idOf(index))].texts[index.column()];
    }
};

void BM_PeerTreeViewReset(benchmark::State &state)
{
    Sheet s; // the same rows and texts, taken from the sheet
    PlainModel model;
    for (jss::ui::TreeNodeId id : s.sheet.nodesInOrder()) {
        PlainModel::Row row;
        const jss::ui::TreeNodeId parent = s.sheet.nodeParent(id);
        row.parent = parent;
        row.number = s.sheet.nodeIndex(id);
        for (int c = 0; c < 7 && c < s.sheet.columnCount(); ++c)
            row.texts[c] = s.sheet.cellText(id, c);
        if (parent < 0)
            model.sourceRoots.push_back(id);
        else
            model.source[size_t(parent)].children.push_back(id);
        if (size_t(id) >= model.source.size())
            model.source.resize(size_t(id) + 1);
        model.source[size_t(id)] = row;
    }
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.resize(1000, 700);
    view.show();
    const int focus = s.sheet.nodeOf(s.line);
    for (auto _ : state) {
        model.reset();
        view.expandAll();
        view.setCurrentIndex(model.indexOfId(focus, 3));
        QCoreApplication::processEvents();
    }
}

class RoundReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                ms[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> ms;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printSide(const char *label, const std::vector<double> &v)
{
    if (v.empty())
        return;
    std::printf("%-40s median %7.2f ms  range %7.2f - %7.2f  (%zu rounds)\n", label, median(v),
        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    project();
    const char *names[] = { "BM_SheetRebuild", "BM_PeerTreeViewReset", "BM_EnterToRebuild", "BM_SheetRenew" };
    void (*const functions[])(benchmark::State &)
        = { BM_SheetRebuild, BM_PeerTreeViewReset, BM_EnterToRebuild, BM_SheetRenew };
    for (int i = 0; i < 4; ++i)
        benchmark::RegisterBenchmark(names[i], functions[i])->Unit(benchmark::kMillisecond)->Iterations(5);
    RoundReporter reporter;
    const std::string filter = benchmark::GetBenchmarkFilter();
    const auto wanted = [&filter](const char *name) {
        return filter.empty() || filter == "." || filter == "all"
            || std::regex_search(name, std::regex(filter));
    };
    for (int round = 0; round < kRounds; ++round) {
        const bool swap = round % 2 == 1;
        const char *order[] = { names[swap ? 1 : 0], names[swap ? 0 : 1], names[2], names[3] };
        for (const char *name : order)
            if (wanted(name))
                benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + name + "(/|$)");
    }
    benchmark::Shutdown();
    const auto &ours = reporter.ms["BM_SheetRebuild"];
    const auto &peer = reporter.ms["BM_PeerTreeViewReset"];
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), peer.size()); ++i)
        if (peer[i] > 0)
            ratios.push_back(ours[i] / peer[i]);
    std::printf("\n26,000 rows, medians of the rounds:\n");
    printSide("Enter to the end of the rebuild", reporter.ms["BM_EnterToRebuild"]);
    printSide("sheet rebuild keeping focus (all rows)", ours);
    printSide("sheet renewal in place (same rows)", reporter.ms["BM_SheetRenew"]);
    printSide("peer: QTreeView reset over a plain model", peer);
    if (!ratios.empty())
        std::printf("ratio rebuild/peer: median %.2f, range %.2f - %.2f\n", median(ratios),
            *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("goal sheet_enter_to_rebuild_ms: %.1f (<= 50)\n", median(reporter.ms["BM_EnterToRebuild"]));
    std::printf("goal sheet_rebuild_vs_treeview_reset: %.2f (<= 2)\n", median(ratios));
    return 0;
}
