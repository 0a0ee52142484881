#pragma once

#include "platform/base/Expected.h"
#include "report/core/PrepareReport.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace jss::report {

class ReportDesigner;
class ReportPreview;

// What a window asks of reports: load a template, prepare it over the data sets and the
// variables, then show, print, export or design it. One engine per window.
class ReportEngine : public QObject
{
    Q_OBJECT
public:
    explicit ReportEngine(QObject *parent = nullptr);
    ~ReportEngine() override;

    // The template replaces the one loaded before; a file that is not a template is refused
    // with the reason and leaves the old one loaded.
    Status loadTemplate(const QString &path);
    const QString &templatePath() const { return m_path; }
    const ReportTemplate &currentTemplate() const { return m_template; }

    void setDataSets(std::function<jet::DataSource *(const QString &alias)> lookup)
    {
        m_dataSets = std::move(lookup);
    }
    // The data sets are opened anew before every preparation: it may let their rows go as it
    // passes them (see PrepareOptions::releaseRows).
    void setRowsReadOnce(bool once) { m_rowsReadOnce = once; }
    void setVariable(const QString &name, const QString &value) { m_variables.insert(name, value); }
    void clearVariables() { m_variables.clear(); }
    const QHash<QString, QString> &variables() const { return m_variables; }

    // Lays the pages out. A long report shows a progress bar (under `parent`) that can cancel it;
    // the windows keep painting meanwhile.
    Status prepareReport(QWidget *parent = nullptr);
    std::shared_ptr<const PreparedReport> prepared() const { return m_prepared; }
    // No prepared pages: what a preview showed of them is gone too.
    void clearPrepared() { m_prepared.reset(); }

    void showPreparedReport(ReportPreview *preview) const;
    // All pages, `copies` times, on the default printer. Long work shows its progress under
    // `parent` (ReportExport.h), as every export below does.
    Status printPreparedReport(int copies = 1, QWidget *parent = nullptr);
    // The print dialog first; nothing without prepared pages or when the user cancels.
    Status printWithDialog(QWidget *parent);
    // The workbook at `path`; with `showDialog` the user confirms or changes the file first
    // (an empty answer cancels, a name typed without ".xlsx" gets it), with `openAfter` it
    // opens in the desktop's spreadsheet program. Gives the file written.
    Expected<QString> exportExcel(const QString &path, bool showDialog, bool openAfter, QWidget *parent);
    Status exportPdf(const QString &path, QWidget *parent = nullptr) const;
    // The designer on the loaded template; true when it saved the template.
    bool designReport(QWidget *parent);

    // Tests and scripted runs: printing goes to PDF files named after this stem (stem-1.pdf,
    // stem-2.pdf, ...), and workbooks are never opened.
    static void setPrintToFileStem(const QString &stem);
    static int printedCount();
    // Runs instead of the designer's modal loop (tests drive the designer through it).
    static void setDesignerHook(std::function<void(ReportDesigner &)> hook);
    // Told of every step of the progress bar of a long preparation (tests cancel through it).
    static void setProgressHook(std::function<void(QProgressDialog &)> hook);
    // Hands a step of another long report task's progress bar to that hook.
    static void tellProgressHook(QProgressDialog &dialog);
    static QStringList openedFiles();

private:
    QString m_path;
    ReportTemplate m_template;
    QHash<QString, QString> m_variables;
    std::function<jet::DataSource *(const QString &)> m_dataSets;
    bool m_rowsReadOnce = false;
    std::shared_ptr<const PreparedReport> m_prepared;
};

} // namespace jss::report
