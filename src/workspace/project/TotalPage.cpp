/*
 * Shows the bill items of one division as grid rows, one per item, and refills the whole grid
 * through refresh whenever the division is set, the total is rerun, the columns are edited or a
 * merge succeeds. The constructor registers the default column layout, loads the grid, then builds
 * the popup menu, the button bar and the action handlers. Row 0 is kept apart from the data, so
 * item i lands in row i + 1 with its running number in column 0. After a merge the page emits
 * projectChanged so the host can refresh its other views.
 */
#include "workspace/project/TotalPage.h"

#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/GetColumnValue.h"
#include "services/grid/TGridProp.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"
#include "workspace/WindowActions.h"
#include "workspace/dialogs/MergeSameDE.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/project/GridExport.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace jss {

namespace {

void registerTotalLayout()
{
    // A function-local static runs the lambda only on the first call, so later pages do not
    // register the "asgTotal" layout again.
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgTotal"),
            {
                makeGridColumn(QStringLiteral("序号"), 40, {}, QStringLiteral("xh"), 2, false),
                makeGridColumn(QStringLiteral("项目编码"), 100, QStringLiteral("BH"), QStringLiteral("BH"), 0,
                    true, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("项目名称"), 260, QStringLiteral("MC"), QStringLiteral("MC"), 0,
                    true, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("单位"), 50, QStringLiteral("DW"), QStringLiteral("DW"), 2,
                    true, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("工程量"), 90, QStringLiteral("RealSL"), QStringLiteral("SL"),
                    1, true, TGridColProp::Text, 3),
            });
        return true;
    }();
    (void)done;
}

} // namespace

TotalPage::TotalPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTotal"));
    setWindowTitle(QStringLiteral("工程汇总/分部汇总"));
    // Registered before LoadAdvGrid, so the default layout for "asgTotal" exists by the time the
    // grid is loaded.
    registerTotalLayout();
    asgTotal = new ui::StringGrid(this);
    asgTotal->setObjectName(QStringLiteral("asgTotal"));
    LoadAdvGrid(TGridProp(), *asgTotal);
    BindGridHandlers(*asgTotal, QColor());

    acMergeSameDE = windowAction(this, "acMergeSameDE", QStringLiteral("合并相同项..."));
    acFind = windowAction(this, "acFind", QStringLiteral("查找"));
    acReTotal = windowAction(this, "acReTotal", QStringLiteral("重新汇总"));
    acTotalExportToExcel = windowAction(this, "acTotalExportToExcel", QStringLiteral("导出Excel"));
    acSetTotalGridInfo = windowAction(this, "acSetTotalGridInfo", QStringLiteral("表格设置..."));

    pmTotal = new QMenu(this);
    pmTotal->setObjectName(QStringLiteral("pmTotal"));
    pmTotal->addAction(acSetTotalGridInfo);
    asgTotal->setPopupMenu(pmTotal);

    AdvPanel8 = new QWidget(this);
    AdvPanel8->setObjectName(QStringLiteral("AdvPanel8"));
    auto *bar = new QHBoxLayout(AdvPanel8);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(actionButton(AdvPanel8, "btnMergeSameDE", acMergeSameDE));
    bar->addWidget(actionButton(AdvPanel8, "btnFind", acFind));
    bar->addWidget(actionButton(AdvPanel8, "btnReTotal", acReTotal));
    bar->addWidget(actionButton(AdvPanel8, "btnTotalExportToExcel", acTotalExportToExcel));
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(asgTotal, 1);
    layout->addWidget(AdvPanel8);

    // Re-total only refills from the division's current bill list; this page computes nothing
    // itself.
    connect(acReTotal, &QAction::triggered, this, ui::guarded([this] { refresh(); }));
    connect(acTotalExportToExcel, &QAction::triggered, this,
        ui::guarded([this] { acTotalExportToExcelExecute(); }));
    connect(
        acSetTotalGridInfo, &QAction::triggered, this, ui::guarded([this] { acSetTotalGridInfoExecute(); }));
    connect(acMergeSameDE, &QAction::triggered, this, ui::guarded([this] { acMergeSameDEExecute(); }));
}

void TotalPage::setDivision(TFBItem *division)
{
    // A null division is allowed: refresh then leaves only row 0.
    m_division = division;
    refresh();
}

void TotalPage::refresh()
{
    ui::StringGrid &grid = *asgTotal;
    // Rows are cleared and rebuilt between beginUpdate and endUpdate, so the grid is repainted
    // once at the end rather than per cell.
    grid.beginUpdate();
    ClearGridRows(grid);
    // A missing division or bill list gives n = 0, so the grid keeps only row 0.
    TQDList *bills = m_division ? m_division->GetQDList() : nullptr;
    const int n = bills ? bills->childCount() : 0;
    // Three bill items give four rows: the items sit in rows 1 to 3, numbered "1" to "3".
    grid.setRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        TQDItem *qd = bills->GetItem(i);
        const int r = i + 1;
        grid.setCellText(0, r, QString::number(r));
        grid.setRowItem(r, qd);
        // Hidden columns and columns without a property stay blank, so newly shown columns need a
        // refill, which acSetTotalGridInfoExecute does.
        for (int c = 1; c < grid.columnCount(); ++c)
            if (const TGridColProp *p = gridColProp(grid, c); p && !grid.isGridColumnHidden(c))
                grid.setCellText(c, r, GetColumnValue(*qd, *p));
    }
    grid.endUpdate();
}

void TotalPage::acTotalExportToExcelExecute()
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    QString file
        = dialogs.saveFileName(this, QStringLiteral("导出Excel"), QString(), ui::filters::workbookOrAny());
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // A suffix is added only when there is none: "total" becomes "total.xlsx", while "total.xls"
    // is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    // A failed export is reported in an information box rather than thrown.
    if (const Status s = ExportGridToExcel(*asgTotal, file, QStringLiteral("工程量汇总")); !s)
        dialogs.information(this, s.message());
}

void TotalPage::acSetTotalGridInfoExecute()
{
    // A refill happens only when the editor reports a change, because hidden columns were left
    // unfilled.
    if (EditGridColumns(*asgTotal, QColor(), this))
        refresh();
}

void TotalPage::acMergeSameDEExecute()
{
    // Only a merge that reports success refills the grid and emits projectChanged.
    if (!jss::acMergeSameDEExecute(this, nullptr))
        return;
    // The refill comes before the signal, so this page already shows the merged items when the
    // host reacts.
    refresh();
    Q_EMIT projectChanged();
}

} // namespace jss
