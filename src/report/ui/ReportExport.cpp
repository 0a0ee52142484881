/*
 * Runs the three writes of prepared pages (PDF, workbook and printer) through runInBackground,
 * each behind the same check for a null report, and asks for export file names and reports saved
 * ones through the dialog service. Each write lambda captures the shared pointer by value, so the
 * task keeps the pages alive even if the caller drops its own reference. The printer is captured
 * by reference, so the task prints on the caller's own object.
 */
#include "report/ui/ReportExport.h"

#include "platform/ui/DialogService.h"
#include "report/core/ExcelExport.h"
#include "report/ui/BackgroundTask.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PdfExport.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace jss::report {

namespace {

// The failure each write returns for a null report, before any task or progress bar is started.
Status noPages()
{
    return fail(ErrorKind::Failed, QStringLiteral("没有准备好的报表。"));
}

} // namespace

Status savePdfFile(QWidget *parent, std::shared_ptr<const PreparedReport> report, const QString &path)
{
    if (!report)
        return noPages();
    return runInBackground(parent, QStringLiteral("正在保存PDF文件......"),
        [report = std::move(report), path](
            TaskProgress &progress) { return exportPdf(*report, path, &progress); });
}

Status saveWorkbookFile(QWidget *parent, std::shared_ptr<const PreparedReport> report, const QString &path)
{
    if (!report)
        return noPages();
    return runInBackground(parent, QStringLiteral("正在导出Excel文件......"),
        [report = std::move(report), path](
            TaskProgress &progress) { return exportWorkbook(*report, path, &progress); });
}

Status printPages(QWidget *parent, std::shared_ptr<const PreparedReport> report, QPrinter &printer)
{
    if (!report)
        return noPages();
    return runInBackground(parent, QStringLiteral("正在打印......"),
        [report = std::move(report), &printer](
            TaskProgress &progress) { return printReport(*report, printer, &progress); });
}

QString askExportFile(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
    const QString &extension)
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    // An empty or all-blank answer means the user cancelled, and the empty return tells the caller
    // to stop.
    QString file = dialogs.saveFileName(parent, caption, proposed, filter);
    if (file.trimmed().isEmpty())
        return {};
    // A name without a folder is taken where the dialog started.
    file = dialogs.startPath(file);
    // Example: "plan." loses its trailing dot and becomes "plan.pdf"; "plan.PDF" is kept as typed
    // because the check ignores case.
    if (!file.endsWith(extension, Qt::CaseInsensitive)) {
        // Trailing dots are chopped so that "a." becomes "a.pdf" and not "a..pdf".
        while (file.endsWith(QLatin1Char('.')))
            file.chop(1);
        file += extension;
        // The dialog asked about replacing the name typed, not this one.
        if (QFileInfo::exists(file)
            && dialogs.question(parent,
                   QStringLiteral("文件“%1”已经存在，是否替换它?").arg(QDir::toNativeSeparators(file)))
                != ui::DialogService::Answer::Yes)
            return {};
    }
    return file;
}

QString savedFileMessage(const QString &path)
{
    // The absolute path is shown with the platform's separators, so a relative path still reads as
    // a full location.
    return QStringLiteral("文件已经保存为“%1”。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace jss::report
