#include "workspace/frame/TfrmMain.h"

#include "model/file/FileReplace.h"
#include "model/file/ProjectFileLoad.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/base/Error.h"
#include "platform/fs/ProcessLock.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/SafeWrite.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/ProgramIcon.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/DamagedProject.h"
#include "services/store/FinishInterrupted.h"
#include "services/store/Folders.h"
#include "services/store/ReconcileCatalogue.h"
#include "services/store/StagingTidy.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/dialogs/TfrmOpenGC.h"
#include "workspace/dialogs/TfrmSetPassword.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/frame/PurgeDeletedFiles.h"
#include "workspace/frame/TextLines.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/structure/ShowGCStru.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace jss {

QString ProjectLockFile(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

QString ProjectInUseMessage(const QString &projectFile)
{
    return QStringLiteral("工程“%1”正被另一个正在运行的翎川工程量计算式打开（另一个用户或另一个会话），"
                          "不能同时打开：两处的保存会互相覆盖。请先在那个程序中关闭这个工程。")
        .arg(QDir::toNativeSeparators(projectFile));
}

namespace {

// A project that does not read is told with what the user can do about it.
QString openFailureText(const Failure &failure, const QString &file)
{
    if (failure.kind != ErrorKind::Damaged)
        return failure.message;
    return failure.message + QLatin1Char('\n') + DamagedProjectRemedy(file);
}

} // namespace

TfrmMain::TfrmMain(const QString &settingsFile, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("翎川工程量计算式"));
    // Every window of the program, the project windows in the MDI area among them.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ui::programIcon());
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    setFont(song);
    frmMain = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiClient"));
    m_mdi->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdi);

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("stbMainForm"));
    auto *welcome = new QLabel(QStringLiteral("欢迎使用翎川软件"), status);
    welcome->setMinimumWidth(160);
    m_statusText = new QLabel(status);
    m_statusText->setObjectName(QStringLiteral("stbMessage"));
    m_statusText->setMinimumWidth(300);
    status->addWidget(welcome);
    status->addWidget(m_statusText, 1);

    tmHintEveryDay = new QTimer(this);
    tmHintEveryDay->setObjectName(QStringLiteral("tmHintEveryDay"));
    tmHintEveryDay->setInterval(100);
    tmManageGCXM = new QTimer(this);
    tmManageGCXM->setObjectName(QStringLiteral("tmManageGCXM"));
    tmManageGCXM->setInterval(100);
    connect(tmHintEveryDay, &QTimer::timeout, this, ui::guarded([this] { tmHintEveryDayTimer(); }));
    connect(tmManageGCXM, &QTimer::timeout, this, ui::guarded([this] { tmManageGCXMTimer(); }));

    buildCommands();
    connectCommands();
    setCatalogueWindows(nullptr);
    FormCreate(settingsFile);
    // File dialogs that name no folder start beside the open project, else in the project folder.
    ui::DialogService::instance().setStartFolder([this] {
        const QString project = currentProjectFile();
        return project.isEmpty() ? GetProjectPath() : QFileInfo(project).absolutePath();
    });

    auto *site = new QLabel(m_config ? m_config->GetWebSite() : QString(), status);
    site->setMinimumWidth(200);
    status->addPermanentWidget(site);
}

TfrmMain::~TfrmMain()
{
    // Project windows undo their state through the frame: they go while it still stands.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        delete w;
    // A background save still writing must finish before the program goes.
    TXMLSaveThread::WaitForRunning();
    frmMain = nullptr;
    ui::DialogService::instance().setStartFolder(nullptr);
    fs::setStagingFolderRecorder(nullptr);
    UnitList.clear();
    if (SysConfig == m_config.get())
        SysConfig = nullptr;
}

void TfrmMain::setCatalogueWindows(CatalogueWindows *windows)
{
    m_catalogue = windows;
    // The new-project dialog belongs to the catalogue; without one the command would do nothing.
    action(QStringLiteral("acNewGC"))->setEnabled(windows != nullptr);
}

void TfrmMain::FormCreate(const QString &settingsFile)
{
    m_config = std::make_unique<TSysConfig>(settingsFile);
    SysConfig = m_config.get();
    // Said after the work the write accompanied, once the event loop runs: at start-up that
    // is with the frame on the screen, before the tip and the manager.
    m_config->setWriteFailureNotice([this](const QString &message) {
        QMetaObject::invokeMethod(
            this,
            [this, message] {
                m_telling = true;
                ui::DialogService::instance().information(this, message);
                m_telling = false;
            },
            Qt::QueuedConnection);
    });
    TDXGCItem::SetFormulaBrackets(
        FormulaBrackets::fromSettings(m_config->GetCalcBrackets(), m_config->GetNoteBrackets()));
    OpenSystemDatabases();
    TidyProjectStore();
    if (!GCDocument)
        GCDocument = std::make_unique<TQNNativeXML>();
    ApplyToolbarConfig();
    EnableGCActions(false);
    RunPurge();
    const Expected<QStringList> units = ReadTextLines(
        fs::programPath(QStringLiteral("单位.txt")), QStringLiteral("计算式表的单位列没有单位可选"));
    UnitList = units.valueOr(QStringList());
    if (!units)
        m_startProblems << units.message();
    QFont hint(QStringLiteral("宋体"));
    hint.setPointSize(9);
    QToolTip::setFont(hint);
    GJImageFile = fs::programPath(QStringLiteral("image.wmf"));
}

void TfrmMain::OpenSystemDatabases()
{
    if (!DM)
        return;
    // A missing file leaves its database unattached: the user learns at once which file and
    // what it costs, and the statements on it name the file again where they run.
    const struct
    {
        jet::Database &database;
        QString file;
        QString withoutIt;
    } databases[] = {
        { DM->ddManage, QStringLiteral("Manage.mdb"),
            QStringLiteral("工程目录不能使用，不能新建、打开或管理工程") },
        { DM->ddSysQD, QStringLiteral("清单库.mdb"),
            QStringLiteral("清单的查找、插入和清单库维护都不能使用") },
    };
    for (const auto &d : databases) {
        const QString path = GetDataPath() + d.file;
        try {
            if (!OpenDatabase(d.database, path))
                m_startProblems << QStringLiteral(
                    "找不到数据库文件“%1”，%2。请把这个文件放回程序文件夹的 Data "
                    "文件夹（可从程序的安装包中复制），然后重新启动程序。")
                                       .arg(QDir::toNativeSeparators(d.database.databaseName()), d.withoutIt);
        } catch (const Error &e) {
            m_startProblems << e.message();
        }
    }
}

void TfrmMain::TidyProjectStore()
{
    // A rename or save killed midway must not cost a project: catalogue rows are led back to
    // renamed files, added files get their rows, interrupted deletes are finished, and the
    // staging files that no running writer owns are removed.
    ui::runGuarded(
        [&] {
            if (const Expected<int> mended = ReconcileCatalogue(); !mended)
                ShowStatus(mended.message());
            else if (const Expected<int> finished = FinishInterruptedChanges(); !finished)
                ShowStatus(finished.message());
        },
        this);
    ui::runGuarded([] { (void)RemoveLeftoverStagingFiles(); }, this);
    RecordStagingFolders();
}

void TfrmMain::RunPurge()
{
    if (!DM)
        return;
    const Expected<int> purged
        = PurgeDeletedFiles(*m_config, DM->ddManage, GetRecyclePath(), QDateTime::currentDateTime());
    if (!purged)
        ShowStatus(purged.message());
}

void TfrmMain::ApplyToolbarConfig()
{
    QAction *bz = action(QStringLiteral("acIsShowBZ"));
    QAction *script = action(QStringLiteral("acIsScriptFormat"));
    {
        // Ticking from the settings is no command: nothing is written back.
        const QSignalBlocker quietBz(bz);
        const QSignalBlocker quietScript(script);
        bz->setChecked(m_config->GetShowBZ());
        script->setChecked(m_config->GetScriptFormat());
    }
    tbToolBar->setVisible(m_config->GetShowToolBar());
    if (!m_config->GetShowToolCaption())
        tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (m_config->GetToolCaptionPosition() == static_cast<int>(ToolCaptionPosition::Bottom))
        tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    else
        tbToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TfrmMain::ShowStatus(const QString &text)
{
    m_statusText->setText(text);
}

TfrmChild *TfrmMain::activeProjectWindow() const
{
    QMdiSubWindow *w = m_mdi->activeSubWindow();
    if (!w && m_mdi->subWindowList().size() == 1)
        w = m_mdi->subWindowList().constFirst();
    auto *child = w ? qobject_cast<TfrmChild *>(w->widget()) : nullptr;
    return child && !child->closing() ? child : nullptr;
}

bool TfrmMain::CloseAllChildren()
{
    bool all = true;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (!w->close())
            all = false;
    return all;
}

bool TfrmMain::OpenGC(const QString &fileName, int GC_ID)
{
    if (refusedWhileProjectWork(this))
        return false;
    // A project window that kept its project (its close was cancelled or its save failed)
    // still holds the one document: loading another would pull the project from under it.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (auto *child = qobject_cast<TfrmChild *>(w->widget()); child && !child->closing())
            return false;
    // Another copy of the program (another user, another session) that has the project open
    // would drop on its next save what this one saved, and the other way round. A folder
    // that cannot hold the lock file (read-only) cannot be saved into either: it opens.
    auto lock = fs::ProcessLock::lockFile(ProjectLockFile(fileName));
    if (!lock && lock.kind() == ErrorKind::Busy) {
        ui::DialogService::instance().information(this, ProjectInUseMessage(fileName));
        return false;
    }
    if (!GCDocument)
        GCDocument = std::make_unique<TQNNativeXML>();
    ForgetCurrentItems();
    GCDocument->clear();
    // The file loads on a worker thread while the window it is shown in is built here.
    ProjectFileLoad load(fileName, *GCDocument, DecryptOnOpen);
    // The sub-window first and the project window made inside it: its many widgets are born
    // with the fonts and style they keep, instead of being told again on a move.
    auto *sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_mdi->addSubWindow(sub);
    auto *child = new TfrmChild(nullptr, sub);
    sub->setWidget(child);
    // The sub-window takes its caption from the project window.
    child->setProjectFile(fileName);
    child->setCatalogueKey(GC_ID);
    if (lock)
        child->holdProjectLock(std::move(*lock));
    // Shown, but not painted before the event loop runs again: the showing is done while the
    // file still loads. Anything the user is shown meanwhile (the progress window of a long
    // load, the password prompt) finds the window out of sight.
    child->holdPageRefresh();
    sub->showMaximized();
    const Expected<TDXGCItem *> loaded = FinishProjectLoad(load, *GCDocument, this, [sub] { sub->hide(); });
    if (!loaded) {
        delete sub;
        if (loaded.kind() != ErrorKind::Cancelled)
            ui::DialogService::instance().information(this, openFailureText(loaded.failure(), fileName));
        return false;
    }
    CurDXGCItem = *loaded;
    child->setProject(CurDXGCItem);
    frmChild = child;
    ShowGCStru(*child->tvGCStru, CurDXGCItem);
    if (sub->isHidden())
        sub->showMaximized();
    child->settleBeforeFirstPaint();
    child->releasePageRefreshAfterPaint();
    EnableGCActions(true);
    CurGCFile = fileName;
    DecryptOnOpen = true;
    return true;
}

bool TfrmMain::openProject(const QString &file, const QString &catalogueId)
{
    return OpenGC(file, catalogueId.toInt());
}

TDXGCItem *TfrmMain::loadProjectFile(const QString &file, TQNNativeXML &document)
{
    const Expected<TDXGCItem *> loaded = OpenProjectFile(file, document, this);
    if (loaded)
        return *loaded;
    if (loaded.kind() != ErrorKind::Cancelled)
        ui::DialogService::instance().information(this, openFailureText(loaded.failure(), file));
    return nullptr;
}

bool TfrmMain::askNewPassword(QString &stored)
{
    return AskNewPassword(stored, this);
}

bool TfrmMain::refusedWhileBusy()
{
    return refusedWhileProjectWork(this);
}

QString TfrmMain::currentProjectFile() const
{
    return frmChild && !frmChild->closing() ? frmChild->projectFile() : QString();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    tmHintEveryDay->start();
    tmManageGCXM->start();
    CurGCFile.clear();
    ReportBusy = false;
}

void TfrmMain::tmHintEveryDayTimer()
{
    if (m_telling)
        return;
    tmHintEveryDay->stop();
    if (!m_startProblems.isEmpty()) {
        // Told before the tip: the project manager waits for both.
        const QString text = m_startProblems.join(QStringLiteral("\n\n"));
        m_startProblems.clear();
        m_telling = true;
        const auto told = qScopeGuard([this] { m_telling = false; });
        ui::DialogService::instance().information(this, text);
    }
    if (m_config->GetShowHintEveryDay())
        ShowHintEveryDay(*m_config, this);
}

void TfrmMain::tmManageGCXMTimer()
{
    // The tip comes first; the project manager follows once it has gone, also when the user
    // unticked "下一次显示本提示" meanwhile: shown from inside the tip's modal run, the manager
    // would stack over the tip, and a project opened from it would sit under the modal tip.
    if (tmHintEveryDay->isActive() || frmHintEveryDay || m_telling)
        return;
    tmManageGCXM->stop();
    if (m_catalogue)
        m_catalogue->showProjectManager(*this);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (refusedWhileProjectWork(this) || !CloseAllChildren()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace jss
