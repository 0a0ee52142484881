#pragma once

#include "report/core/ReportTemplate.h"

#include <functional>

namespace jss::report {

// Height in millimetres that `text` needs in `cell` when wrapped to the cell's width. The window
// part measures with real fonts; the core's estimate serves tests, benchmarks and workbooks.
using TextMeasure = std::function<double(const ReportCell &cell, const QString &text)>;

// Chinese characters one em wide, others half; lines 1.25 em apart; 1 mm padding.
double estimateTextHeight(const ReportCell &cell, const QString &text);

// Millimetres per point.
constexpr double mmPerPoint = 25.4 / 72.0;

} // namespace jss::report
