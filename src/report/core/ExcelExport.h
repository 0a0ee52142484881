#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"

namespace jss::report {

// The prepared pages as a workbook, one sheet per page: every placed cell becomes a cell (or
// a merged block) with its text or number, font, alignment and frame. Column and row edges
// are where the page's cells begin and end, so the grid of a framed table survives.
Status exportWorkbook(const PreparedReport &report, const QString &path);

} // namespace jss::report
