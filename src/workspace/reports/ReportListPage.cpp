/*
 * Lists the rows of the Report table in Sort order, with column 0 holding each row's number and a
 * TRowSign key, the report's id. Edits to the number column and check box clicks are written
 * straight back to Report through DM->ddPrintPlan. The batch commands walk the rows from 1 and
 * hand each checked report's id to the shared ReportRunner. Reordering renumbers Sort. Every
 * change that adds, removes or reorders rows ends with LoadReportList, so the grid mirrors the
 * table again.
 */
#include "workspace/reports/ReportListPage.h"

#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "report/ui/ReportEngine.h"
#include "services/data/DataModule.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TGridProp.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/reports/ReportRunner.h"
#include "workspace/reports/TfrmNewReport.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jss {

namespace {

// Column 0 holds the row number and the report's id (the row key).
constexpr int RowNo = 0;

// The columns the list has until the user lays them out otherwise.
void registerLayout()
{
    // The lambda behind the function-local static runs once, so the layout is registered only by
    // the first page.
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgReport"),
            {
                makeGridColumn(QString(), 30, QStringLiteral("id"), QStringLiteral("id"), 2, false),
                makeGridColumn(QStringLiteral("选择"), 40, QStringLiteral("Sel"), QStringLiteral("Sel"), 2,
                    true, TGridColProp::CheckBox),
                makeGridColumn(QStringLiteral("序号"), 60, QStringLiteral("XH"), QStringLiteral("xh"), 0,
                    true, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("报表名称"), 320, QStringLiteral("mc"), QStringLiteral("mc"), 0,
                    false, TGridColProp::Text, -1),
            });
        return true;
    }();
    (void)done;
}

} // namespace

ReportListPage::ReportListPage(ReportRunner *runner, QWidget *parent)
    : QWidget(parent)
    , m_runner(runner)
{
    setObjectName(QStringLiteral("tsReport"));
    setWindowTitle(QStringLiteral("报表打印"));
    auto *layout = new QHBoxLayout(this);
    asgReport = new ui::StringGrid(this);
    asgReport->setObjectName(QStringLiteral("asgReport"));
    registerLayout();
    LoadAdvGrid(TGridProp(), *asgReport);
    asgReport->setRowCount(2);
    // Report names are not edited here; every other column is.
    asgReport->onCanEditCell
        = [this](int col, int, bool &canEdit) { canEdit = col != column(QStringLiteral("mc")); };
    layout->addWidget(asgReport, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AdvPanel7"));
    auto *buttons = new QVBoxLayout(panel);
    layout->addWidget(panel);
    // Each command gets an action running its slot through ui::guarded, plus a button that
    // triggers that action, so both paths run the same code. The reference captures are used only
    // while the constructor runs.
    const auto command
        = [&](QAction *&action, const QString &name, const QString &button, const QString &text, auto slot) {
              action = new QAction(text, this);
              action->setObjectName(name);
              connect(action, &QAction::triggered, this, ui::guarded(slot));
              auto *b = new QPushButton(text, panel);
              b->setObjectName(button);
              connect(b, &QPushButton::clicked, action, &QAction::trigger);
              buttons->addWidget(b);
          };
    command(acPreviewReport, QStringLiteral("acPreviewReport"), QStringLiteral("btnPreviewReport"),
        QStringLiteral("预览"), [this] { RunSelectedReports(ReportRunner::Preview); });
    command(acPrintReport, QStringLiteral("acPrintReport"), QStringLiteral("btnPrintReport"),
        QStringLiteral("打印"), [this] { RunSelectedReports(ReportRunner::Print); });
    command(acExportExcel, QStringLiteral("acExportExcel"), QStringLiteral("btnExportExcel"),
        QStringLiteral("导出Excel"), [this] { RunSelectedReports(ReportRunner::ExportExcel); });
    command(acEditReport, QStringLiteral("acEditReport"), QStringLiteral("btnEditReport"),
        QStringLiteral("编辑报表"), [this] { RunSelectedReports(ReportRunner::Design); });
    command(acReportSelectAll, QStringLiteral("acReportSelectAll"), QStringLiteral("btnReportGridSelectAll"),
        QStringLiteral("全部选择"), [this] { SelectAllReports(true); });
    command(acReportCancelAll, QStringLiteral("acReportCancelAll"), QStringLiteral("btnReportGridUnSelect"),
        QStringLiteral("取消选择"), [this] { SelectAllReports(false); });
    command(acReportDelete, QStringLiteral("acReportDelete"), QStringLiteral("btnDeleteReport"),
        QStringLiteral("删除报表"), [this] { DeleteReports(); });
    command(acReportResume, QStringLiteral("acReportResume"), QStringLiteral("btnRecoverReport"),
        QStringLiteral("恢复报表"), [this] { RunSelectedReports(ReportRunner::Restore); });
    command(acNewReport, QStringLiteral("acNewReport"), QStringLiteral("btnNewReport"),
        QStringLiteral("新建报表"), [this] { NewReportCommand(); });
    command(acUpReport, QStringLiteral("acUpReport"), QStringLiteral("btnDownReport"), QStringLiteral("上移"),
        [this] { MoveReport(true); });
    command(acDownReport, QStringLiteral("acDownReport"), QStringLiteral("btnDiaoReport"),
        QStringLiteral("下移"), [this] { MoveReport(false); });
    auto *countLabel = new QLabel(QStringLiteral("打印份数："), panel);
    countLabel->setObjectName(QStringLiteral("lblPrintCount"));
    spePrintCount = new QSpinBox(panel);
    spePrintCount->setObjectName(QStringLiteral("spePrintCount"));
    // Zero is allowed here; RunSelectedReports raises a count below 1 to 1 before printing.
    spePrintCount->setRange(0, 999);
    spePrintCount->setValue(1);
    cbBatchExportExcel = new QCheckBox(QStringLiteral("批量输出Excel"), panel);
    cbBatchExportExcel->setObjectName(QStringLiteral("cbBatchExportExcel"));
    buttons->addWidget(countLabel);
    buttons->addWidget(spePrintCount);
    buttons->addWidget(cbBatchExportExcel);
    buttons->addStretch(1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmReport"));
    acSetReportGridInfo = new QAction(QStringLiteral("表格设置..."), this);
    acSetReportGridInfo->setObjectName(QStringLiteral("acSetReportGridInfo"));
    // The action is hidden, so the popup menu shows no entry for it, but it still runs when
    // triggered.
    acSetReportGridInfo->setVisible(false);
    m_menu->addAction(acSetReportGridInfo);
    asgReport->setPopupMenu(m_menu);
    connect(acSetReportGridInfo, &QAction::triggered, this, ui::guarded([this] {
        // Without SysConfig the editor gets an invalid QColor as the selected-row colour.
        const QColor selected
            = SysConfig ? colorFromSettings(SysConfig->GetSelectedNodeColor(), QColor()) : QColor();
        if (EditGridColumns(*asgReport, selected, this))
            LoadReportList();
    }));

    connect(
        asgReport, &ui::StringGrid::cellEdited, this, ui::guarded([this](int col, int row, const QString &) {
            // Key 0 means the row carries no report, and only the number column is stored.
            // column() ignores case, so "xh" also finds a column with the id "XH".
            const int key = keyOf(row);
            if (!key || col != column(QStringLiteral("xh")))
                return;
            // The typed text goes through jet::quotedSql, and the id is written as a number.
            DM->ddPrintPlan.execute(QStringLiteral("Update Report Set XH=")
                + jet::quotedSql(asgReport->cellText(col, row)) + QStringLiteral(" Where id=")
                + QString::number(key));
        }));
    connect(
        asgReport, &ui::StringGrid::checkBoxClicked, this, ui::guarded([this](int, int row, bool checked) {
            // A checked box is stored as -1 and an unchecked one as 0, the same values
            // SelectAllReports writes.
            if (const int key = keyOf(row))
                DM->ddPrintPlan.execute(QStringLiteral("Update Report Set Sel=%1 Where id=%2")
                                            .arg(checked ? QStringLiteral("-1") : QStringLiteral("0"))
                                            .arg(key));
        }));
}

ReportListPage::~ReportListPage() = default;

int ReportListPage::keyOf(int row) const
{
    // Any row without a TRowSign in column 0 yields 0, and every caller reads 0 as no report.
    const TRowSign *sign = asgReport->cellObjectAs<TRowSign>(RowNo, row);
    return sign ? sign->AsInteger() : 0;
}

int ReportListPage::column(const QString &id) const
{
    // The first column whose id matches, ignoring case, wins; -1 means the layout has no such
    // column.
    for (int c = 0; c < asgReport->columnCount(); ++c)
        if (asgReport->columnId(c).compare(id, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void ReportListPage::refreshPage()
{
    // Report data is refreshed before the list is read. A std::exception from loading the list is
    // swallowed, leaving the grid as it was.
    m_runner->refreshReportData();
    try {
        LoadReportList();
    } catch (const std::exception &) {
    }
}

void ReportListPage::LoadReportList()
{
    // The shared query is closed before and after use, because other pages reuse DM->qryPrintPlan.
    jet::Query &plan = DM->qryPrintPlan;
    plan.close();
    plan.setSql(QStringLiteral("Select * from Report Order by Sort"));
    plan.open();
    // The columns and their fields are the grid's layout.
    FillGridFromQuery(*asgReport, plan, true, true, RowNo);
    plan.close();
}

void ReportListPage::SelectAllReports(bool checked)
{
    // Without a Sel column there is nothing to tick, so neither the table nor the grid changes.
    const int sel = column(QStringLiteral("Sel"));
    if (sel < 0)
        return;
    // Each row's state is written to the table and to its check box one by one; a single repaint
    // follows the loop.
    for (int row = 1; row < asgReport->rowCount(); ++row) {
        const int key = keyOf(row);
        if (!key)
            continue;
        DM->ddPrintPlan.execute(QStringLiteral("Update Report Set Sel=%1 Where id=%2")
                                    .arg(checked ? QStringLiteral("-1") : QStringLiteral("0"))
                                    .arg(key));
        asgReport->setChecked(sel, row, checked);
    }
    asgReport->update();
}

void ReportListPage::MoveReport(bool up)
{
    const int row = asgReport->currentRow();
    const int a = keyOf(row);
    if (!a)
        return;
    int b = 0;
    // The first report cannot move up and the last cannot move down: b stays 0 and nothing
    // changes.
    if (up && row > 1)
        b = keyOf(row - 1);
    else if (!up && row < asgReport->rowCount() - 1)
        b = keyOf(row + 1);
    if (!b)
        return;
    jet::Query &plan = DM->qryPrintPlan;
    plan.close();
    plan.setSql(QStringLiteral("Select * from Report Order by Sort"));
    plan.open();
    int sort = 0;
    int n = 0;
    // Sort is first renumbered 1..N in list order, so the swap below works on consecutive numbers
    // whatever Sort held before. n records the position of the moved report.
    for (plan.first(); !plan.eof(); plan.next()) {
        ++sort;
        if (plan.fieldByName(QStringLiteral("id")).asInteger() == a)
            n = sort;
        plan.edit();
        plan.fieldByName(QStringLiteral("Sort")).setAsInteger(sort);
        plan.post();
    }
    plan.close();
    // Moving up from position 3, the neighbour b gets Sort 3 and a gets 2; moving down from 3, b
    // gets 3 and a gets 4.
    DM->ddPrintPlan.execute(QStringLiteral("Update Report Set Sort=%1 Where id=%2").arg(n).arg(b));
    DM->ddPrintPlan.execute(
        QStringLiteral("Update Report Set Sort=%1 Where id=%2").arg(up ? n - 1 : n + 1).arg(a));
    LoadReportList();
    // The cursor follows the moved report; when it sat in column 0 it moves to the name column.
    asgReport->setCurrentCell(
        asgReport->currentCol() < 1 ? column(QStringLiteral("mc")) : asgReport->currentCol(),
        up ? row - 1 : row + 1);
}

void ReportListPage::RunSelectedReports(int action)
{
    const int sel = column(QStringLiteral("Sel"));
    int copies = 1;
    // Copies apply only to printing, and the whole checked set is repeated per copy: two copies of
    // A and B print A, B, A, B.
    if (action == ReportRunner::Print) {
        if (spePrintCount->value() < 1)
            spePrintCount->setValue(1);
        copies = spePrintCount->value();
    }
    QStringList failures;
    QString lastExport;
    for (int c = 0; c < copies; ++c)
        for (int row = 1; row < asgReport->rowCount(); ++row) {
            const int key = keyOf(row);
            if (!key || sel < 0 || !asgReport->isChecked(sel, row))
                continue;
            const Status s = m_runner->runReport(action, key);
            // Only the last exported file is kept for the message. Cancelled runs are not listed
            // as failures.
            if (s && action == ReportRunner::ExportExcel)
                lastExport = m_runner->lastExportFile();
            else if (!s && s.kind() != ErrorKind::Cancelled)
                failures << asgReport->cellText(column(QStringLiteral("mc")), row) + QStringLiteral("：")
                        + s.message();
        }
    ui::DialogService &dialogs = ui::DialogService::instance();
    // The folder is named only when a workbook was really written, whether or not the user
    // confirmed each file; what failed is listed.
    QString message;
    if (action == ReportRunner::ExportExcel && !lastExport.isEmpty())
        message = ReportRunner::exportedMessage(lastExport);
    if (!failures.isEmpty()) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += QStringLiteral("下列报表没有完成：\n") + failures.join(QLatin1Char('\n'));
    }
    if (!message.isEmpty())
        dialogs.information(this, message);
}

void ReportListPage::DeleteReports()
{
    if (ui::DialogService::instance().question(this, QStringLiteral("是否确定要删除当前选择的报表!"))
        != ui::DialogService::Answer::Yes)
        return;
    // This acts on the grid's selected rows, not on the checked boxes.
    for (int row : asgReport->selectedRows())
        if (const int key = keyOf(row))
            DM->ddPrintPlan.execute(QStringLiteral("Delete from Report Where id=") + QString::number(key));
    LoadReportList();
}

void ReportListPage::NewReportCommand()
{
    QString path;
    if (!NewReport(this, path))
        return;
    // The list is reloaded before the template is opened, so the new entry shows even if loading
    // fails.
    LoadReportList();
    if (Status s = m_runner->engine()->loadTemplate(path); !s)
        throw Error(s.message());
    m_runner->engine()->designReport(this);
}

} // namespace jss
