#pragma once

#include "workspace/ProjectHost.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QUrl;

namespace jss {

class TfrmChild;
class TSysConfig;

// The hidden file beside a project whose OS lock says that a copy of the program has it open.
QString ProjectLockFile(const QString &projectFile);
// Why a project open in another copy of the program is not opened here.
QString ProjectInUseMessage(const QString &projectFile);

// The frame window: the MDI area with the menus, the tool bar and the status bar; it sets
// up the program-wide services when it is made and opens projects into project windows.
class TfrmMain : public QMainWindow, public ProjectHost
{
    Q_OBJECT
public:
    // `settingsFile` empty: "系统设置.ini" in the program folder.
    explicit TfrmMain(const QString &settingsFile = QString(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Installed by the program; without it the frame opens with no project manager.
    void setCatalogueWindows(CatalogueWindows *windows);
    CatalogueWindows *catalogueWindows() const { return m_catalogue; }

    // Loads the file into the program-wide document and shows it in a new project window.
    // False when nothing was opened: a project window that has not accepted its close still
    // exists, another copy of the program has the project open, the file could not be read (the
    // user has been told of both), or the password was refused.
    bool OpenGC(const QString &fileName, int GC_ID);
    // Enables or disables exactly the commands that need an open project.
    void EnableGCActions(bool value);
    // Asks every MDI child to close, first to last; false when one refused.
    bool CloseAllChildren();
    void ApplyToolbarConfig();
    // The middle panel of the status bar.
    void ShowStatus(const QString &text) override;

    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The project window when it is the active MDI child.
    TfrmChild *activeProjectWindow() const;
    // The project commands EnableGCActions switches.
    static const QStringList &projectActionNames();
    // Commands that neither close, replace nor change the open project: they run while long
    // work reads it. Every other command is refused then.
    static bool leavesProjectAlone(const QString &actionName);

    // After the settings dialog's OK: the project recalculated, every window's grid looks and
    // the project window's autosave interval from the settings, the tool bar.
    void ApplySystemConfig();

    // How the frame opens documents and addresses and starts programs (the help file, the web
    // site, the calculator); tests replace them. False when nothing could be started.
    std::function<bool(const QUrl &url)> openUrl;
    std::function<bool(const QString &program)> startProgram;

    QToolBar *tbToolBar = nullptr;
    QTimer *tmHintEveryDay = nullptr;
    QTimer *tmManageGCXM = nullptr;
    QMenu *mniWindows = nullptr;

    // ProjectHost
    QWidget *hostWindow() override { return this; }
    bool closeProjects() override { return CloseAllChildren(); }
    bool openProject(const QString &file, const QString &catalogueId) override;
    TDXGCItem *loadProjectFile(const QString &file, TQNNativeXML &document) override;
    bool askNewPassword(QString &stored) override;
    QString currentProjectFile() const override;
    bool refusedWhileBusy() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &settingsFile);
    // Attaches the catalogue and the bill library; what is missing or failed is kept for the
    // user, told once when the frame first shows.
    void OpenSystemDatabases();
    void TidyProjectStore();
    void RunPurge();
    void FormShow();
    void tmHintEveryDayTimer();
    void tmManageGCXMTimer();
    void buildCommands();
    void connectCommands();
    // Runs `handler` on the command's trigger, guarded, and refused while long work reads the
    // project unless the command leaves the project alone.
    void onCommand(const char *name, std::function<void()> handler);
    void connectToolCommands();
    // Opens help.html at the anchor `section` (its top when empty); a failure is told over
    // `parent`.
    void showHelp(const QString &section, QWidget *parent);
    void acSetGCGKExecute();
    void acExportGCExecute();
    void acSetGridInfoExecute();
    void N22Click();
    void fillWindowMenu();
    QAction *addCommand(
        const char *name, const QString &caption, const QString &hint, const QKeySequence &key);

    std::unique_ptr<TSysConfig> m_config;
    QMdiArea *m_mdi = nullptr;
    QLabel *m_statusText = nullptr;
    QHash<QString, QAction *> m_actions;
    CatalogueWindows *m_catalogue = nullptr;
    int m_fixedWindowItems = 0;
    bool m_shownOnce = false;
    QStringList m_startProblems;
    // A settings notice or the start's problems are on the screen: the tip and the manager
    // wait for them.
    bool m_telling = false;
};

} // namespace jss
