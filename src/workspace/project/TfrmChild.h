#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QCheckBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

namespace fs {
class ProcessLock;
}
class TDXGCItem;
class TSysConfig;
class DENavigator;
class NavigatorTarget;
class QDNavigator;
class ComponentPanel;
class ReportListPage;
class TotalPage;
class GCGKPage;
class ReportPrintPage;
struct GJFormula;
class QDSheet;
class QDSheetCommands;
class GCStruCommands;
class KeyPad;

// The project window: the structure tree on the left, the pages on the right. It lives in
// a sub-window of the frame's MDI area; at most one exists.
class TfrmChild : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmChild(TDXGCItem *project, QWidget *parent = nullptr);
    ~TfrmChild() override;

    // How a save tells its failure: a message box for a command, the status bar for an autosave.
    enum class SaveReport { Box, StatusBar };

    // Stamps the project's last use and saves it. Asynchronous: starts a background save
    // unless one runs (the request is then dropped); its failure arrives later and is told
    // as `report` says. Synchronous: waits for a running background save, then writes the
    // compact layout; the failure is returned.
    [[nodiscard]] Status SaveGC(bool asynchronous, SaveReport report = SaveReport::Box);
    // What the user typed into the open cell of the sheet goes into the project before a
    // command acts on it; false when it cannot (the user has been told why, and the editor
    // stays open with the text).
    [[nodiscard]] bool commitEditInHand();

    // The page refresh: rebuilds the active page from the model. Never raises; a failure
    // goes to the status bar and the page keeps what it had built.
    void pgcMainChange();
    // A name the shown report prints changed (a unit project or the project renamed): the
    // report on the print page is made again, so neither the page nor an export keeps the old.
    void refreshShownReport();

    // While a project opens, the page refresh is held until the structure tree has first
    // painted: the window with its tree is on screen before a large division's sheet is built.
    // The held refresh runs on the next pass of the event loop after that paint, or after a
    // short delay when no paint comes (a window that is not on screen).
    void holdPageRefresh();
    void releasePageRefreshAfterPaint();
    bool pageRefreshHeld() const { return m_pageRefreshHeld; }
    // Once shown: lets the window settle, so that its first paint is its only one.
    void settleBeforeFirstPaint();

    // 0 stops the autosave.
    void SetAutoSaveMinutes(int minutes);

    const QString &projectFile() const { return m_projectFile; }
    void setProjectFile(const QString &path);
    // Held until the window closes: another copy of the program then cannot open the project.
    void holdProjectLock(std::unique_ptr<fs::ProcessLock> lock);
    int catalogueKey() const { return m_catalogueKey; }
    void setCatalogueKey(int key) { m_catalogueKey = key; }
    TDXGCItem *project() const { return m_project; }
    // The window is built before its project has loaded; the project comes here.
    void setProject(TDXGCItem *project);
    // True once the window accepted a close: it is on its way out and holds no project.
    bool closing() const { return m_tornDown; }
    bool creating() const { return m_creating; }

    // Destroys the window without the close question and without saving.
    void destroyWithoutSaving();

    // The calculation sheet's focus, for the library pages and the merge command; nil: none.
    void setNavigatorTarget(NavigatorTarget *target);

    // The component library chosen elsewhere (the maintenance window) is the panel's now.
    void selectComponentLibrary(const QString &name);
    // The data viewer over the project's document, as a window of the frame.
    void showDataStructure();

    // The pages behind tabs are made the first time they are shown (or asked for here):
    // opening a project shows its structure tree without building reports, totals or a
    // component library nobody has looked at yet. The library page in front (the bill
    // library) is made with the first division's sheet, just after the window first paints.
    // The component panel needs the data module and the settings; without them it stays nil.
    ReportPrintPage *ensurePrintPage();
    ReportListPage *ensureReportList();
    TotalPage *ensureTotalPage();
    GCGKPage *ensureGCGKPage();
    ComponentPanel *ensureComponentPanel();
    QDNavigator *ensureQDNavigator();
    DENavigator *ensureDENavigator();
    KeyPad *ensureKeyPad();

    // Layout (names as the rest of the program finds them).
    QWidget *pnStru = nullptr;
    QToolButton *sbDel = nullptr;
    QToolButton *sbUp = nullptr;
    QToolButton *sbDown = nullptr;
    QToolButton *sbRename = nullptr;
    QTreeWidget *tvGCStru = nullptr;
    QSplitter *dfsSplitter1 = nullptr;
    QTabWidget *pgcMain = nullptr;
    QWidget *tsGCGK = nullptr;
    QWidget *tsGCL = nullptr;
    QWidget *tsTotal = nullptr;
    QWidget *tsReport = nullptr;
    QWidget *tsPrint = nullptr;
    QWidget *pnGCLTool = nullptr;
    QWidget *AdvPanel10 = nullptr;
    QComboBox *cmbDEMCList = nullptr;
    QCheckBox *cbChangeOnlyBH = nullptr;
    QDSheet *dxtlQD = nullptr;
    QDSheetCommands *sheetCommands = nullptr;
    GCStruCommands *struCommands = nullptr;
    KeyPad *keyPad = nullptr;
    QWidget *pnDE = nullptr;
    QTabWidget *pgcDE = nullptr;
    QWidget *tsQD = nullptr;
    QWidget *tsDE = nullptr;
    QWidget *tsGJK = nullptr;
    QWidget *tsKeyBoard = nullptr;
    QDNavigator *qdNavigator = nullptr;
    DENavigator *deNavigator = nullptr;
    QTreeWidget *tvQD = nullptr;
    QComboBox *cmbDEK = nullptr;
    QComboBox *cmbGJK = nullptr;
    QCheckBox *cbNoteGJParam = nullptr;
    QTimer *tmSaveGC = nullptr;
    // The hosted pages, nil until first shown (see ensurePrintPage).
    ReportPrintPage *printPage = nullptr;
    ReportListPage *reportList = nullptr;
    TotalPage *totalPage = nullptr;
    GCGKPage *gcgkPage = nullptr;
    ComponentPanel *componentPanel = nullptr;

    // Structure-tree commands; their handlers come with the tree's commands.
    QAction *acDeleteGC = nullptr;
    QAction *acTVUp = nullptr;
    QAction *acTVDown = nullptr;
    QAction *acReNameGC = nullptr;
    QAction *acQDRefresh = nullptr;
    // "合并相同项..." (工程汇总); offered by the sheet's pop-up menu.
    QAction *acMergeSameDE = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildLayout();
    void hostPages();
    void addComponentLine(const GJFormula &formula);
    void FormCreate();
    void fillLibraryCombos();
    void attachQuotaLibrary(TSysConfig &config);
    void tvGCStruChange(QTreeWidgetItem *node, QTreeWidgetItem *previous = nullptr);
    // What destruction undoes, once, each step on its own so one failure skips nothing.
    void tearDown();
    void releasePageRefresh();
    // Makes the library page now behind pgcDE's current tab, if it is not made yet.
    void ensureShownLibraryPage();
    template<class Navigator> Navigator *makeLibraryPage(QWidget *tab);
    template<class Navigator> Navigator *hostLibraryPage(QWidget *tab, Navigator *made = nullptr);
    // Makes, out of sight, the library page behind pgcDE's current tab, for ensureShownLibraryPage
    // to host later.
    void makeShownLibraryPage();
    void showStatus(const QString &text);
    // Fills cmbDEMCList with the current division's bills if they changed since it was filled.
    void fillBillLocator();

    TDXGCItem *m_project;
    NavigatorTarget *m_navigatorTarget = nullptr;
    QDNavigator *m_madeQDNavigator = nullptr; // made, not yet hosted
    QString m_projectFile;
    int m_catalogueKey = 0;
    std::unique_ptr<fs::ProcessLock> m_projectLock;
    bool m_creating = false;
    bool m_tornDown = false;
    bool m_hadProject = false;
    bool m_pageRefreshHeld = false;
    bool m_pageRefreshPending = false;
    // The page last brought up: while long work reads the project, the window stays on it.
    QWidget *m_takenPage = nullptr;
    bool m_billLocatorStale = false;
    // The structure tree's selected level, for a print page made after the selection.
    int m_selectionLevel = 0;
};

// The file-name part of a path: the project window's caption.
QString ProjectCaption(const QString &path);

} // namespace jss
