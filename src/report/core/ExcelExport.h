#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"
#include "report/core/TaskProgress.h"

namespace jss::report {

// The prepared pages as a workbook, one sheet per page: every placed cell becomes a cell (or
// a merged block) with its text or number, font, alignment and frame. Column and row edges
// are where the page's cells begin and end, so the grid of a framed table survives.
// With `progress`, each page is told as a step and a request to stop leaves the target as it
// was (a failure of kind Cancelled).
Status exportWorkbook(const PreparedReport &report, const QString &path, TaskProgress *progress = nullptr);

} // namespace jss::report
