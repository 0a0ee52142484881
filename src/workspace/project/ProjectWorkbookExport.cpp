/*
 * Asks for a target folder, runs ExportExcel under a modal progress window whose cancel button
 * stops it, reports any failure except a cancellation, and returns the written files or the error.
 */
#include "workspace/project/ProjectWorkbookExport.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ProgressWindow.h"
#include "services/excel/ProjectWorkbooks.h"
#include "services/store/Folders.h"

#include <QApplication>
#include <QFileInfo>

namespace jss {

Expected<QStringList> acExportExcelHYMakeExecute(QWidget *parent, TDXGCItem *project)
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    if (!project)
        return fail(ErrorKind::NotFound, QStringLiteral("没有打开的工程。"));
    const QString excel = fs::resolve(GetAppPath(), QStringLiteral("Excel"));
    // The program's Excel subfolder is offered as the start folder only when it exists.
    const QString folder = dialogs.folder(
        parent, QStringLiteral("请选择导出的目录:   "), QFileInfo(excel).isDir() ? excel : QString());
    if (folder.isEmpty())
        return fail(ErrorKind::Cancelled, QStringLiteral("导出Excel已取消。"));

    ui::ProgressWindow progress(QStringLiteral("正在导出Excel..."), QStringLiteral("取消"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("ExcelExportProgress"));
    progress.setWindowTitle(QStringLiteral("导出Excel"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    const Expected<QStringList> written = ExportExcel(project, folder, [&](qint64 done, qint64 all) {
        // Per mille, so a project of more rows than an int holds still moves the bar.
        progress.setValue(all > 0 ? static_cast<int>(qMin<qint64>(1000, done * 1000 / all)) : 0);
        return !progress.wasCanceled();
    });
    progress.close();
    // Both an aborted folder choice and a cancelled export reach the caller without a message.
    if (!written && written.kind() != ErrorKind::Cancelled)
        dialogs.information(parent, written.message());
    return written;
}

} // namespace jss
