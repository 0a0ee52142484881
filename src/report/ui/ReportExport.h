#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

// Prepared pages written from a window, the same way by every export and print command: the
// work runs off the window's thread under a progress bar that can stop it (BackgroundTask.h)
// and holds its own reference to the pages, so nothing done to the report meanwhile reaches
// what it writes. A stopped or failed write leaves the target as it was.
namespace jss::report {

Status savePdfFile(QWidget *parent, std::shared_ptr<const PreparedReport> report, const QString &path);
Status saveWorkbookFile(QWidget *parent, std::shared_ptr<const PreparedReport> report, const QString &path);
Status printPages(QWidget *parent, std::shared_ptr<const PreparedReport> report, QPrinter &printer);

// The file an export goes to, asked through the dialog service with `proposed` offered (a
// bare name is offered beside the open project). The answer always ends in `extension`
// (".pdf"): a name typed without it gets it, and when that names a file that exists already
// the user confirms replacing it. Empty when the user cancels.
QString askExportFile(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
    const QString &extension);

// What the user reads once a file was written: where it went.
QString savedFileMessage(const QString &path);

} // namespace jss::report
