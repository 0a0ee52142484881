#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

namespace jss {

namespace jet {
class Query;
}
class TDXGCItem;
class TDWGCItem;
class TFBItem;

// The rows the reports read, appended to an open dataset over the working database's tables:
// `NoJSS` and `JSS` (the calculation sheet without and with its lines) and `Total` (one row per
// bill item). Rows go in document order; numbers are positions among siblings plus one. These
// only append: a missing column or a closed dataset raises the database layer's error. The
// rows go straight to the dataset's table through statements prepared once per fill (a large
// project writes hundreds of thousands of rows); the dataset shows them once it is reopened.
void FillJSSReport(TDXGCItem *project, jet::Query &dataset, bool withLines);
void FillJSSReport(TDWGCItem *unit, jet::Query &dataset, bool withLines, bool ownRow);
void FillJSSReport(TFBItem *division, jet::Query &dataset, const QString &unitName, bool ownRow,
    bool withLines, int unitNumber);

// `Total` rows also carry the unit project's number in `单位工程id`, so a project-wide summary
// can be ordered by unit project before division: divisions of different unit projects share
// division numbers and would interleave otherwise. A project-wide summary also names each
// row's unit project in `单位工程名称`, which heads its rows; below the project the column
// stays empty, as one unit project needs no heading.
void FillTotalReport(TDXGCItem *project, jet::Query &dataset);
void FillTotalReport(TDWGCItem *unit, jet::Query &dataset);
void FillTotalReport(TFBItem *division, jet::Query &dataset);

// What the report flow asks for: the level selected in the structure tree and the table.
enum class ReportTable { NoJSS, JSS, Total };
struct ReportScope
{
    TDXGCItem *project = nullptr; // level 0
    TDWGCItem *unit = nullptr; // level 1
    TFBItem *division = nullptr; // level 2
    int level = 0;
};

// Told of the rows written so far, every few thousand rows; returning false stops the fill.
using FillProgress = std::function<bool(qint64 rows)>;

// Fills one table for the scope inside one transaction of the dataset's database: either
// every row is there or none is. A fill stopped through `progress` takes its rows back and
// fails as cancelled.
Status FillReportTable(
    ReportTable table, const ReportScope &scope, jet::Query &dataset, const FillProgress &progress = {});

} // namespace jss
