// The frame's commands on settings, tools, help, text and the project's file.
#include "workspace/frame/TfrmMain.h"

#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/DesktopOpen.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/InputPrompt.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/store/ProjectArchive.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/dialogs/TfrmSetConfig.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmSymbol.h"
#include "workspace/frame/HelpKey.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/frame/SystemCalculator.h"
#include "workspace/frame/TextCommands.h"
#include "workspace/project/TfrmChild.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTreeWidget>
#include <QUrl>

namespace jss {

namespace {

// The code the component-library maintainers type to open their window.
const QString kComponentLibraryCode = QStringLiteral("hkmtqe5803627");

// Hourglass and a frozen frame while a slow window is built; both undone however it ends.
class BusyFrame
{
public:
    // Shows the wait cursor and stops repaints of `frame` for as long as this object lives.
    explicit BusyFrame(QWidget *frame)
        : m_frame(frame)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_frame->setUpdatesEnabled(false);
    }
    // Runs however the scope ends, an exception included, so the cursor stack and the repaints
    // never stay changed.
    ~BusyFrame()
    {
        m_frame->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // Copying is deleted: each copy's destructor would restore the cursor once more and re-enable
    // repaints early.
    BusyFrame(const BusyFrame &) = delete;
    BusyFrame &operator=(const BusyFrame &) = delete;

private:
    // Not owned; the frame must outlive this object.
    QWidget *m_frame;
};

// The string grid that has the focus (or whose cell editor has it) inside `window`.
ui::StringGrid *focusedStringGrid(QWidget *window)
{
    // Walks up from the focus widget, stopping at `window`. The first string grid found, such as
    // the one owning a cell editor, counts only if it lies inside `window`. No focus, or focus
    // with no grid above it, gives nullptr.
    for (QWidget *w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (auto *grid = qobject_cast<ui::StringGrid *>(w))
            return window->isAncestorOf(grid) ? grid : nullptr;
    return nullptr;
}

} // namespace

// openUrl and startProgram are stored as replaceable callables, and every command reaches them
// through these members. Commands are bound by action name through onCommand.
void TfrmMain::connectToolCommands()
{
    openUrl = [](const QUrl &url) { return ui::openUrl(url); };
    // Parented to the frame, so it is deleted with it and its filter removed. from->window()
    // parents the message about a missing help file to the window where F1 was typed, a modal
    // dialog included.
    new HelpKey([this](const QString &section, QWidget *from) { showHelp(section, from->window()); }, this);
    startProgram = [](const QString &program) { return QProcess::startDetached(program, {}); };
    const auto on
        = [this](const char *name, std::function<void()> handler) { onCommand(name, std::move(handler)); };
    on("acSetGCGK", [this] { acSetGCGKExecute(); });
    on("acImportGC", [this] {
        // Without a catalogue the command does nothing.
        if (m_catalogue)
            m_catalogue->importProjects(*this);
    });
    on("acExportGC", [this] { acExportGCExecute(); });
    on("acSetGridInfo", [this] { acSetGridInfoExecute(); });
    // Reads frmChild each time a symbol is inserted, not once here; with no project window open
    // there is no target.
    on("acInsertSymbol", [] {
        // Program-wide and kept: it inserts into whatever the project window has focused then.
        ShowSymbolPalette([]() -> QWidget * { return frmChild ? frmChild->focusWidget() : nullptr; });
    });
    on("acCalculater", [this] {
        const QString calculator = FindCalculator();
        // Finding no calculator and failing to start the one found lead to the same message.
        if (calculator.isEmpty() || !startProgram(calculator))
            ui::DialogService::instance().information(this, QStringLiteral("系统中没有找到计算器程序。"));
    });
    on("acSetConfig", [this] {
        // The changes are applied only when the settings dialog reports it was accepted.
        if (m_config && EditSystemConfig(*m_config, this))
            ApplySystemConfig();
    });
    on("acHelp", [this] { showHelp(HelpSectionFor(QApplication::focusWidget()), this); });
    on("acAccessWebSite", [this] {
        // A bare host name gets a scheme from QUrl::fromUserInput; a failed open shows the
        // desktop's failure text.
        const QString site = m_config ? m_config->GetWebSite().trimmed() : QString();
        if (site.isEmpty())
            ui::DialogService::instance().information(this,
                QStringLiteral(
                    "没有设置公司网址：请在程序文件夹的“系统设置.ini”的[其他设置]中填写“公司网址”。"));
        else if (const QUrl url = QUrl::fromUserInput(site); !openUrl(url))
            ui::DialogService::instance().information(this, ui::desktopOpenFailedText(url));
    });
    const auto text = [this](TextCommand command) {
        // Only the active, not-closing project window is used; whether the command did anything is
        // ignored.
        if (TfrmChild *w = activeProjectWindow())
            (void)RunTextCommand(w->focusWidget(), command);
    };
    on("acTextCopy", [text] { text(TextCommand::Copy); });
    on("acTextPaste", [text] { text(TextCommand::Paste); });
    on("acTextCut", [text] { text(TextCommand::Cut); });
    // Connected directly rather than through onCommand. Guarded, and refused while project work
    // runs.
    connect(action(QStringLiteral("N22")), &QAction::triggered, this, ui::guarded([this] {
        if (!refusedWhileProjectWork(this))
            N22Click();
    }));
}

// The section becomes the URL fragment; an empty section opens help.html at its top.
void TfrmMain::showHelp(const QString &section, QWidget *parent)
{
    // HTML in place of the compiled help: every desktop opens it in its browser.
    const QString help = fs::programPath(QStringLiteral("help.html"));
    if (!QFileInfo::exists(help)) {
        ui::DialogService::instance().information(parent,
            QStringLiteral("找不到帮助文件“%1”：请把它放回程序文件夹（重新运行 scripts/run.sh 会补上）。")
                .arg(QDir::toNativeSeparators(help)));
        return;
    }
    QUrl url = QUrl::fromLocalFile(help);
    if (!section.isEmpty())
        url.setFragment(section);
    if (!openUrl(url))
        ui::DialogService::instance().information(parent, ui::desktopOpenFailedText(url));
}

// Recalculation comes first, then each sub-window reloads its grid layouts and repaints, and
// project windows take the new autosave interval.
void TfrmMain::ApplySystemConfig()
{
    // Decimals and brackets may have changed.
    action(QStringLiteral("acCalcAll"))->trigger();
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        QWidget *w = sub->widget();
        if (!w)
            continue;
        // Guarded per window, so one window's failure does not stop the rest.
        ui::runGuarded([&] { LoadGridLayouts(*w, *m_config); }, this);
        w->update();
        if (auto *child = qobject_cast<TfrmChild *>(w))
            child->SetAutoSaveMinutes(m_config->GetAutoSaveMinutes());
    }
    ApplyToolbarConfig();
}

// The dialog may rename the project file, which it passes back through `file`. Nothing happens
// without an active project window, a catalogue or a loaded project.
void TfrmMain::acSetGCGKExecute()
{
    TfrmChild *w = activeProjectWindow();
    if (!w || !m_catalogue || !w->project())
        return;
    TGCGKList *overview = w->project()->GCGKList();
    QString file = w->projectFile();
    if (!m_catalogue->editProjectProperties(*this, overview, w->catalogueKey(), file))
        return;
    w->setProjectFile(file);
    // An empty CurGCFile means the background save writes nowhere, so it is only redirected, never
    // started.
    if (!CurGCFile.isEmpty())
        CurGCFile = file;
    // An overview without a name row leaves the name to the header, which the dialog renamed too.
    const QString name = overview->GCMC().isEmpty() ? w->project()->GCInfo().GCMC() : overview->GCMC();
    if (QTreeWidgetItem *root = w->tvGCStru->topLevelItem(0))
        root->setText(0, name);
    // The report is refreshed with the new name before the save.
    w->refreshShownReport();
    // The overview changed in memory only: it goes to the file like any other change.
    if (const Status saved = w->SaveGC(true); !saved)
        ui::DialogService::instance().information(this, saved.message());
}

void TfrmMain::acExportGCExecute()
{
    TfrmChild *w = activeProjectWindow();
    if (!w) {
        // With no project window the export opens the project manager instead.
        action(QStringLiteral("acManage"))->trigger();
        return;
    }
    const QString source = w->projectFile();
    QString proposed = QFileInfo(source).fileName();
    proposed.chop(3);
    // Offered beside the project, not in whatever folder the program was started from.
    proposed = QFileInfo(source).absoluteDir().filePath(proposed + QStringLiteral(".zqv"));
    auto &dialogs = ui::DialogService::instance();
    const QString target
        = dialogs.saveFileName(this, QStringLiteral("导出工程"), proposed, ui::filters::projectExport());
    // An empty name means the user cancelled the dialog.
    if (target.isEmpty())
        return;
    // A background save still writing would leave half a project in the copy.
    TXMLSaveThread::WaitForRunning();
    const Status exported = ExportProjectFile(
        source, target, m_config && m_config->GetZipOnExport(), [this](const QString &question) {
            return ui::DialogService::instance().question(this, question) == ui::DialogService::Answer::Yes;
        });
    if (exported)
        dialogs.information(this, QStringLiteral("导出成功"));
    else if (exported.kind() != ErrorKind::Cancelled)
        dialogs.information(this, exported.message());
}

void TfrmMain::acSetGridInfoExecute()
{
    TfrmChild *w = activeProjectWindow();
    if (!w)
        return;
    // Only a grid that has the focus in the active project window is edited. Without settings the
    // colour is an invalid QColor.
    if (ui::StringGrid *grid = focusedStringGrid(w))
        (void)EditGridColumns(
            *grid, m_config ? colorFromSettings(m_config->GetSelectedNodeColor(), QColor()) : QColor(), this);
}

void TfrmMain::N22Click()
{
    const QString code = InputBox(
        ui::InputPromptDialog::maskedCaption(), QStringLiteral("维护密码"), QStringLiteral("Default string"));
    // A wrong code or no catalogue ends the command without a word.
    if (code != kComponentLibraryCode || !m_catalogue)
        return;
    // Kept until the library window returns from showComponentLibrary.
    const BusyFrame busy(this);
    m_catalogue->showComponentLibrary(*this, [](const QString &name) {
        // Looked up when a library is chosen, so it reaches whatever project window is open then.
        if (frmChild)
            frmChild->selectComponentLibrary(name);
    });
}

} // namespace jss
