// The frame's actions, menus and tool bar, and the commands connected so far.
#include "workspace/frame/TfrmMain.h"

#include "model/tree/TDXGCItem.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "services/config/TSysConfig.h"
#include "services/store/Folders.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/dialogs/TfrmSetPassword.h"
#include "workspace/dialogs/TfrmSplash.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/project/TfrmChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace jss {

namespace {

// Commands the program offers no window for: present, captioned and hidden, but disabled.
const QStringList &laterCommands()
{
    // Built once, on first use. buildCommands disables these names, and EnableGCActions keeps any
    // of them that are project actions disabled, even when a project opens.
    static const QStringList names = { QStringLiteral("acNewFromTemplet"), QStringLiteral("acSaveTemplet"),
        QStringLiteral("acDownload") };
    return names;
}

// A menu item or tool button with a name and caption of its own that runs `target` and
// follows its enabled and checked state (Qt shows an action's own text everywhere).
QAction *proxy(QObject *owner, const char *name, QAction *target, const QString &caption = QString())
{
    // The proxy is owned by its menu or tool bar and freed with it, while the target stays owned
    // by the frame.
    auto *item = new QAction(owner);
    item->setObjectName(QString::fromLatin1(name));
    QString text = caption.isEmpty() ? target->text() : caption;
    // The proxy gets no shortcut of its own, only the target's key text after a tab, such as "保存"
    // plus a tab and Ctrl+S. A key press therefore fires the target alone.
    if (!target->shortcut().isEmpty())
        text += QLatin1Char('\t') + target->shortcut().toString(QKeySequence::NativeText);
    item->setText(text);
    item->setIcon(target->icon());
    item->setToolTip(target->toolTip());
    item->setStatusTip(target->statusTip());
    item->setCheckable(target->isCheckable());
    // The state is copied now and again on each changed signal of the target, so disabling
    // acSaveGC also greys its menu item and its tool button.
    const auto follow = [item, target] {
        item->setEnabled(target->isEnabled());
        item->setChecked(target->isChecked());
    };
    follow();
    QObject::connect(target, &QAction::changed, item, follow);
    // Triggering the proxy triggers the target, so the target's handler runs whether the command
    // comes from a menu, a button or a shortcut. For checkable actions the target toggles itself,
    // and its changed signal then resets the proxy's check to match.
    QObject::connect(item, &QAction::triggered, target, [target] { target->trigger(); });
    return item;
}

} // namespace

// These are the actions that EnableGCActions switches on and off as a project opens or closes.
const QStringList &TfrmMain::projectActionNames()
{
    static const QStringList names = { QStringLiteral("acIsShowBZ"), QStringLiteral("acCalcAll"),
        QStringLiteral("acSetGridInfo"), QStringLiteral("acSaveGC"), QStringLiteral("acSaveTemplet"),
        QStringLiteral("acSetPassWord"), QStringLiteral("acInsertSymbol"), QStringLiteral("acQuitNoSave"),
        QStringLiteral("acTextCopy"), QStringLiteral("acTextPaste"), QStringLiteral("acTextCut"),
        QStringLiteral("acIsScriptFormat"), QStringLiteral("acSetGCGK") };
    return names;
}

bool TfrmMain::leavesProjectAlone(const QString &actionName)
{
    // Commands named here skip the refusedWhileProjectWork check in onCommand. All others may be
    // turned away while that check refuses.
    static const QStringList names = { QStringLiteral("acCalculater"), QStringLiteral("acHelp"),
        QStringLiteral("acAbout"), QStringLiteral("acHintEveryDay"), QStringLiteral("acAccessWebSite"),
        QStringLiteral("acCascade"), QStringLiteral("acHorizontal"), QStringLiteral("acVertical"),
        QStringLiteral("acTextCopy"), QStringLiteral("acWHQDK"), QStringLiteral("acWHDEK") };
    return names.contains(actionName);
}

void TfrmMain::EnableGCActions(bool value)
{
    // A name with no registered action is skipped. A name in laterCommands stays disabled even
    // when value is true.
    for (const QString &name : projectActionNames())
        if (QAction *a = action(name))
            a->setEnabled(value && !laterCommands().contains(name));
}

QAction *TfrmMain::addCommand(
    const char *name, const QString &caption, const QString &hint, const QKeySequence &key)
{
    // The frame owns the action. An empty hint falls back to the caption for both the tool tip and
    // the status tip.
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setStatusTip(hint.isEmpty() ? caption : hint);
    a->setShortcut(key);
    // Every command answers its shortcut, also the ones no menu or button shows.
    addAction(a);
    // m_actions is keyed by object name, and the menus, EnableGCActions and connectCommands all
    // fetch actions by these names.
    m_actions.insert(a->objectName(), a);
    return a;
}

void TfrmMain::buildCommands()
{
    // Icons come from the current style's standard pixmaps, so they follow the platform look.
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    QAction *acNewGC = addCommand(
        "acNewGC", QStringLiteral("新建"), QStringLiteral("新建工程"), QKeySequence(Qt::CTRL | Qt::Key_N));
    acNewGC->setIcon(icon(QStyle::SP_FileIcon));
    addCommand("acNewFromTemplet", QStringLiteral("按模板新建..."), {}, {});
    QAction *acManage = addCommand("acManage", QStringLiteral("打开工程..."), QStringLiteral("打开工程"),
        QKeySequence(Qt::CTRL | Qt::Key_O));
    acManage->setIcon(icon(QStyle::SP_DialogOpenButton));
    addCommand("acOpenGC", QStringLiteral("打开"), QStringLiteral("打开工程"), {});
    addCommand("acSetGCGK", QStringLiteral("工程属性..."), {}, {});
    QAction *acSaveGC = addCommand(
        "acSaveGC", QStringLiteral("保存"), QStringLiteral("保存工程"), QKeySequence(Qt::CTRL | Qt::Key_S));
    acSaveGC->setIcon(icon(QStyle::SP_DialogSaveButton));
    addCommand("acSaveTemplet", QStringLiteral("另存为模板..."), {}, {});
    addCommand("acImportGC", QStringLiteral("导入工程..."), {}, {});
    addCommand("acExportGC", QStringLiteral("导出工程..."), {}, {});
    QAction *acQuitNoSave
        = addCommand("acQuitNoSave", QStringLiteral("不存盘退出..."), QStringLiteral("不存盘退出..."), {});
    acQuitNoSave->setIcon(icon(QStyle::SP_DialogDiscardButton));
    QAction *acQuit = addCommand("acQuit", QStringLiteral("退出"), {}, {});
    acQuit->setIcon(icon(QStyle::SP_DialogCloseButton));
    addCommand("acSetGridInfo", QStringLiteral("表格"), QStringLiteral("表格设置"), QKeySequence(Qt::Key_F4));
    addCommand("acSetPassWord", QStringLiteral("密码"), QStringLiteral("设置密码"), QKeySequence(Qt::Key_F6))
        ->setIcon(icon(QStyle::SP_VistaShield));
    addCommand(
        "acInsertSymbol", QStringLiteral("符号"), QStringLiteral("插入特殊符号"), QKeySequence(Qt::Key_F8));
    addCommand("acIsShowBZ", QStringLiteral("备注"), QStringLiteral("显示备注行"), {})->setCheckable(true);
    addCommand("acIsScriptFormat", QStringLiteral("手稿"), QStringLiteral("按手稿格式显示"), {})
        ->setCheckable(true);
    addCommand(
        "acCalculater", QStringLiteral("计算器"), QStringLiteral("系统计算器"), QKeySequence(Qt::Key_F12));
    addCommand("acCalcAll", QStringLiteral("重新计算"), QStringLiteral("重新计算"), {})
        ->setIcon(icon(QStyle::SP_BrowserReload));
    addCommand("acSetConfig", QStringLiteral("系统"), QStringLiteral("系统设置"), QKeySequence(Qt::Key_F3))
        ->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    addCommand("acWHQDK", QStringLiteral("清单库维护..."), QStringLiteral("清单库维护"), {});
    addCommand("acWHDEK", QStringLiteral("定额库维护..."), QStringLiteral("定额库维护"), {});
    addCommand("acCascade", QStringLiteral("重排窗口"), {}, {});
    addCommand("acHorizontal", QStringLiteral("水平窗口"), {}, {});
    addCommand("acVertical", QStringLiteral("垂直窗口"), {}, {});
    addCommand("acCloseCurrentWindow", QStringLiteral("关闭当前窗口"), {}, {});
    addCommand("acCloseAll", QStringLiteral("关闭所有窗口"), {}, {});
    addCommand("acHelp", QStringLiteral("帮助"), {}, QKeySequence(Qt::Key_F1));
    addCommand("acHintEveryDay", QStringLiteral("每日提示..."), QStringLiteral("每日提示"), {});
    addCommand("acAccessWebSite", QStringLiteral("访问公司网站"), QStringLiteral("访问公司网站"), {});
    addCommand("acAbout", QStringLiteral("关于本系统"), QStringLiteral("关于本系统"), {});
    addCommand("acTextCopy", QStringLiteral("复制"), QStringLiteral("文本复制"), {});
    addCommand("acTextPaste", QStringLiteral("粘贴"), QStringLiteral("文本粘贴"), {});
    addCommand("acTextCut", QStringLiteral("剪切"), QStringLiteral("文本剪切"), {});
    addCommand("acDownload", QStringLiteral("下载"), {}, {});
    // This action is registered in m_actions but does not go through addCommand. It has no
    // shortcut or tips, is not added to the frame, and is placed in the maintenance menu as itself
    // rather than through a proxy.
    auto *n22 = new QAction(QStringLiteral("构件库维护"), this);
    n22->setObjectName(QStringLiteral("N22"));
    m_actions.insert(n22->objectName(), n22);
    // Each of these names was registered above, so action() finds it here.
    for (const QString &name : laterCommands())
        action(name)->setEnabled(false);

    // Hidden items of the Part are simply not placed: their actions keep their shortcuts.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    // Menu items are proxies with their own names and captions. For example, mniNew reads
    // "新建工程..." while the tool button for the same acNewGC reads "新建".
    file->addAction(proxy(file, "mniNew", acNewGC, QStringLiteral("新建工程...")));
    file->addSeparator();
    file->addAction(proxy(file, "N1", acManage));
    file->addSeparator();
    file->addAction(proxy(file, "N20", action(QStringLiteral("acSetGCGK"))));
    file->addAction(proxy(file, "mniSaveAs", acSaveGC, QStringLiteral("保存工程")));
    file->addSeparator();
    file->addAction(proxy(file, "mniImportGC", action(QStringLiteral("acImportGC"))));
    file->addAction(proxy(file, "mniExportGC", action(QStringLiteral("acExportGC"))));
    file->addSeparator();
    file->addAction(proxy(file, "mniQuitNoSave", acQuitNoSave));
    file->addAction(proxy(file, "mniQuit", acQuit));

    QMenu *settings = bar->addMenu(QStringLiteral("设置(&Z)"));
    settings->addAction(
        proxy(settings, "N28", action(QStringLiteral("acSetPassWord")), QStringLiteral("设置密码...")));
    settings->addSeparator();
    settings->addAction(
        proxy(settings, "N25", action(QStringLiteral("acInsertSymbol")), QStringLiteral("插入特殊符号...")));
    settings->addAction(proxy(settings, "N15", action(QStringLiteral("acCalculater"))));
    settings->addAction(proxy(settings, "N10", action(QStringLiteral("acCalcAll"))));
    settings->addSeparator();
    settings->addSeparator();
    settings->addAction(
        proxy(settings, "mniSetColor", action(QStringLiteral("acSetConfig")), QStringLiteral("系统设置")));

    QMenu *upkeep = bar->addMenu(QStringLiteral("系统维护"));
    upkeep->addAction(n22);

    mniWindows = bar->addMenu(QStringLiteral("窗口(&W)"));
    mniWindows->setObjectName(QStringLiteral("mniWindows"));
    mniWindows->addAction(proxy(mniWindows, "mniCascade", action(QStringLiteral("acCascade"))));
    mniWindows->addAction(proxy(mniWindows, "mniHorizontal", action(QStringLiteral("acHorizontal"))));
    mniWindows->addAction(proxy(mniWindows, "mniVertical", action(QStringLiteral("acVertical"))));
    mniWindows->addAction(
        proxy(mniWindows, "mniCloseCurrentWindow", action(QStringLiteral("acCloseCurrentWindow"))));
    mniWindows->addAction(proxy(mniWindows, "mniCloseAll", action(QStringLiteral("acCloseAll"))));
    // Records how many fixed entries the window menu has (five commands), so fillWindowMenu knows
    // where the per-window entries start. It must be taken before any window entry is added.
    m_fixedWindowItems = static_cast<int>(mniWindows->actions().size());
    // The list of open windows is rebuilt every time the menu is about to open.
    connect(mniWindows, &QMenu::aboutToShow, this, &TfrmMain::fillWindowMenu);

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(proxy(help, "mniHelp", action(QStringLiteral("acHelp"))));
    help->addAction(proxy(help, "mniAbout", action(QStringLiteral("acAbout"))));

    tbToolBar = addToolBar(QStringLiteral("工具栏"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->addAction(proxy(tbToolBar, "tnNew", acNewGC));
    tbToolBar->addAction(proxy(tbToolBar, "tbOpen", acManage, QStringLiteral("打开")));
    tbToolBar->addAction(proxy(tbToolBar, "tbSaveAs", acSaveGC));
    tbToolBar->addSeparator();
    tbToolBar->addAction(proxy(tbToolBar, "tbCalc", action(QStringLiteral("acCalculater"))));
    tbToolBar->addAction(proxy(tbToolBar, "tbSetConfig", action(QStringLiteral("acSetConfig"))));
    tbToolBar->addAction(proxy(tbToolBar, "tbPassWord", action(QStringLiteral("acSetPassWord"))));
    tbToolBar->addAction(proxy(tbToolBar, "tbInsertSymbol", action(QStringLiteral("acInsertSymbol"))));
    tbToolBar->addAction(proxy(tbToolBar, "tbCalcAll", action(QStringLiteral("acCalcAll"))));
    tbToolBar->addSeparator();
    tbToolBar->addAction(proxy(tbToolBar, "tbQuitNoSave", acQuitNoSave, QStringLiteral("不存盘")));
    tbToolBar->addAction(proxy(tbToolBar, "tbQuit", acQuit));
    // Tool buttons show the caption alone, without the shortcut text the menus carry.
    for (QAction *a : tbToolBar->actions())
        a->setText(a->text().section(QLatin1Char('\t'), 0, 0));
}

void TfrmMain::fillWindowMenu()
{
    // Entries past the fixed ones are left from the previous opening: a separator and one item per
    // window. Each is taken out of the menu and freed through deleteLater, once control returns to
    // the event loop.
    const QList<QAction *> items = mniWindows->actions();
    for (int i = m_fixedWindowItems; i < items.size(); ++i) {
        mniWindows->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    // The separator is added only when at least one window follows it.
    if (!windows.isEmpty())
        mniWindows->addSeparator();
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        // Entries are numbered from 1 with an accelerator: the second window, titled X, reads "&2
        // X". Only the active window's entry is checked.
        QAction *item = mniWindows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        item->setCheckable(true);
        item->setChecked(w == m_mdi->activeSubWindow());
        // The entry holds the window pointer only until the next opening of the menu rebuilds the
        // list.
        connect(item, &QAction::triggered, m_mdi, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

void TfrmMain::onCommand(const char *name, std::function<void()> handler)
{
    const QString command = QString::fromLatin1(name);
    // alone is worked out once, when the command is connected. For any other command the handler
    // does not run when refusedWhileProjectWork(this) returns true.
    connect(action(command), &QAction::triggered, this,
        ui::guarded([this, alone = leavesProjectAlone(command), handler = std::move(handler)] {
            if (!alone && refusedWhileProjectWork(this))
                return;
            handler();
        }));
}

// Must run after buildCommands, because every name passed to on needs an existing action to
// connect to.
void TfrmMain::connectCommands()
{
    const auto on
        = [this](const char *name, std::function<void()> handler) { onCommand(name, std::move(handler)); };
    // Without a catalogue nothing happens. With one, every project window must close before the
    // new-project dialog opens.
    on("acNewGC", [this] {
        if (m_catalogue && CloseAllChildren())
            (void)m_catalogue->showNewProject(*this);
    });
    on("acManage", [this] {
        // Until a catalogue is installed the project is chosen as a file.
        if (!m_catalogue)
            action(QStringLiteral("acOpenGC"))->trigger();
        else if (CloseAllChildren())
            m_catalogue->showProjectManager(*this);
    });
    on("acOpenGC", [this] {
        // A project window that refused to close stays: asking for another file would be in vain.
        if (!CloseAllChildren())
            return;
        // The file dialog starts in the project folder. A cancelled dialog gives an empty name,
        // and then nothing is opened.
        const QString file = ui::DialogService::instance().openFileName(
            this, QStringLiteral("打开"), GetProjectPath(), ui::filters::projectFileToOpen());
        if (!file.isEmpty())
            (void)OpenGC(file, CurGCID);
    });
    on("acSaveGC", [this] {
        if (TfrmChild *w = activeProjectWindow()) {
            // A shortcut or a tool button leaves the cell editor open: its text is saved too.
            if (!w->commitEditInHand())
                return;
            // The status of SaveGC(true) is shown only on failure, as an information box with its
            // message.
            const Status saved = w->SaveGC(true);
            if (!saved)
                ui::DialogService::instance().information(this, saved.message());
        }
    });
    on("acQuitNoSave", [this] {
        TfrmChild *w = activeProjectWindow();
        // Runs only with an active project window, and any answer other than No counts as consent
        // to discard it.
        if (w
            && ui::DialogService::instance().question(this, QStringLiteral("是否不存盘退出？"))
                != ui::DialogService::Answer::No)
            w->destroyWithoutSaving();
    });
    on("acQuit", [this] {
        // As with quitting without saving, any answer but No closes the main window.
        if (ui::DialogService::instance().question(this, QStringLiteral("是否退出系统?"))
            != ui::DialogService::Answer::No)
            close();
    });
    on("acSetPassWord", [this] {
        QString stored;
        // Needs a current project. The password is stored only when AskNewPassword returns true,
        // using the text it filled into stored.
        if (CurDXGCItem && AskNewPassword(stored, this))
            CurDXGCItem->GCInfo().SetPassWord(stored);
    });
    on("acCalcAll", [this] {
        // Recalculates the whole project, then calls pgcMainChange on the same window.
        if (TfrmChild *w = activeProjectWindow(); w && w->project()) {
            w->project()->CalculateAll();
            w->pgcMainChange();
        }
    });
    on("acIsShowBZ", [this] {
        // The check state is read after the trigger has toggled it. It is saved only when a config
        // exists, but the active window is refreshed either way.
        if (m_config)
            m_config->SetShowBZ(action(QStringLiteral("acIsShowBZ"))->isChecked());
        if (TfrmChild *w = activeProjectWindow())
            w->pgcMainChange();
    });
    on("acIsScriptFormat", [this] {
        if (m_config)
            m_config->SetScriptFormat(action(QStringLiteral("acIsScriptFormat"))->isChecked());
        if (TfrmChild *w = activeProjectWindow())
            w->pgcMainChange();
    });
    on("acWHQDK", [this] {
        if (m_catalogue)
            m_catalogue->showBillLibraryMaintenance(*this);
    });
    on("acWHDEK", [this] {
        if (m_catalogue)
            m_catalogue->showQuotaLibraryMaintenance(*this);
    });
    on("acCascade", [this] { m_mdi->cascadeSubWindows(); });
    on("acHorizontal", [this] {
        // Full-width windows stacked from top to bottom.
        const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
        if (windows.isEmpty())
            return;
        // Heights use integer division: three windows in a 600-pixel viewport are each 200 high,
        // at y 0, 200 and 400. With 601 pixels, one pixel at the bottom stays empty.
        const QRect area = m_mdi->viewport()->rect();
        const int h = area.height() / static_cast<int>(windows.size());
        for (int i = 0; i < windows.size(); ++i) {
            // Each window is returned to its normal state before its geometry is set.
            windows.at(i)->showNormal();
            windows.at(i)->setGeometry(0, i * h, area.width(), h);
        }
    });
    on("acVertical", [this] { m_mdi->tileSubWindows(); });
    on("acCloseCurrentWindow", [this] {
        if (QMdiSubWindow *w = m_mdi->activeSubWindow())
            w->close();
    });
    on("acCloseAll", [this] {
        const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
        // Walks a copy of the list from last to first, and any window may refuse to close and stay
        // open.
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            (*it)->close();
    });
    on("acHintEveryDay", [this] {
        if (m_config)
            ShowHintEveryDay(*m_config, this);
    });
    on("acAbout", [this] {
        // The splash dialog doubles as the about box and runs modally as a local object.
        TfrmSplash about(this);
        about.exec();
    });
    // The remaining tool commands are connected by connectToolCommands.
    connectToolCommands();
}

} // namespace jss
