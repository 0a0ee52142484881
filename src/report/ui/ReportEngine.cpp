/*
 * Drives one loaded template through preparation, preview, printing, export and design. Replacing
 * the template by loading or by a saved design drops the prepared report, so printing and export
 * need prepareReport to run again. The file-scope state is shared by every engine: a print-to-file
 * stem that turns each printed copy into a numbered PDF, the running count of copies, the files
 * asked to be opened, and hooks that let a caller drive the designer and the progress dialog in
 * place of a user.
 */
#include "report/ui/ReportEngine.h"

#include "platform/ui/DesktopOpen.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/ProgressWindow.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportExport.h"
#include "report/ui/ReportPreview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>

namespace jss::report {

namespace {

QString g_printStem;
int g_printed = 0;
QStringList g_opened;
std::function<void(ReportDesigner &)> g_designerHook;
std::function<void(QProgressDialog &)> g_progressHook;

} // namespace

ReportEngine::ReportEngine(QObject *parent)
    : QObject(parent)
{
}

ReportEngine::~ReportEngine() = default;

void ReportEngine::setPrintToFileStem(const QString &stem)
{
    // Also resets the count and the opened list, so numbering restarts: stem out gives out-1.pdf,
    // out-2.pdf and so on. An empty stem sends printing to real printers again.
    g_printStem = stem;
    g_printed = 0;
    g_opened.clear();
}

void ReportEngine::setDesignerHook(std::function<void(ReportDesigner &)> hook)
{
    g_designerHook = std::move(hook);
}

void ReportEngine::setProgressHook(std::function<void(QProgressDialog &)> hook)
{
    g_progressHook = std::move(hook);
}

void ReportEngine::tellProgressHook(QProgressDialog &dialog)
{
    if (g_progressHook)
        g_progressHook(dialog);
}

int ReportEngine::printedCount()
{
    return g_printed;
}

QStringList ReportEngine::openedFiles()
{
    return g_opened;
}

Status ReportEngine::loadTemplate(const QString &path)
{
    Expected<ReportTemplate> tpl = loadTemplateFile(path);
    if (!tpl)
        return tpl.failure();
    m_template = std::move(*tpl);
    m_path = path;
    m_prepared.reset();
    return {};
}

Status ReportEngine::prepareReport(QWidget *parent)
{
    PrepareOptions options;
    options.variables = m_variables;
    options.dataSet = m_dataSets;
    options.measure = fontTextHeight;
    options.releaseRows = m_rowsReadOnce;
    std::unique_ptr<QProgressDialog> progress;
    // Captures locals by reference, so it must only run while this call lasts. The dialog is
    // created on the first call whose total is 2000 or more and stays hidden for its first 300 ms.
    options.progress = [&](int done, int total) {
        if (!progress && total >= 2000) {
            progress = std::make_unique<ui::ProgressWindow>(
                QStringLiteral("正在准备报表......"), QStringLiteral("取消"), 0, total, parent);
            progress->setObjectName(QStringLiteral("dlgReportProgress"));
            progress->setWindowTitle(QStringLiteral("提示"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(300);
        }
        if (progress) {
            progress->setValue(done);
            if (g_progressHook)
                g_progressHook(*progress);
            // Processing events lets the dialog paint and its cancel button be clicked; returning
            // false asks the preparation to stop.
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        }
        return true;
    };
    Expected<PreparedReport> r = report::prepareReport(m_template, options);
    // On failure any earlier prepared report is kept.
    if (!r)
        return r.failure();
    m_prepared = std::make_shared<const PreparedReport>(std::move(*r));
    return {};
}

void ReportEngine::showPreparedReport(ReportPreview *preview) const
{
    if (preview)
        preview->setReport(m_prepared);
}

Status ReportEngine::printPreparedReport(int copies, QWidget *parent)
{
    if (!m_prepared)
        return fail(ErrorKind::Failed, QStringLiteral("没有准备好的报表。"));
    // A count below 1 prints one copy. Each copy is a separate job, or a separate numbered PDF
    // when a stem is set, and the first failure stops the remaining copies.
    for (int c = 0; c < std::max(1, copies); ++c) {
        if (!g_printStem.isEmpty()) {
            if (Status s = savePdfFile(
                    parent, m_prepared, QStringLiteral("%1-%2.pdf").arg(g_printStem).arg(g_printed + 1));
                !s)
                return s;
            ++g_printed;
            continue;
        }
        QPrinter printer(QPrinter::HighResolution);
        setupPrinter(printer, *m_prepared);
        if (Status s = printPages(parent, m_prepared, printer); !s)
            return s;
        ++g_printed;
    }
    return {};
}

Status ReportEngine::printWithDialog(QWidget *parent)
{
    // Nothing prepared, no pages, or a rejected print dialog each return success without printing
    // anything.
    if (!m_prepared || m_prepared->pages.empty())
        return {};
    if (!g_printStem.isEmpty())
        return printPreparedReport(1, parent);
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer, *m_prepared);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    Status s = printPages(parent, m_prepared, printer);
    if (s)
        ++g_printed;
    return s;
}

Expected<QString> ReportEngine::exportExcel(
    const QString &path, bool showDialog, bool openAfter, QWidget *parent)
{
    if (!m_prepared)
        return fail(ErrorKind::Failed, QStringLiteral("没有准备好的报表。"));
    QString target = path;
    // An empty name from the file dialog means the user cancelled, reported as Cancelled with no
    // message; an empty path given without the dialog is Invalid.
    if (showDialog) {
        target = askExportFile(
            parent, QStringLiteral("导出Excel"), path, ui::filters::workbook(), QStringLiteral(".xlsx"));
        if (target.isEmpty())
            return fail(ErrorKind::Cancelled, QString());
    }
    if (target.isEmpty())
        return fail(ErrorKind::Invalid, QStringLiteral("没有导出的文件名。"));
    if (Status s = saveWorkbookFile(parent, m_prepared, target); !s)
        return s.failure();
    // The target is recorded even when the desktop open is skipped because a stem is set or the
    // dialog service is scripted.
    if (openAfter) {
        g_opened << target;
        if (g_printStem.isEmpty() && !ui::DialogService::instance().isScripted())
            ui::openOnDesktop(parent, QUrl::fromLocalFile(target));
    }
    return target;
}

Status ReportEngine::exportPdf(const QString &path, QWidget *parent) const
{
    return savePdfFile(parent, m_prepared, path);
}

bool ReportEngine::designReport(QWidget *parent)
{
    ReportDesigner designer(m_template, m_path, parent);
    designer.setDataSets(m_dataSets);
    designer.setVariables(m_variables);
    // A hook replaces the modal loop, so the caller decides what happens in the designer.
    if (g_designerHook)
        g_designerHook(designer);
    else
        designer.exec();
    // Takes the designer's current template whenever any save succeeded during the session, then
    // drops the prepared report so it must be prepared anew.
    if (!designer.saved())
        return false;
    m_template = designer.currentTemplate();
    m_prepared.reset();
    return true;
}

} // namespace jss::report
