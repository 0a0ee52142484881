#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace jss {

namespace report {
class ReportPreview;
}
class ReportRunner;

// The print page of the project window (tab "报表打印"): a combo of the plan's reports, the
// commands to print, export and design, and the prepared report in an embedded preview.
// The project window hosts it, sets the project and the structure tree's selection on its
// runner, and calls refreshPage() each time the page is brought up.
class ReportPrintPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPrintPage(QWidget *parent = nullptr);
    ~ReportPrintPage() override;

    ReportRunner *runner() const { return m_runner; }

    // Working database, variables and the report combo; the remembered report runs. Every
    // failure is swallowed and ReportBusy ends cleared.
    void refreshPage();
    // The page is left: its report and the rows read for it go, to be made again when the
    // page comes back.
    void leavePage();
    void LoadPrintReportCombo();
    void cmbReportCloseUp();

    QLabel *Label6 = nullptr;
    QComboBox *cmbReport = nullptr;
    QToolButton *sbPrintReport = nullptr;
    QToolButton *sbExportExcel = nullptr;
    QToolButton *sbEditReport = nullptr;
    QPushButton *Button2 = nullptr;
    report::ReportPreview *RMPreview = nullptr;
    QAction *acPrint = nullptr;
    QAction *acPrintSetting = nullptr;
    QAction *acNewReport = nullptr;

Q_SIGNALS:
    // acNewReport: the report list page registers a report (the project window connects it).
    void newReportRequested();

private:
    int selectedReportId() const;

    ReportRunner *m_runner;
};

} // namespace jss
