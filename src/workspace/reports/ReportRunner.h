#pragma once

#include "platform/base/Expected.h"

#include <QObject>
#include <QString>

#include <QByteArray>

#include <memory>
#include <optional>

class QWidget;

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TFBItem;

namespace report {
class ReportEngine;
class ReportPreview;
struct PreparedReport;
} // namespace report

// The report flow both report pages share: the working database re-created from its template,
// the overview as report variables, and one report of the plan run for the level selected in
// the structure tree (preview, print, Excel, design or restore). Reads the program-wide data
// module and settings.
class ReportRunner : public QObject
{
    Q_OBJECT
public:
    enum Action { Preview = 0, Print = 1, ExportExcel = 2, Design = 3, Restore = 4 };

    explicit ReportRunner(QWidget *window);
    ~ReportRunner() override;

    // The open project (the `dxgc` item of the program-wide document) and the structure
    // tree's selection: level 0 the project, 1 `unit`, 2 `division`.
    void setProject(TDXGCItem *project);
    void setSelection(int level, TDWGCItem *unit, TFBItem *division);
    TDXGCItem *project() const { return m_project; }
    int level() const { return m_level; }

    report::ReportEngine *engine() const { return m_engine; }
    void setPreview(report::ReportPreview *preview) { m_preview = preview; }
    report::ReportPreview *preview() const { return m_preview; }

    // "ReportData.mdb" replaced by a fresh copy of "ReportData.rdt" and attached again.
    Status ResetReportData();
    // Raises the database's error when the working database is not attached.
    void ReopenReportDataSets();
    void SetReportVariables();
    // The three steps every report page runs when it comes up, each failure swallowed: a page
    // refresh must never stop the window.
    void refreshReportData();

    // Runs one report and tells the user what went wrong in a message box.
    void RunReport(int action, int reportId);
    // The same without the message: the batch runs list their failures together.
    Status runReport(int action, int reportId);
    Status PrepareReportData(int dataSetType);
    Status DoReportAction(int action, const QString &path);
    // <app>/Excel/<project name>/<name>.xlsx, its folders made; fails when the project name
    // cannot be a folder name or a folder cannot be made.
    Expected<QString> ExcelExportFileName(const QString &name) const;

    // The workbook the last successful export wrote.
    const QString &lastExportFile() const { return m_lastExport; }
    // "文件已经导出,存放于" and the folder of `file`.
    static QString exportedMessage(const QString &file);
    // What the user can do about a template that does not read: another report, or the
    // shipped copy of this one from the backup folder when there is one.
    static QString damagedTemplateRemedy(const QString &path);
    // The workbook's base name: the template's, and below the project the part it shows.
    QString exportBaseName(const QString &templatePath) const;
    // No prepared report, and nothing in the preview.
    void clearReport();
    // No prepared report and no rows read for one: what a report took is freed until the
    // next refresh makes it again.
    void releaseReport();
    // Why the working database could not be made at the last refresh; empty when it was.
    const QString &dataFailure() const { return m_dataFailure; }

private:
    // What the pages the engine holds were prepared from. The working tables change only at a
    // refresh, which lets the pages go, so while the pages, the report and its template file
    // are the same, preparing them again would give the same pages.
    struct PreparedFrom
    {
        std::weak_ptr<const report::PreparedReport> pages;
        int reportId = 0;
        int dataSetType = 0;
        QString path;
        QByteArray templateFile;
        int level = 0;
        TDWGCItem *unit = nullptr;
        TFBItem *division = nullptr;
    };
    bool preparedPagesCurrent(int reportId, int dataSetType, const QString &path) const;
    // The workbook of the prepared pages, its file asked for unless in a batch.
    Status exportPrepared(const QString &path);

    // The prepared report, let go of by the engine and the preview: the last hold on it.
    std::shared_ptr<const report::PreparedReport> takeShownReport();

    QWidget *m_window;
    report::ReportEngine *m_engine;
    report::ReportPreview *m_preview = nullptr;
    TDXGCItem *m_project = nullptr;
    TDWGCItem *m_unit = nullptr;
    TFBItem *m_division = nullptr;
    int m_level = 0;
    QString m_lastExport;
    QString m_dataFailure;
    std::optional<PreparedFrom> m_preparedFrom;
};

// Copies `from` over `to` through a temporary file beside `to`: the old file stays whole
// until the copy is complete.
Status replaceFileWithCopy(const QString &from, const QString &to);

} // namespace jss
