#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QMenu;

namespace jss {

namespace ui {
class StringGrid;
}
class ReportRunner;

// The report list page (tab "报表打印", hidden in the project window): the plan as a list with
// check boxes, and batch runs over the checked reports, plus delete, register and reorder.
class ReportListPage : public QWidget
{
    Q_OBJECT
public:
    // The runner is the print page's: both pages run reports the same way.
    explicit ReportListPage(ReportRunner *runner, QWidget *parent = nullptr);
    ~ReportListPage() override;

    // Working database, variables and the list, swallowing every failure.
    void refreshPage();
    void LoadReportList();
    void SelectAllReports(bool checked);
    void MoveReport(bool up);
    void RunSelectedReports(int action);
    void DeleteReports();
    void NewReportCommand();

    ui::StringGrid *asgReport = nullptr;
    QSpinBox *spePrintCount = nullptr;
    QCheckBox *cbBatchExportExcel = nullptr;
    QAction *acPreviewReport = nullptr, *acPrintReport = nullptr, *acExportExcel = nullptr,
            *acEditReport = nullptr, *acReportSelectAll = nullptr, *acReportCancelAll = nullptr,
            *acReportDelete = nullptr, *acReportResume = nullptr, *acNewReport = nullptr,
            *acUpReport = nullptr, *acDownReport = nullptr, *acSetReportGridInfo = nullptr;

private:
    int keyOf(int row) const;
    int column(const QString &id) const;

    ReportRunner *m_runner;
    QMenu *m_menu = nullptr;
};

} // namespace jss
