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
#include "workspace/components/TfrmGJImage.h"
#include "workspace/dialogs/TfrmGCLGS.h"
#include "workspace/dialogs/TfrmMergeZGC.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmShowNativeXML.h"
#include "workspace/dialogs/TfrmTotalFB.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/keypad/KeyPad.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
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
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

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

// Grid layouts and colours for the grids of a page made after the window.
void loadGridLayouts(QWidget &page)
{
    if (SysConfig)
        ui::runGuarded([&] { LoadGridLayouts(page, *SysConfig); }, &page);
}

// A page made into its tab the first time the tab is shown.
template<class Page, class... Args> Page *hostPage(QWidget *tab, Args &&...args)
{
    auto *page = new Page(std::forward<Args>(args)..., tab);
    fill(tab, page);
    loadGridLayouts(*page);
    return page;
}

} // namespace

void TfrmChild::hostPages()
{
    struCommands->onExportExcel = [this] {
        if (m_project && tvGCStru->currentItem())
            (void)acExportExcelHYMakeExecute(this, m_project);
    };
    connect(pgcDE, &QTabWidget::currentChanged, this, ui::guarded([this] {
        if (!m_pageRefreshHeld)
            ensureShownLibraryPage();
    }));
    // The component picture goes when the user leaves the component panel: the focus moves
    // within the window, the sheet is clicked, another library page is chosen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            HideGJImage(now);
    });
    connect(dxtlQD, &QDSheet::mousePressed, this, [] { HideGJImage(QApplication::focusWidget()); });
    connect(pgcDE, &QTabWidget::currentChanged, this, [] { HideGJImage(QApplication::focusWidget()); });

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

void TfrmChild::mousePressEvent(QMouseEvent *event)
{
    // A press on the window itself (between its controls).
    if (event->button() == Qt::LeftButton)
        HideGJImage(QApplication::focusWidget());
    QWidget::mousePressEvent(event);
}

ReportPrintPage *TfrmChild::ensurePrintPage()
{
    if (printPage || m_tornDown)
        return printPage;
    printPage = hostPage<ReportPrintPage>(tsPrint);
    printPage->runner()->setProject(m_project);
    printPage->runner()->setSelection(m_selectionLevel, CurDWGCItem, CurFBItem);
    connect(printPage, &ReportPrintPage::newReportRequested, this, ui::guarded([this] {
        if (ReportListPage *list = ensureReportList())
            list->NewReportCommand();
    }));
    return printPage;
}

ReportListPage *TfrmChild::ensureReportList()
{
    if (!reportList && ensurePrintPage())
        reportList = hostPage<ReportListPage>(tsReport, printPage->runner());
    return reportList;
}

TotalPage *TfrmChild::ensureTotalPage()
{
    if (!totalPage && !m_tornDown) {
        totalPage = hostPage<TotalPage>(tsTotal);
        connect(totalPage, &TotalPage::projectChanged, this, [this] { pgcMainChange(); });
    }
    return totalPage;
}

GCGKPage *TfrmChild::ensureGCGKPage()
{
    if (!gcgkPage && !m_tornDown) {
        gcgkPage = hostPage<GCGKPage>(tsGCGK);
        connect(
            gcgkPage, &GCGKPage::projectRenamed, this, [this](const QString &path) { setProjectFile(path); });
    }
    return gcgkPage;
}

ComponentPanel *TfrmChild::ensureComponentPanel()
{
    // The component panel works on the program's component library: without the data module
    // and the settings the page keeps its bare library choice.
    if (componentPanel || m_tornDown || !DM || !SysConfig)
        return componentPanel;
    componentPanel = new ComponentPanel(DM->ddGJK, DM->qryGJK, *SysConfig);
    // The panel takes the placeholder's place; the tab stays where it was and stays current
    // when it was, without telling the swap as a change of page.
    const QSignalBlocker quiet(pgcDE);
    const int at = pgcDE->indexOf(tsGJK);
    const bool wasCurrent = pgcDE->currentIndex() == at;
    pgcDE->removeTab(at);
    delete tsGJK;
    tsGJK = componentPanel;
    pgcDE->insertTab(at, componentPanel, QStringLiteral("构件库"));
    if (wasCurrent)
        pgcDE->setCurrentIndex(at);
    cmbGJK = componentPanel->findChild<QComboBox *>(QStringLiteral("cmbGJK"));
    cbNoteGJParam = componentPanel->findChild<QCheckBox *>(QStringLiteral("cbNoteGJParam"));
    connect(componentPanel, &ComponentPanel::addLineRequested, this,
        ui::guarded([this](const GJFormula &formula) { addComponentLine(formula); }));
    return componentPanel;
}

void TfrmChild::ensureShownLibraryPage()
{
    QWidget *shown = pgcDE->currentWidget();
    if (shown == tsQD)
        (void)ensureQDNavigator();
    else if (shown == tsGJK)
        (void)ensureComponentPanel();
    else if (shown == tsDE)
        (void)ensureDENavigator();
    else if (shown == tsKeyBoard)
        (void)ensureKeyPad();
}

// A library page made for its tab but not put in it, out of sight: its widgets, their looks
// and its grids' column layouts.
template<class Navigator> Navigator *TfrmChild::makeLibraryPage(QWidget *tab)
{
    auto *page = new Navigator(tab);
    page->hide();
    loadGridLayouts(*page);
    return page;
}

// A library page made into its tab (the one made beforehand, if any): what it inserts goes to
// the window's target and shows at once.
template<class Navigator> Navigator *TfrmChild::hostLibraryPage(QWidget *tab, Navigator *made)
{
    Navigator *page = made ? made : makeLibraryPage<Navigator>(tab);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(page);
    // Shown on the next pass of the event loop, as a widget laid out into a shown tab is.
    QMetaObject::invokeMethod(page, &QWidget::show, Qt::QueuedConnection);
    page->setTarget(m_navigatorTarget);
    // The inserted item takes the sheet's focus, so the next one goes after it.
    connect(page, &Navigator::itemInserted, this, [this](xml::XmlNode *item) {
        pgcMainChange();
        if (const ui::TreeNodeId row = dxtlQD->nodeOf(item); row != ui::NoNode)
            dxtlQD->setFocusedNode(row);
    });
    return page;
}

void TfrmChild::makeShownLibraryPage()
{
    if (pgcDE->currentWidget() == tsQD && !qdNavigator && !m_madeQDNavigator && !m_tornDown)
        m_madeQDNavigator = makeLibraryPage<QDNavigator>(tsQD);
}

QDNavigator *TfrmChild::ensureQDNavigator()
{
    if (qdNavigator || m_tornDown)
        return qdNavigator;
    qdNavigator = hostLibraryPage<QDNavigator>(tsQD, std::exchange(m_madeQDNavigator, nullptr));
    tvQD = qdNavigator->tvQD;
    if (DM)
        ui::runGuarded([&] { qdNavigator->load(); }, this);
    return qdNavigator;
}

DENavigator *TfrmChild::ensureDENavigator()
{
    if (deNavigator || m_tornDown)
        return deNavigator;
    deNavigator = hostLibraryPage<DENavigator>(tsDE);
    cmbDEK = deNavigator->cmbDEK;
    if (SysConfig)
        ui::runGuarded([&] { deNavigator->load(SysConfig->GetDEKName()); }, this);
    return deNavigator;
}

KeyPad *TfrmChild::ensureKeyPad()
{
    if (!keyPad && !m_tornDown)
        keyPad = new KeyPad(this, tsKeyBoard, dxtlQD);
    return keyPad;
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
    if (!ensureComponentPanel())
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
