// Filling the string grid from a query and rebuilding the calculation sheet's tree list,
// both at 10,000 rows: the sheet is rebuilt after every edit, so its rebuild must stay
// well below what a user notices.
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "platform/xml/XmlNode.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

struct QueryFixture
{
    QTemporaryDir dir;
    jss::jet::Database db;
    std::unique_ptr<jss::jet::Query> query;

    QueryFixture()
    {
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly);
        f.close();
        db.setDatabaseName(path);
        db.open();
        db.execute(
            QStringLiteral("create table Manage (GC_ID text, GC_NAME text, JSDW text, BZR text, SEL text, "
                           "AMOUNT double, GC_DATE text)"));
        db.execute(QStringLiteral("begin"));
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
        query->setSql(QStringLiteral("select * from Manage order by GC_ID"));
        query->open();
    }
};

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

void BM_FillStringGridFromQuery(benchmark::State &state)
{
    QueryFixture fixture;
    jss::ui::StringGrid grid;
    setUpGrid(grid);
    for (auto _ : state) {
        jss::FillGridFromQuery(grid, *fixture.query, true, true, 0);
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
    state.counters["rows"] = grid.rowCount() - 2;
}
BENCHMARK(BM_FillStringGridFromQuery)->Unit(benchmark::kMillisecond);

void BM_OpenQuery(benchmark::State &state)
{
    QueryFixture fixture;
    for (auto _ : state) {
        fixture.query->close();
        fixture.query->open();
    }
}
BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMillisecond);

// 1,000 bills, each with 3 quota items, each with 2 lines: 10,000 rows.
struct SheetItems
{
    std::vector<std::unique_ptr<jss::xml::XmlNode>> items;
    SheetItems()
    {
        for (int i = 0; i < kRows; ++i)
            items.push_back(std::make_unique<jss::xml::XmlNode>(QStringLiteral("qd"), nullptr));
    }
};

void rebuildSheet(jss::ui::TreeList &list, const SheetItems &s)
{
    // What ShowQDTree does: remember the focused and top items, rebuild, restore both.
    const jss::xml::XmlNode *focused = list.nodeData(list.focusedNode());
    const jss::xml::XmlNode *top = list.nodeData(list.topNode());
    list.beginUpdate();
    list.clear();
    size_t k = 0;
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
            list.setNodeExpanded(quota, d != 1);
        }
        list.setNodeExpanded(bill, true);
    }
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
    const jss::ui::TreeListColumn::Kind kinds[] = { jss::ui::TreeListColumn::Kind::Text,
        jss::ui::TreeListColumn::Kind::Text, jss::ui::TreeListColumn::Kind::Text,
        jss::ui::TreeListColumn::Kind::Memo, jss::ui::TreeListColumn::Kind::PickList,
        jss::ui::TreeListColumn::Kind::Text, jss::ui::TreeListColumn::Kind::PickList };
    for (auto kind : kinds)
        list.addColumn(kind);
    list.show();
    rebuildSheet(list, items);
    const auto order = list.nodesInOrder();
    list.setTopNode(order[5000]);
    list.setFocusedNode(order[5010]);
    const jss::xml::XmlNode *focused = list.nodeData(list.focusedNode());
    for (auto _ : state) {
        rebuildSheet(list, items);
        QCoreApplication::processEvents(); // layout and paint of the visible rows
    }
    if (list.nodeData(list.focusedNode()) != focused)
        state.SkipWithError("focus lost");
    state.counters["rows"] = list.nodeCount();
}
BENCHMARK(BM_RebuildTreeListKeepingFocus)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
