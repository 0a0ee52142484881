#pragma once

#include "platform/base/Expected.h"
#include "report/core/TaskProgress.h"

#include <QString>

#include <functional>

class QWidget;

namespace jss::report {

using BackgroundWork = std::function<Status(TaskProgress &)>;

// Runs `work` on a thread of its own while the window's thread waits in its event loop, so
// every window keeps painting. Work that outlasts a glance gets a progress bar titled by
// `label` under `parent`, modal to the whole program so that no command can close or change
// what the work reads, with "取消" asking the work to stop. The bar is gone before this returns:
// a question asked next is never covered by it. Gives the work's result (a failure of kind
// Cancelled when it stopped on request); an exception the work raises becomes its failure.
Status runInBackground(QWidget *parent, const QString &label, const BackgroundWork &work);

} // namespace jss::report
