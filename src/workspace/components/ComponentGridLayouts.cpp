/*
 * Builds the column layouts of the component grids and registers them by grid name. The parameter
 * layout serves both parameter grids and the formula layout serves both formula grids. Each
 * registration takes its own freshly built copy.
 */
#include "workspace/components/ComponentGridLayouts.h"

#include "services/grid/DefaultGridLayouts.h"

namespace jss {

namespace {

// Each call returns a new list that maps captions to database fields; the value column reads
// cs_value but carries the ColID Value.
GridLayout parameterColumns()
{
    return {
        makeGridColumn(QStringLiteral("序号"), 36, QStringLiteral("ID"), QStringLiteral("ID"), 2, false),
        makeGridColumn(QStringLiteral("参数"), 50, QStringLiteral("csmc"), QStringLiteral("csmc"), 0, true),
        makeGridColumn(
            QStringLiteral("说明"), 96, QStringLiteral("Explain"), QStringLiteral("Explain"), 0, true),
        makeGridColumn(QStringLiteral("数值"), 64, QStringLiteral("cs_value"), QStringLiteral("Value"), 1,
            true, TGridColProp::Text, -1),
    };
}

GridLayout formulaColumns()
{
    return {
        makeGridColumn(QStringLiteral("序号"), 36, QStringLiteral("ID"), QStringLiteral("ID"), 2, false),
        makeGridColumn(QStringLiteral("名称"), 80, QStringLiteral("gsmc"), QStringLiteral("gsmc"), 0, true),
        makeGridColumn(QStringLiteral("公式"), 180, QStringLiteral("gs"), QStringLiteral("gs"), 0, true),
        makeGridColumn(QStringLiteral("计算式"), 200, QStringLiteral("generated_gs"),
            QStringLiteral("generated_gs"), 0, false),
        makeGridColumn(QStringLiteral("结果"), 80, QStringLiteral("result"), QStringLiteral("result"), 1,
            false, TGridColProp::Text, 3),
    };
}

} // namespace

void registerComponentGridLayouts()
{
    // The static initialiser runs the lambda once per process, thread-safe under C++11 rules, so
    // later calls skip all four registrations.
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgGJCS"), parameterColumns());
        registerDefaultGridLayout(QStringLiteral("asgWHGJCS"), parameterColumns());
        registerDefaultGridLayout(QStringLiteral("asgGJGS"), formulaColumns());
        registerDefaultGridLayout(QStringLiteral("asgWHGJGS"), formulaColumns());
        return true;
    }();
    (void)done;
}

} // namespace jss
