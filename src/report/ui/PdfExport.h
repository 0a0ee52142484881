#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"
#include "report/core/TaskProgress.h"

#include <QString>

namespace jss::report {

// The prepared pages as a PDF at `path`. The pages are drawn into memory and their text layer
// mended (PdfTextLayer.h); only a complete file then replaces the target, through the safe
// replacement of every file the program writes, so a failed or stopped write leaves the old
// file as it was and nothing beside it. With `progress`, each page is a step and a request to
// stop ends the work with a failure of kind Cancelled. Safe on any thread.
Status exportPdf(const PreparedReport &report, const QString &path, TaskProgress *progress = nullptr);

} // namespace jss::report
