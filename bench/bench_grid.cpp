// Opening a 10,000-row query and filling the string grid from it, against the same rows read
// straight from SQLite into a plain QTableView over a QStandardItemModel; and rebuilding the
// calculation sheet's tree list at 10,000 rows, which happens after every edit. The sides run
// alternately, one round after another, and the last lines give the medians as goals.
#include "Goals.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "platform/xml/XmlNode.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// kRows is the number of rows inserted into the table and built into the sheet; kRounds is how
// many times main runs each benchmark.
constexpr int kRows = 10000;
constexpr int kRounds = 9;
// The peer prepares the same statement text, so both sides read the rows in the same order.
const QString kSql = QStringLiteral("select * from Manage order by GC_ID");

// Members are built in declaration order and destroyed in reverse: dir exists before path is taken
// from it, and query is destroyed before the db it was opened on.
struct QueryFixture
{
    QTemporaryDir dir;
    QString path;
    jss::jet::Database db;
    std::unique_ptr<jss::jet::Query> query;

    QueryFixture()
    {
        path = dir.filePath(QStringLiteral("bench.mdb"));
        // An empty file is created at path before the database is opened on it.
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly);
        f.close();
        db.setDatabaseName(path);
        db.open();
        db.execute(
            QStringLiteral("create table Manage (GC_ID text, GC_NAME text, JSDW text, BZR text, SEL text, "
                           "AMOUNT double, GC_DATE text)"));
        // One transaction wraps all 10,000 inserts, committed once at the end.
        db.execute(QStringLiteral("begin"));
        // GC_ID is i padded to at least four digits, so 7 gives 0007, while 10000 has five digits
        // and as text sorts straight after 1000, not last. SEL is -1 for odd i and 0 for even i.
        // AMOUNT is i × 1.25, so 3 gives 3.75.
        for (int i = 1; i <= kRows; ++i)
            db.execute(QStringLiteral(
                "insert into Manage values ('%1', '某某住宅楼工程第%2号', '建设单位', '编制人', "
                "'%3', %4, '2024-05-01')")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(i % 2 ? QStringLiteral("-1") : QStringLiteral("0"))
                           .arg(i * 1.25));
        db.execute(QStringLiteral("commit"));
        query = std::make_unique<jss::jet::Query>(db);
        query->setSql(kSql);
        query->open();
    }
};

// One database for every round, so each side reads the same file from a warm cache.
QueryFixture &fixture()
{
    static QueryFixture f;
    return f;
}

// Registers a default layout of eight columns under the name asgBench, the first two both reading
// GC_ID, and gives the grid the same object name before LoadAdvGrid is called on it.
void setUpGrid(jss::ui::StringGrid &grid)
{
    using jss::makeGridColumn;
    jss::registerDefaultGridLayout(QStringLiteral("asgBench"),
        { makeGridColumn(QStringLiteral("序号"), 40, QStringLiteral("GC_ID"), QStringLiteral("xh")),
            makeGridColumn(QStringLiteral("编号"), 60, QStringLiteral("GC_ID"), QStringLiteral("GCBH")),
            makeGridColumn(
                QStringLiteral("工程名称"), 200, QStringLiteral("GC_NAME"), QStringLiteral("GCMC")),
            makeGridColumn(QStringLiteral("建设单位"), 100, QStringLiteral("JSDW"), QStringLiteral("JSDW")),
            makeGridColumn(QStringLiteral("编制人"), 80, QStringLiteral("BZR"), QStringLiteral("BZR")),
            makeGridColumn(QStringLiteral("选择"), 40, QStringLiteral("SEL"), QStringLiteral("Sel"), 2, true,
                jss::TGridColProp::CheckBox),
            makeGridColumn(QStringLiteral("金额"), 90, QStringLiteral("AMOUNT"), QStringLiteral("JE"), 1,
                false, jss::TGridColProp::Text, 2, true, true),
            makeGridColumn(QStringLiteral("日期"), 90, QStringLiteral("GC_DATE"), QStringLiteral("DATE")) });
    grid.setObjectName(QStringLiteral("asgBench"));
    grid.resize(900, 600);
    jss::LoadAdvGrid(jss::TGridProp(QStringLiteral("/nonexistent/system.xml")), grid);
    grid.show();
}

// What a window does to show a list: its own query opened on the database, the grid filled.
void BM_GridFillWithQuery(benchmark::State &state)
{
    jss::ui::StringGrid grid;
    setUpGrid(grid);
    for (auto _ : state) {
        // A fresh query on every iteration, so opening it falls inside the timing, as it does for
        // a window.
        jss::jet::Query query(fixture().db);
        query.setSql(kSql);
        query.open();
        jss::FillGridFromQuery(grid, query, true, true, 0);
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
    state.counters["rows"] = grid.rowCount() - 2;
}

// The split of the above: the query alone, then the fill from an open query.
void BM_OpenQuery(benchmark::State &state)
{
    for (auto _ : state) {
        jss::jet::Query query(fixture().db);
        query.setSql(kSql);
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
}

void BM_FillFromOpenQuery(benchmark::State &state)
{
    jss::ui::StringGrid grid;
    setUpGrid(grid);
    for (auto _ : state) {
        // The fixture's one open query serves every iteration, so only the fill is timed.
        jss::FillGridFromQuery(grid, *fixture().query, true, true, 0);
        QCoreApplication::processEvents();
    }
}

// The peer: the same statement on SQLite, each row appended to a QStandardItemModel shown
// by a QTableView, with the same columns: key, texts, a check box, an amount with two
// decimals and its total.
void BM_PeerTableViewFill(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    // A read-only connection on the fixture's file, reading the same rows as the query side.
    sqlite3_open_v2(fixture().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    for (auto _ : state) {
        // clear() also drops the header items, so the labels are set again on each iteration and
        // count in the time.
        model.clear();
        model.setHorizontalHeaderLabels({ QStringLiteral("编号"), QStringLiteral("工程名称"),
            QStringLiteral("建设单位"), QStringLiteral("编制人"), QStringLiteral("选择"),
            QStringLiteral("金额"), QStringLiteral("日期") });
        sqlite3_stmt *stmt = nullptr;
        // Prepared inside the loop, just as the query side opens its query each time.
        sqlite3_prepare_v2(db, "select * from Manage order by GC_ID", -1, &stmt, nullptr);
        double total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto text = [stmt](int c) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            };
            QList<QStandardItem *> row;
            row << new QStandardItem(text(0)) << new QStandardItem(text(1)) << new QStandardItem(text(2))
                << new QStandardItem(text(3));
            auto *check = new QStandardItem;
            check->setCheckable(true);
            // Checked for SEL -1, which the odd rows were given.
            check->setCheckState(text(4) == QLatin1String("-1") ? Qt::Checked : Qt::Unchecked);
            const double amount = sqlite3_column_double(stmt, 5);
            total += amount;
            // Fixed at two decimals: 3.75 shows as 3.75 and 12.5 as 12.50.
            row << check << new QStandardItem(QString::number(amount, 'f', 2)) << new QStandardItem(text(6));
            model.appendRow(row);
        }
        sqlite3_finalize(stmt);
        // A seven-cell totals row with the sum only under the amount column, so the model holds
        // the data rows plus one.
        QList<QStandardItem *> totals;
        for (int c = 0; c < 7; ++c)
            totals << new QStandardItem(c == 5 ? QString::number(total, 'f', 2) : QString());
        model.appendRow(totals);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = model.rowCount() - 1;
    sqlite3_close(db);
}

// 1,000 bills, each with 3 quota items, each with 2 lines: 10,000 rows.
struct SheetItems
{
    // Each item is a separate owned node whose address stands for one row across rebuilds.
    std::vector<std::unique_ptr<jss::xml::XmlNode>> items;
    SheetItems()
    {
        for (int i = 0; i < kRows; ++i)
            items.push_back(std::make_unique<jss::xml::XmlNode>(QStringLiteral("qd"), nullptr));
    }
};

// Items are handed out in a fixed order, with k running from 0, so every rebuild puts the same
// node in the same place and the old focused and top rows are found again by pointer. Each bill
// adds 1 + 3 × (1 + 2) = 10 nodes, so 1,000 bills use all 10,000 items.
void rebuildSheet(jss::ui::TreeList &list, const SheetItems &s)
{
    // What ShowQDTree does: remember the focused and top items, rebuild, restore both.
    const jss::xml::XmlNode *focused = list.nodeData(list.focusedNode());
    const jss::xml::XmlNode *top = list.nodeData(list.topNode());
    list.beginUpdate();
    list.clear();
    size_t k = 0;
    // These stay NoNode when the remembered node is never added, and top or focus is then left as
    // the rebuild leaves it.
    jss::ui::TreeNodeId newFocus = jss::ui::NoNode, newTop = jss::ui::NoNode;
    auto add = [&](jss::ui::TreeNodeId parent, int number) {
        jss::xml::XmlNode *item = s.items[k++].get();
        const jss::ui::TreeNodeId id = list.addNode(parent, item);
        list.setCellText(id, 0, QString::number(number));
        list.setCellText(id, 1, QStringLiteral("A%1").arg(number));
        list.setCellText(id, 2, QStringLiteral("010101001"));
        list.setCellText(id, 3, QStringLiteral("平整场地 人工挖土方 一二类土 深度2m以内"));
        list.setCellText(id, 4, QStringLiteral("m3"));
        list.setCellText(id, 5, QStringLiteral("123.456"));
        list.setCellText(id, 6, QStringLiteral("全国统一建筑工程基础定额"));
        if (item == top)
            newTop = id;
        if (item == focused)
            newFocus = id;
        return id;
    };
    for (int b = 0; b < 1000; ++b) {
        const auto bill = add(jss::ui::NoNode, b + 1);
        for (int d = 0; d < 3; ++d) {
            const auto quota = add(bill, d + 1);
            for (int g = 0; g < 2; ++g)
                add(quota, g + 1);
            // Of each bill's three quota items, the middle one (d = 1) is collapsed, which hides
            // its two lines.
            list.setNodeExpanded(quota, d != 1);
        }
        list.setNodeExpanded(bill, true);
    }
    // Top and focus are restored after endUpdate, on the finished tree.
    list.endUpdate();
    if (newTop != jss::ui::NoNode)
        list.setTopNode(newTop);
    if (newFocus != jss::ui::NoNode)
        list.setFocusedNode(newFocus);
}

void BM_RebuildTreeListKeepingFocus(benchmark::State &state)
{
    SheetItems items;
    jss::ui::TreeList list;
    list.resize(900, 600);
    // Seven columns, matching the cells 0 to 6 that rebuildSheet fills.
    const jss::ui::TreeListColumn::Kind kinds[] = { jss::ui::TreeListColumn::Kind::Text,
        jss::ui::TreeListColumn::Kind::Text, jss::ui::TreeListColumn::Kind::Text,
        jss::ui::TreeListColumn::Kind::Memo, jss::ui::TreeListColumn::Kind::PickList,
        jss::ui::TreeListColumn::Kind::Text, jss::ui::TreeListColumn::Kind::PickList };
    for (auto kind : kinds)
        list.addColumn(kind);
    list.show();
    // A first build outside the timing, so top and focus can be placed mid-sheet: on the nodes at
    // positions 5,000 and 5,010 in order.
    rebuildSheet(list, items);
    const auto order = list.nodesInOrder();
    list.setTopNode(order[5000]);
    list.setFocusedNode(order[5010]);
    const jss::xml::XmlNode *focused = list.nodeData(list.focusedNode());
    for (auto _ : state) {
        rebuildSheet(list, items);
        QCoreApplication::processEvents(); // layout and paint of the visible rows
    }
    // Every timed rebuild must bring the focus back to the same node. If it does not, the run is
    // marked as an error, and RoundReporter then leaves it out.
    if (list.nodeData(list.focusedNode()) != focused)
        state.SkipWithError("focus lost");
    state.counters["rows"] = list.nodeCount();
}

// Each benchmark's time per iteration in every round it ran.
class RoundReporter : public benchmark::ConsoleReporter
{
public:
    // main runs each benchmark alone, once per round, so each vector gains one entry for every
    // round that ran without error. The times are in milliseconds because main sets that unit.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
                ms[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
                cpuMs[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> ms; // wall clock, what the user waits
    std::map<std::string, std::vector<double>> cpuMs; // this thread's CPU, less of a busy machine
};

// Sorts a copy of the values. An odd count gives the middle value, {3, 1, 2} giving 2. An even
// count gives the mean of the two middle values, {4, 1, 3, 2} giving 2.5. An empty vector gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Prints nothing for a benchmark that recorded no round, such as one the filter left out.
void printSide(const char *label, const RoundReporter &reporter, const std::string &name)
{
    const auto wall = reporter.ms.find(name);
    const auto cpu = reporter.cpuMs.find(name);
    if (wall == reporter.ms.end() || cpu == reporter.cpuMs.end())
        return;
    const std::vector<double> &v = wall->second;
    std::printf("%-46s median %7.2f ms  range %7.2f - %7.2f  cpu median %7.2f ms  (%zu rounds)\n", label,
        median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
        median(cpu->second), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set, so the widgets can be shown without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The table is built and its 10,000 rows inserted before the first round, outside every
    // timing.
    fixture();
    // names and functions run in step; the first two entries are the sides whose ratios are
    // printed.
    const char *names[] = { "BM_GridFillWithQuery", "BM_PeerTableViewFill", "BM_OpenQuery",
        "BM_FillFromOpenQuery", "BM_RebuildTreeListKeepingFocus" };
    void (*const functions[])(benchmark::State &) = { BM_GridFillWithQuery, BM_PeerTableViewFill,
        BM_OpenQuery, BM_FillFromOpenQuery, BM_RebuildTreeListKeepingFocus };
    for (int i = 0; i < 5; ++i)
        benchmark::RegisterBenchmark(names[i], functions[i])->Unit(benchmark::kMillisecond);
    RoundReporter reporter;
    // --benchmark_filter still picks benchmarks (to profile one side, for instance).
    const std::string filter = benchmark::GetBenchmarkFilter();
    // An empty filter, "." or "all" selects everything; anything else is a regular expression
    // searched for in the name.
    const auto wanted = [&filter](const char *name) {
        return filter.empty() || filter == "." || filter == "all"
            || std::regex_search(name, std::regex(filter));
    };
    // Round by round, the two sides in turn (their order swapped every other round), so
    // that a slow patch of the machine falls on both.
    for (int round = 0; round < kRounds; ++round) {
        const bool swap = round % 2 == 1;
        // Even rounds run ours first and odd rounds run the peer first; the other three follow in
        // a fixed order.
        const char *order[] = { names[swap ? 1 : 0], names[swap ? 0 : 1], names[2], names[3], names[4] };
        for (const char *name : order)
            if (wanted(name))
                benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + name + "$");
    }
    benchmark::Shutdown();

    const auto &ours = reporter.ms["BM_GridFillWithQuery"];
    const auto &peer = reporter.ms["BM_PeerTableViewFill"];
    std::vector<double> ratios;
    // Pairs the i-th recorded time of each side, round 0 with round 0, and skips any peer time of
    // 0.
    for (size_t i = 0; i < std::min(ours.size(), peer.size()); ++i)
        if (peer[i] > 0)
            ratios.push_back(ours[i] / peer[i]);
    std::printf("\n10,000 rows, medians of the rounds:\n");
    printSide("query + string grid fill", reporter, "BM_GridFillWithQuery");
    printSide("  of it: query alone", reporter, "BM_OpenQuery");
    printSide("  of it: fill from the open query", reporter, "BM_FillFromOpenQuery");
    printSide("peer: sqlite3 + QStandardItemModel/QTableView", reporter, "BM_PeerTableViewFill");
    if (!ratios.empty())
        std::printf("ratio ours/peer: median %.2f, range %.2f - %.2f\n", median(ratios),
            *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    printSide("tree list rebuild keeping focus", reporter, "BM_RebuildTreeListKeepingFocus");
    jss::bench::Goal("grid_fill_with_query_ms", median(ours), 50, 1);
    jss::bench::Goal("treelist_rebuild_ms", median(reporter.ms["BM_RebuildTreeListKeepingFocus"]), 100, 1);
    return jss::bench::GoalsExitCode();
}
