/*
 * Previews one report at a time: the combo lists the Report table in Sort order, with each
 * report's id as item data, and choosing an entry previews it through the page's ReportRunner,
 * which draws into the ReportPreview widget. Printing acts on the pages on screen, while export
 * and edit take the id of the selected report. The new-report command is only forwarded as
 * newReportRequested. refreshPage clears the old pages, refreshes the data, reloads the combo and
 * clears ReportBusy; leavePage releases the report.
 */
#include "workspace/reports/ReportPrintPage.h"

#include "platform/base/Error.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/util/OffGuiThread.h"
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/grid/TRowSign.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/reports/ReportRunner.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jss {

ReportPrintPage::ReportPrintPage(QWidget *parent)
    : QWidget(parent)
    , m_runner(new ReportRunner(this))
{
    setObjectName(QStringLiteral("tsPrint"));
    setWindowTitle(QStringLiteral("报表打印"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    auto *top = new QHBoxLayout(panel);
    top->setContentsMargins(6, 4, 6, 4);
    Label6 = new QLabel(QStringLiteral("报表:"), panel);
    Label6->setObjectName(QStringLiteral("Label6"));
    cmbReport = new QComboBox(panel);
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setMaxVisibleItems(20);
    cmbReport->setMinimumWidth(260);
    cmbReport->setAttribute(Qt::WA_InputMethodEnabled, false);

    acPrint = new QAction(QStringLiteral("直接打印"), this);
    acPrint->setObjectName(QStringLiteral("acPrint"));
    acPrintSetting = new QAction(QStringLiteral("打印设置..."), this);
    acPrintSetting->setObjectName(QStringLiteral("acPrintSetting"));
    acNewReport = new QAction(QStringLiteral("新建报表"), this);
    acNewReport->setObjectName(QStringLiteral("acNewReport"));
    addAction(acPrintSetting);

    const auto button = [panel](const QString &name, const QString &text) {
        auto *b = new QToolButton(panel);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    sbPrintReport = button(QStringLiteral("sbPrintReport"), QStringLiteral("直接打印"));
    // With a default action the button takes its text and enabled state from acPrint, so it is
    // disabled along with it.
    sbPrintReport->setDefaultAction(acPrint);
    sbExportExcel = button(QStringLiteral("sbExportExcel"), QStringLiteral("导出Excel"));
    sbEditReport = button(QStringLiteral("sbEditReport"), QStringLiteral("编辑报表"));
    Button2 = new QPushButton(panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setText(acNewReport->text());
    // The hidden button forwards clicks to acNewReport, which only emits newReportRequested; the
    // host does the work.
    Button2->setVisible(false);
    top->addWidget(Label6);
    top->addWidget(cmbReport);
    top->addWidget(sbPrintReport);
    top->addWidget(sbExportExcel);
    top->addWidget(sbEditReport);
    top->addWidget(Button2);
    top->addStretch(1);
    layout->addWidget(panel);

    RMPreview = new report::ReportPreview(this);
    RMPreview->setObjectName(QStringLiteral("RMPreview"));
    layout->addWidget(RMPreview, 1);
    m_runner->setPreview(RMPreview);

    connect(cmbReport, &QComboBox::activated, this, ui::guarded([this] { cmbReportCloseUp(); }));
    connect(acPrint, &QAction::triggered, this, ui::guarded([this] {
        if (Status s = m_runner->engine()->printWithDialog(this); !s)
            throw Error(s.message());
    }));
    // QAction::trigger does nothing on a disabled action, so a print request from the preview is
    // ignored while there are no pages.
    connect(RMPreview, &report::ReportPreview::printRequested, acPrint, &QAction::trigger);
    // Printing acts on the pages on screen: without pages there is nothing to print.
    const auto followPreview = [this] { acPrint->setEnabled(RMPreview->pageCount() > 0); };
    connect(RMPreview, &report::ReportPreview::reportChanged, this, followPreview);
    // Called once here so the state is right before the first reportChanged.
    followPreview();
    connect(sbExportExcel, &QToolButton::clicked, this, ui::guarded([this] {
        // Id 0 means no report is chosen, and the click does nothing.
        if (const int id = selectedReportId())
            m_runner->RunReport(ReportRunner::ExportExcel, id);
    }));
    connect(sbEditReport, &QToolButton::clicked, this, ui::guarded([this] {
        if (const int id = selectedReportId())
            m_runner->RunReport(ReportRunner::Design, id);
    }));
    connect(Button2, &QPushButton::clicked, acNewReport, &QAction::trigger);
    connect(acNewReport, &QAction::triggered, this, &ReportPrintPage::newReportRequested);
}

ReportPrintPage::~ReportPrintPage() = default;

int ReportPrintPage::selectedReportId() const
{
    const QVariant key = cmbReport->currentData();
    // The item data is the id as text; an empty combo gives invalid data and so 0.
    return key.isValid() ? TRowSign(key.toString()).AsInteger() : 0;
}

void ReportPrintPage::refreshPage()
{
    const ProjectWorkHold work;
    // The pages of the last refresh belong to another selection or older data.
    m_runner->clearReport();
    m_runner->refreshReportData();
    try {
        LoadPrintReportCombo();
    } catch (const std::exception &) {
    }
    // Cleared at the end even when loading the combo threw, since that exception is swallowed
    // above.
    ReportBusy = false;
}

void ReportPrintPage::leavePage()
{
    m_runner->releaseReport();
}

void ReportPrintPage::LoadPrintReportCombo()
{
    jet::Query &plan = DM->qryPrintPlan;
    plan.close();
    plan.setSql(QStringLiteral("Select * from Report Order by Sort"));
    plan.open();
    cmbReport->clear();
    for (plan.first(); !plan.eof(); plan.next())
        cmbReport->addItem(plan.fieldByName(QStringLiteral("mc")).asString(),
            plan.fieldByName(QStringLiteral("id")).asString());
    plan.close();
    // With an empty list nothing is chosen and no preview runs.
    if (cmbReport->count() == 0)
        return;
    const QString current = SysConfig ? SysConfig->GetCurrentReport() : QString();
    // MatchFixedString compares whole names, ignoring case; an unknown or empty stored name falls
    // back to the first report.
    const int at = cmbReport->findText(current, Qt::MatchFixedString);
    cmbReport->setCurrentIndex(at >= 0 ? at : 0);
    // setCurrentIndex does not emit activated, so the preview is started by this direct call.
    cmbReportCloseUp();
}

void ReportPrintPage::cmbReportCloseUp()
{
    const int id = selectedReportId();
    // Without item data there is no report to preview, and the stored choice is left alone.
    if (!cmbReport->currentData().isValid())
        return;
    // The settings file is replaced and synced to disk: only for a change, and off the GUI thread.
    if (const QString chosen = cmbReport->currentText(); SysConfig && SysConfig->GetCurrentReport() != chosen)
        runOffGuiThread([&chosen] { SysConfig->SetCurrentReport(chosen); });
    // The preview runs even when the choice did not change, redrawing the same report.
    m_runner->RunReport(ReportRunner::Preview, id);
}

} // namespace jss
