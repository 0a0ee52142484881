#include "workspace/project/TfrmChild.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/ProjectFileLoad.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "platform/base/Error.h"
#include "platform/fs/ProcessLock.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/TextItemDelegate.h"
#include "platform/ui/ViewColumnRepaint.h"
#include "platform/util/FindFiles.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/Folders.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/dialogs/MergeSameDE.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/keypad/KeyPad.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
#include "workspace/project/GCGKPage.h"
#include "workspace/project/TotalPage.h"
#include "workspace/reports/ReportListPage.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/EmptySheetTyping.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetCommands.h"
#include "workspace/structure/GCStruCommands.h"
#include "workspace/structure/ShowGCStru.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace jss {

namespace {

constexpr int kMsPerMinute = 60000;
// A window opened off screen gets no paint; its held page refresh runs after this.
constexpr int kUnpaintedRefreshDelayMs = 100;

// Calls `onPaint` once, at the first paint of `watched`, then goes.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *watched, QObject *owner, std::function<void()> onPaint)
        : QObject(owner)
        , m_onPaint(std::move(onPaint))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_onPaint) {
            watched->removeEventFilter(this);
            std::exchange(m_onPaint, nullptr)();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

// Calls `onShow` each time `watched` comes into view.
class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget *watched, std::function<void()> onShow)
        : QObject(watched)
        , m_onShow(std::move(onShow))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_onShow();
        return false;
    }

private:
    std::function<void()> m_onShow;
};

QWidget *page(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

QAction *treeAction(QWidget *owner, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // Connected by the structure tree's commands.
    action->setEnabled(false);
    owner->addAction(action);
    return action;
}

QToolButton *flatButton(QWidget *owner, const char *name, QAction *action)
{
    auto *b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Like a tool bar's: a key meant for the tree never lands on 删除, where Space and Enter
    // would delete a division.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The library names of a folder and its subfolders, without folder and extension.
QStringList libraryNames(const QString &sample)
{
    QStringList names;
    FindFiles(GetLibraryPath(), sample, names, true, false);
    return names;
}

void selectSetting(QComboBox *combo, const QString &name)
{
    const int at = combo->findText(name, Qt::MatchFixedString);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace

QString ProjectCaption(const QString &path)
{
    return QFileInfo(path).fileName();
}

TfrmChild::TfrmChild(TDXGCItem *project, QWidget *parent)
    : QWidget(parent)
    , m_project(nullptr)
{
    setObjectName(QStringLiteral("frmChild"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildLayout();
    FormCreate();
    hostPages();
    if (project)
        setProject(project);
}

void TfrmChild::setProject(TDXGCItem *project)
{
    m_project = project;
    m_hadProject = m_hadProject || project;
    struCommands->watchProject();
    // The user's first keys go to the structure tree, also once the window is activated later.
    if (project)
        tvGCStru->setFocus(Qt::OtherFocusReason);
    if (printPage)
        printPage->runner()->setProject(project);
}

TfrmChild::~TfrmChild()
{
    tearDown();
}

void TfrmChild::buildLayout()
{
    pnStru = new QWidget(this);
    pnStru->setObjectName(QStringLiteral("pnStru"));
    acDeleteGC = treeAction(this, "acDeleteGC", QStringLiteral("删除"));
    acTVUp = treeAction(this, "acTVUp", QStringLiteral("上移"));
    acTVDown = treeAction(this, "acTVDown", QStringLiteral("下移"));
    acReNameGC = treeAction(this, "acReNameGC", QStringLiteral("重命名"));
    sbDel = flatButton(pnStru, "sbDel", acDeleteGC);
    sbUp = flatButton(pnStru, "sbUp", acTVUp);
    sbDown = flatButton(pnStru, "sbDown", acTVDown);
    sbRename = flatButton(pnStru, "sbRename", acReNameGC);
    tvGCStru = new QTreeWidget(pnStru);
    tvGCStru->setObjectName(QStringLiteral("tvGCStru"));
    tvGCStru->setItemDelegate(new ui::TextItemDelegate(tvGCStru));
    ui::repaintColumnsOnlyOncePainted(tvGCStru);
    tvGCStru->setHeaderHidden(true);
    // One line per node: the view need not measure each row.
    tvGCStru->setUniformRowHeights(true);
    tvGCStru->setColumnCount(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (QToolButton *b : { sbDel, sbUp, sbDown, sbRename })
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *stru = new QVBoxLayout(pnStru);
    stru->setContentsMargins(2, 2, 2, 2);
    stru->addLayout(buttons);
    stru->addWidget(tvGCStru, 1);

    pgcMain = new QTabWidget(this);
    // Tabs over the page without a drawn frame around it: the window opens without painting
    // two large frames first.
    pgcMain->setDocumentMode(true);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    tsGCGK = page(pgcMain, "tsGCGK", QStringLiteral("工程概况"));
    tsGCL = page(pgcMain, "tsGCL", QStringLiteral("工程量输入"));
    tsTotal = page(pgcMain, "tsTotal", QStringLiteral("工程汇总/分部汇总"));
    tsReport = page(pgcMain, "tsReport", QStringLiteral("报表打印"));
    tsPrint = page(pgcMain, "tsPrint", QStringLiteral("报表打印"));
    for (QWidget *hidden : { tsGCGK, tsTotal, tsReport })
        pgcMain->setTabVisible(pgcMain->indexOf(hidden), false);

    pnGCLTool = new QWidget(tsGCL);
    pnGCLTool->setObjectName(QStringLiteral("pnGCLTool"));
    AdvPanel10 = new QWidget(tsGCL);
    AdvPanel10->setObjectName(QStringLiteral("AdvPanel10"));
    AdvPanel10->hide();
    cmbDEMCList = new QComboBox(AdvPanel10);
    cmbDEMCList->setObjectName(QStringLiteral("cmbDEMCList"));
    new ShowWatch(cmbDEMCList, ui::guarded([this] { fillBillLocator(); }));
    cbChangeOnlyBH = new QCheckBox(QStringLiteral("仅改编号"), AdvPanel10);
    cbChangeOnlyBH->setObjectName(QStringLiteral("cbChangeOnlyBH"));
    auto *find = new QHBoxLayout(AdvPanel10);
    find->addWidget(new QLabel(QStringLiteral("项目定位："), AdvPanel10));
    find->addWidget(cmbDEMCList, 1);
    find->addWidget(cbChangeOnlyBH);
    dxtlQD = new QDSheet(tsGCL);
    dxtlQD->onEdited = [this](ui::TreeNodeId node) { return CommitQDCell(*dxtlQD, node); };
    sheetCommands = new QDSheetCommands(this, dxtlQD, pnGCLTool);
    new EmptySheetTyping(dxtlQD, sheetCommands->acAddDE);
    pnDE = new QWidget(tsGCL);
    pnDE->setObjectName(QStringLiteral("pnDE"));
    pgcDE = new QTabWidget(pnDE);
    pgcDE->setDocumentMode(true);
    pgcDE->setObjectName(QStringLiteral("pgcDE"));
    // Tabs at the bottom: the component picture strip comes down to the top of the component
    // tree and leaves them in sight.
    pgcDE->setTabPosition(QTabWidget::South);
    tsQD = page(pgcDE, "tsQD", QStringLiteral("清单导航"));
    tsDE = page(pgcDE, "tsDE", QStringLiteral("定额导航"));
    tsGJK = page(pgcDE, "tsGJK", QStringLiteral("构件库"));
    tsKeyBoard = page(pgcDE, "tsKeyBoard", QStringLiteral("虚拟键盘"));
    cmbGJK = new QComboBox(tsGJK);
    cmbGJK->setObjectName(QStringLiteral("cmbGJK"));
    cbNoteGJParam = new QCheckBox(QStringLiteral("注释参数"), tsGJK);
    cbNoteGJParam->setObjectName(QStringLiteral("cbNoteGJParam"));
    auto *gj = new QVBoxLayout(tsGJK);
    gj->addWidget(cmbGJK);
    gj->addWidget(cbNoteGJParam);
    gj->addStretch(1);
    (new QVBoxLayout(pnDE))->addWidget(pgcDE);
    auto *sheetSplit = new QSplitter(Qt::Vertical, tsGCL);
    sheetSplit->setObjectName(QStringLiteral("dfsSplitter2"));
    sheetSplit->addWidget(dxtlQD);
    sheetSplit->addWidget(pnDE);
    sheetSplit->setStretchFactor(0, 3);
    sheetSplit->setStretchFactor(1, 1);
    sheetSplit->setSizes({ 480, 240 });
    auto *gcl = new QVBoxLayout(tsGCL);
    gcl->setContentsMargins(0, 0, 0, 0);
    gcl->addWidget(pnGCLTool);
    gcl->addWidget(AdvPanel10);
    gcl->addWidget(sheetSplit, 1);

    dfsSplitter1 = new QSplitter(Qt::Horizontal, this);
    dfsSplitter1->setObjectName(QStringLiteral("dfsSplitter1"));
    dfsSplitter1->addWidget(pnStru);
    dfsSplitter1->addWidget(pgcMain);
    dfsSplitter1->setStretchFactor(1, 1);
    dfsSplitter1->setSizes({ 220, 780 });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(dfsSplitter1);

    tmSaveGC = new QTimer(this);
    tmSaveGC->setObjectName(QStringLiteral("tmSaveGC"));
    acQDRefresh = new QAction(QStringLiteral("刷新"), this);
    acQDRefresh->setObjectName(QStringLiteral("acQDRefresh"));
    addAction(acQDRefresh);
    // The sheet's menu holds the merge command; the library pages insert after its focus.
    acMergeSameDE = sheetCommands->acMergeSameDE;
    setNavigatorTarget(dxtlQD);

    struCommands = new GCStruCommands(this);
    connect(tvGCStru, &QTreeWidget::currentItemChanged, this,
        ui::guarded(
            [this](QTreeWidgetItem *node, QTreeWidgetItem *previous) { tvGCStruChange(node, previous); }));
    connect(pgcMain, &QTabWidget::currentChanged, this, [this] { pgcMainChange(); });
    connect(acQDRefresh, &QAction::triggered, this, [this] { pgcMainChange(); });
    connect(acMergeSameDE, &QAction::triggered, this, ui::guarded([this] {
        if (acMergeSameDEExecute(this, m_navigatorTarget))
            pgcMainChange();
    }));
    connect(tmSaveGC, &QTimer::timeout, this, ui::guarded([this] {
        // A save failure of the autosave goes to the status bar; the next tick tries again.
        // Nor does it touch a project that long work is reading.
        if (projectWorkRunning())
            return;
        const Status saved = SaveGC(true, SaveReport::StatusBar);
        if (!saved)
            showStatus(saved.message());
    }));
}

void TfrmChild::FormCreate()
{
    m_catalogueKey = CurGCID;
    m_creating = true;
    pgcDE->setCurrentWidget(tsQD);
    TSysConfig *config = SysConfig;
    ui::runGuarded([&] { dxtlQD->LoadLayout(); }, this);
    sheetCommands->quotaLibraryNames = [this] {
        QStringList names;
        if (cmbDEK) {
            for (int i = 0; i < cmbDEK->count(); ++i)
                names << cmbDEK->itemText(i);
        } else {
            for (const QuotaLibrary &library : FindQuotaLibraries())
                names << library.name;
        }
        return names;
    };
    if (config) {
        dxtlQD->setErrorColor(colorFromSettings(config->GetErrorColor(), QColor(Qt::red)));
        ui::runGuarded([&] { LoadGridLayouts(*this, *config); }, this);
        fillLibraryCombos();
        // Quota numbers typed into the sheet are looked up in the chosen quota library, which
        // is attached now even though its page is made only when first shown.
        ui::runGuarded([&] { attachQuotaLibrary(*config); }, this);
        cbChangeOnlyBH->setChecked(config->GetChangeOnlyBH());
    }
    if (DM) {
        ui::runGuarded(
            [&] {
                (void)OpenDatabase(DM->ddReport, GetReportPath() + QStringLiteral("report.mdb"));
                (void)OpenDatabase(DM->ddPrintPlan, GetReportPath() + QStringLiteral("系统.pl"));
            },
            this);
    }
    SetAutoSaveMinutes(config ? config->GetAutoSaveMinutes() : 0);
    if (config)
        cbNoteGJParam->setChecked(config->GetNoteGJParam());
    m_creating = false;
}

void TfrmChild::fillLibraryCombos()
{
    cmbGJK->clear();
    cmbGJK->addItems(libraryNames(QStringLiteral("x.gjk")));
    selectSetting(cmbGJK, SysConfig->GetGJKName());
}

void TfrmChild::attachQuotaLibrary(TSysConfig &config)
{
    const QList<QuotaLibrary> libraries = FindQuotaLibraries();
    const int chosen = ChooseQuotaLibrary(libraries, config.GetDEKName());
    if (chosen < 0)
        return;
    // Attached first, remembered after, as the page does: a file that is no quota library
    // raises here and is not kept as the choice to fail again at every start.
    if (DM)
        (void)OpenDatabase(DM->ddSysDE, libraries[chosen].path, QuotaLibraryTables());
    config.SetDEKName(libraries[chosen].name);
}

void TfrmChild::SetAutoSaveMinutes(int minutes)
{
    // An interval of 0 would fire on every pass of the event loop: 0 means no autosave.
    if (minutes <= 0) {
        tmSaveGC->stop();
        tmSaveGC->setInterval(0);
        return;
    }
    tmSaveGC->start(minutes * kMsPerMinute);
}

void TfrmChild::setNavigatorTarget(NavigatorTarget *target)
{
    m_navigatorTarget = target;
    if (qdNavigator)
        qdNavigator->setTarget(target);
    if (deNavigator)
        deNavigator->setTarget(target);
}

void TfrmChild::setProjectFile(const QString &path)
{
    m_projectFile = path;
    setWindowTitle(ProjectCaption(path));
}

void TfrmChild::tvGCStruChange(QTreeWidgetItem *node, QTreeWidgetItem *previous)
{
    if (!node || m_tornDown)
        return;
    const int level = GCStruLevel(node);
    xml::XmlNode *item = GCStruItem(node);
    // While the print page refreshes, another selection is dropped silently; the current
    // items change only with a selection that is taken. The tree shows the selection that
    // holds again, now and once the click that was refused is done with, so the refused item
    // is not left highlighted and a second click on it is a change again.
    if (ReportBusy || projectWorkRunning()) {
        if (!previous)
            return;
        const QPersistentModelIndex held(tvGCStru->indexFromItem(previous));
        const auto restore = [this, held] {
            QTreeWidgetItem *back = held.isValid() ? tvGCStru->itemFromIndex(held) : nullptr;
            if (!back)
                return;
            const QSignalBlocker block(tvGCStru);
            tvGCStru->setCurrentItem(back, 0, QItemSelectionModel::ClearAndSelect);
        };
        restore();
        QTimer::singleShot(0, this, restore);
        return;
    }
    if (level == 1) {
        CurDWGCItem = dynamic_cast<TDWGCItem *>(item);
        CurFBItem = nullptr;
    } else if (level == 2) {
        CurFBItem = dynamic_cast<TFBItem *>(item);
        CurDWGCItem = CurFBItem ? CurFBItem->GetDWGCItem() : nullptr;
    } else {
        CurFBItem = nullptr;
    }
    m_selectionLevel = level;
    if (printPage)
        printPage->runner()->setSelection(level, CurDWGCItem, CurFBItem);
    const int sheetTab = pgcMain->indexOf(tsGCL);
    if (level <= 1) {
        ReportBusy = true;
        // Hiding the sheet while it is shown may bring up the print page, which then refreshes
        // on its own: a second refresh would fill and prepare the report all over again.
        const bool printShown = pgcMain->currentWidget() == tsPrint;
        pgcMain->setTabVisible(sheetTab, false);
        if (printShown)
            pgcMainChange();
        else if (pgcMain->currentWidget() != tsPrint)
            pgcMain->setCurrentWidget(tsPrint);
    } else {
        ReportBusy = false;
        pgcMain->setTabVisible(sheetTab, true);
        if (pgcMain->currentWidget() == tsGCL)
            pgcMainChange();
        else
            pgcMain->setCurrentWidget(tsGCL);
    }
}

void TfrmChild::holdPageRefresh()
{
    m_pageRefreshHeld = true;
    // The library page in front waits for the first paint too, but its making need not: made
    // now, while the project file loads, only its hosting is left for then.
    makeShownLibraryPage();
}

void TfrmChild::releasePageRefreshAfterPaint()
{
    if (!m_pageRefreshHeld)
        return;
    // The paint is seen before it is done; the refresh is queued behind it.
    auto *watch = new FirstPaintWatch(tvGCStru->viewport(), this,
        [this] { QTimer::singleShot(0, this, ui::guarded([this] { releasePageRefresh(); })); });
    Q_UNUSED(watch);
    QTimer::singleShot(kUnpaintedRefreshDelayMs, this, ui::guarded([this] { releasePageRefresh(); }));
}

void TfrmChild::releasePageRefresh()
{
    if (!m_pageRefreshHeld)
        return;
    m_pageRefreshHeld = false;
    if (std::exchange(m_pageRefreshPending, false))
        pgcMainChange();
    ensureShownLibraryPage();
}

void TfrmChild::fillBillLocator()
{
    if (!std::exchange(m_billLocatorStale, false))
        return;
    cmbDEMCList->clear();
    if (!CurFBItem)
        return;
    QList<std::pair<QString, TQDItem *>> lines;
    CurFBItem->FillQDStrings(lines);
    for (const auto &[text, item] : lines)
        cmbDEMCList->addItem(text, QVariant::fromValue(static_cast<void *>(item)));
}

void TfrmChild::pgcMainChange()
{
    if (m_pageRefreshHeld) {
        m_pageRefreshPending = true;
        return;
    }
    // A report being made reads the project and its page's rows: the page stays, and no
    // refresh starts inside the one running.
    if (projectWorkRunning()) {
        if (m_takenPage && pgcMain->currentWidget() != m_takenPage) {
            const QSignalBlocker block(pgcMain);
            pgcMain->setCurrentWidget(m_takenPage);
        }
        return;
    }
    QWidget *active = pgcMain->currentWidget();
    m_takenPage = active;
    // The print page makes its report anew each time it comes up: the one made before is
    // not shown again, and a large project's report is too big to keep for nothing.
    if (active != tsPrint && printPage)
        printPage->leavePage();
    try {
        if (active == tsGCL) {
            // The locating list waits until it is seen: the sheet is what the user waits for,
            // and the list of a large division takes a while to make.
            m_billLocatorStale = true;
            if (cmbDEMCList->isVisible())
                fillBillLocator();
            dxtlQD->ShowQDTree(CurFBItem ? CurFBItem->GetQDList() : nullptr);
        } else if (active == tsPrint) {
            // The print page's refresh ends the busy state it was brought up under.
            if (ReportPrintPage *page = ensurePrintPage())
                page->refreshPage();
            ReportBusy = false;
        } else if (active == tsReport) {
            if (ReportListPage *page = ensureReportList())
                page->refreshPage();
        } else if (active == tsTotal) {
            if (TotalPage *page = ensureTotalPage()) {
                page->setDivision(CurFBItem);
                page->refresh();
            }
        } else if (active == tsGCGK) {
            if (GCGKPage *page = ensureGCGKPage()) {
                page->setProject(m_project, m_catalogueKey);
                page->refresh();
            }
        }
    } catch (const std::exception &e) {
        if (active == tsPrint)
            ReportBusy = false;
        showStatus(ui::errorMessage(e));
    } catch (...) {
        if (active == tsPrint)
            ReportBusy = false;
        showStatus(QStringLiteral("页面刷新失败。"));
    }
}

void TfrmChild::refreshShownReport()
{
    if (pgcMain->currentWidget() == tsPrint)
        pgcMainChange();
}

void TfrmChild::showStatus(const QString &text)
{
    if (frmMain)
        frmMain->ShowStatus(text);
}

Status TfrmChild::SaveGC(bool asynchronous, SaveReport report)
{
    if (m_tornDown || !m_project)
        return fail(ErrorKind::NotFound, QStringLiteral("没有打开的工程。"));
    m_project->GCInfo().SetLastUseDate(QDateTime::currentDateTime());
    if (asynchronous) {
        const QString target = CurGCFile.isEmpty() ? m_projectFile : CurGCFile;
        // The end arrives on the GUI thread; a window that is gone by then is not called.
        QPointer<TfrmChild> self(this);
        (void)TXMLSaveThread::Start(m_project, target, [self, report](const Status &result) {
            // A background save overtaken by a synchronous one ends cancelled: nothing to say.
            if (result || result.kind() == ErrorKind::Cancelled || !self)
                return;
            const QString text = QStringLiteral("工程保存失败：%1").arg(result.message());
            if (report == SaveReport::Box)
                ui::DialogService::instance().information(self, text);
            else
                self->showStatus(text);
        });
        return {};
    }
    auto *document = dynamic_cast<TQNNativeXML *>(m_project->document());
    if (!document)
        return fail(ErrorKind::NotFound, QStringLiteral("没有打开的工程。"));
    try {
        document->setLayout(xml::XmlLayout::Compact);
        SaveProjectNow(*document, m_projectFile, EncryptProjectFiles);
    } catch (const Error &e) {
        return fail(ErrorKind::Io, QStringLiteral("工程保存失败：%1").arg(e.message()));
    }
    return {};
}

void TfrmChild::settleBeforeFirstPaint()
{
    // Without this a newly shown window paints twice or more: once as it stands, again after
    // its layouts have run, with each view still showing both scroll bars the first time
    // (they go only when the view's own layout runs), and again for every widget that asks
    // to be painted once shown. Settled here, the first paint is the window as it stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QAbstractScrollArea *view : findChildren<QAbstractScrollArea *>()) {
        if (!view->isVisible())
            continue;
        QEvent settle(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(view, &settle);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

bool TfrmChild::commitEditInHand()
{
    return dxtlQD->commitEdit();
}

void TfrmChild::closeEvent(QCloseEvent *event)
{
    if (m_tornDown) {
        event->accept();
        return;
    }
    // Refused before the question: the user is not asked what cannot be done now.
    if (refusedWhileProjectWork(this)) {
        ChildCloseAccepted = false;
        event->ignore();
        return;
    }
    switch (ui::DialogService::instance().questionYesNoCancel(
        this, QStringLiteral("您是否确定要退出并保存所做修改吗?"))) {
    case ui::DialogService::Answer::Yes: {
        const Status saved = SaveGC(false);
        if (!saved) {
            // The project is not on disk: the window stays, so nothing is lost.
            ChildCloseAccepted = false;
            ui::DialogService::instance().information(this, saved.message());
            event->ignore();
            return;
        }
        ChildCloseAccepted = true;
        break;
    }
    case ui::DialogService::Answer::No:
        ChildCloseAccepted = true;
        break;
    default:
        ChildCloseAccepted = false;
        event->ignore();
        return;
    }
    tearDown();
    event->accept();
}

void TfrmChild::destroyWithoutSaving()
{
    if (refusedWhileProjectWork(this))
        return;
    tearDown();
    QWidget *window = parentWidget() ? parentWidget() : this;
    window->close();
}

void TfrmChild::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    tmSaveGC->stop();
    // A window whose project never came (its load failed) keeps the stored layouts as they are.
    if (m_hadProject) {
        ui::runGuarded([&] {
            if (const Status saved = SaveGridLayouts(*this); !saved)
                showStatus(saved.message());
        });
        ui::runGuarded([&] {
            if (const Status saved = dxtlQD->SaveLayout(); !saved)
                showStatus(saved.message());
        });
    }
    ui::runGuarded([&] { dxtlQD->ShowQDTree(nullptr); });
    ui::runGuarded([&] {
        // Only the document of this window: a later project may already live in it.
        if (GCDocument && CurDXGCItem == m_project && m_project) {
            GCDocument->clear();
            ForgetCurrentItems();
            ProjectFileLoad::tidyAfterClose();
        }
        m_project = nullptr;
    });
    ui::runGuarded([&] {
        if (frmMain)
            frmMain->EnableGCActions(false);
    });
    // Let go only now: the closing save above has written the project.
    m_projectLock.reset();
}

void TfrmChild::holdProjectLock(std::unique_ptr<fs::ProcessLock> lock)
{
    m_projectLock = std::move(lock);
}

} // namespace jss
