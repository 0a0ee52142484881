// The pages and dialogs the project window hosts: the report pages, the component panel, and
// the dialogs its sheet and structure tree open.
#include "workspace/project/TfrmChild.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/xml/XmlDocument.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/components/ComponentFormulas.h"
#include "workspace/components/ComponentPanel.h"
#include "workspace/dialogs/TfrmGCLGS.h"
#include "workspace/dialogs/TfrmMergeZGC.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmShowNativeXML.h"
#include "workspace/dialogs/TfrmTotalFB.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/GCGKPage.h"
#include "workspace/project/ProjectWorkbookExport.h"
#include "workspace/project/TotalPage.h"
#include "workspace/reports/ReportListPage.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetCommands.h"
#include "workspace/structure/GCStruCommands.h"
#include "workspace/structure/ShowGCStru.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jss {

namespace {

bool isWithin(const xml::XmlNode *node, const xml::XmlNode *ancestor)
{
    for (; node; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

QWidget *fill(QWidget *page, QWidget *content)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return content;
}

} // namespace

void TfrmChild::hostPages()
{
    printPage = new ReportPrintPage(tsPrint);
    fill(tsPrint, printPage);
    printPage->runner()->setProject(m_project);
    reportList = new ReportListPage(printPage->runner(), tsReport);
    fill(tsReport, reportList);
    connect(printPage, &ReportPrintPage::newReportRequested, reportList,
        ui::guarded([this] { reportList->NewReportCommand(); }));

    // The totals and overview pages keep their tabs hidden; they are built so the window is whole.
    totalPage = new TotalPage(tsTotal);
    fill(tsTotal, totalPage);
    connect(totalPage, &TotalPage::projectChanged, this, [this] { pgcMainChange(); });
    gcgkPage = new GCGKPage(tsGCGK);
    fill(tsGCGK, gcgkPage);
    connect(gcgkPage, &GCGKPage::projectRenamed, this, [this](const QString &path) { setProjectFile(path); });
    struCommands->onExportExcel = [this] {
        if (m_project && tvGCStru->currentItem())
            (void)acExportExcelHYMakeExecute(this, m_project);
    };

    // The component panel works on the program's component library: without the data module
    // and the settings the page keeps its bare library choice.
    if (DM && SysConfig) {
        componentPanel = new ComponentPanel(DM->ddGJK, DM->qryGJK, *SysConfig);
        const int at = pgcDE->indexOf(tsGJK);
        pgcDE->removeTab(at);
        delete tsGJK;
        tsGJK = componentPanel;
        pgcDE->insertTab(at, componentPanel, QStringLiteral("构件库"));
        cmbGJK = componentPanel->findChild<QComboBox *>(QStringLiteral("cmbGJK"));
        cbNoteGJParam = componentPanel->findChild<QCheckBox *>(QStringLiteral("cbNoteGJParam"));
        connect(componentPanel, &ComponentPanel::addLineRequested, this,
            ui::guarded([this](const GJFormula &formula) { addComponentLine(formula); }));
    }

    dxtlQD->onOpenFormulaEditor = [this](xml::XmlNode *item) {
        if (auto *qd = nodeCast<TQDItem>(item))
            (void)EditQDFormula(qd, SysConfig, this);
        else if (auto *de = nodeCast<TDEItem>(item))
            (void)EditDEFormula(de, SysConfig, this);
        else if (auto *gs = nodeCast<TGSItem>(item))
            (void)EditGSFormula(gs, SysConfig, this);
    };
    connect(sheetCommands->acSetGCLGridInfo, &QAction::triggered, this, ui::guarded([this] {
        const QColor selected
            = SysConfig ? colorFromSettings(SysConfig->GetSelectedNodeColor(), QColor()) : QColor();
        if (EditTreeListColumns(*dxtlQD, UnitList, selected, this))
            pgcMainChange();
    }));
    struCommands->onMergeZGC = [this] {
        return frmMain && m_project
            && MergeZGC(m_project, CurDWGCItem, *frmMain, frmMain->catalogueWindows(), this);
    };
    struCommands->onTotalFB = [this] { return m_project && TotalFB(m_project, CurFBItem, this); };
    struCommands->onShowNativeXML = [this] { showDataStructure(); };
}

void TfrmChild::showDataStructure()
{
    if (!m_project || !m_project->document())
        return;
    DataViewerLinks links;
    links.project = this;
    links.aboutToDelete = [this](xml::XmlNode *element) {
        // Nothing may keep pointing into the subtree that goes.
        dxtlQD->ShowQDTree(nullptr);
        if (isWithin(CurFBItem, element))
            CurFBItem = nullptr;
        if (isWithin(CurDWGCItem, element))
            CurDWGCItem = nullptr;
        tvGCStru->clear();
    };
    links.deleted = [this] {
        ShowGCStru(*tvGCStru, m_project);
        pgcMainChange();
    };
    if (SysConfig)
        links.selectedNodeColor = colorFromSettings(SysConfig->GetSelectedNodeColor(), QColor());
    (void)ShowDataStructure(m_project->document()->root(), links, frmMain ? frmMain->mdiArea() : nullptr);
}

void TfrmChild::addComponentLine(const GJFormula &formula)
{
    const Expected<TGSItem *> added = AddComponentLine(nodeCast<TQNXmlNode>(dxtlQD->focusedItem()), formula);
    if (!added) {
        ui::DialogService::instance().information(this, added.message());
        return;
    }
    pgcMainChange();
}

void TfrmChild::selectComponentLibrary(const QString &name)
{
    if (!componentPanel)
        return;
    const int at = cmbGJK->findText(name, Qt::MatchFixedString);
    if (at < 0)
        return;
    if (at == cmbGJK->currentIndex())
        componentPanel->cmbGJKChange();
    else
        cmbGJK->setCurrentIndex(at);
}

} // namespace jss
