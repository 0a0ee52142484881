/*
 * Helpers shared by the catalogue windows: a settings object that exists even when no program
 * settings are loaded, a one-time registration of the built-in layouts of the project and recycle
 * grids, the catalogue key read from a grid row, and small builders for actions, buttons and
 * dialog button rows. Each action comes from makeAction, is owned by and added to its window, and
 * carries a "category" property. bindButton ties a button to such an action. okCancelRow and
 * addGridLayoutCommand run their handlers through ui::guarded, so the caller's code runs behind
 * the error boundary.
 */
#include "catalogue/manager/CatalogueWindowSupport.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace jss::catalogue {

// The loaded program settings win whenever they exist, checked on every call. A later load of
// SysConfig is seen at once, while the local object made earlier stays alive but unused.
TSysConfig &catalogueConfig()
{
    if (SysConfig)
        return *SysConfig;
    // Created on the first call that finds no SysConfig, and kept until the process ends, so the
    // returned reference never dangles.
    static std::unique_ptr<TSysConfig> local;
    if (!local)
        local = std::make_unique<TSysConfig>();
    return *local;
}

void registerCatalogueGridLayouts()
{
    // A static initialised by a lambda runs the lambda once per process, also under concurrent
    // first calls, so repeated calls never register a layout twice.
    static const bool done = [] {
        const bool fixed = false;
        registerDefaultGridLayout(QStringLiteral("asgManage"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("GC_ID"), QStringLiteral("xh"), 2, fixed),
                makeGridColumn(
                    QStringLiteral("工程编号"), 70, QStringLiteral("GC_NO"), QStringLiteral("GCBH")),
                makeGridColumn(
                    QStringLiteral("工程名称"), 200, QStringLiteral("GC_NA"), QStringLiteral("GCMC")),
                makeGridColumn(
                    QStringLiteral("分组"), 80, QStringLiteral("xGroup"), QStringLiteral("xGroup")),
                makeGridColumn(
                    QStringLiteral("工程类型"), 80, QStringLiteral("GC_LX"), QStringLiteral("GCLX")),
                makeGridColumn(QStringLiteral("创建日期"), 140, QStringLiteral("CreateDate"),
                    QStringLiteral("CreateDate"), 0, fixed),
                makeGridColumn(QStringLiteral("修改日期"), 140, QStringLiteral("LastUseDate"),
                    QStringLiteral("LastUseDate"), 0, fixed),
                makeGridColumn(
                    QStringLiteral("备注"), 160, QStringLiteral("GC_Memo"), QStringLiteral("Memo")),
            });
        registerDefaultGridLayout(QStringLiteral("asgResumeGC"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("GC_ID"), QStringLiteral("xh"), 2, fixed),
                makeGridColumn(QStringLiteral("工程名称"), 200, QStringLiteral("GC_NA"),
                    QStringLiteral("GC_NA"), 0, fixed),
                makeGridColumn(QStringLiteral("删除日期"), 140, QStringLiteral("DeleteDate"),
                    QStringLiteral("DeleteDate"), 0, fixed),
                makeGridColumn(QStringLiteral("文件名"), 220, QStringLiteral("FileName"),
                    QStringLiteral("FileName"), 0, fixed),
            });
        return true;
    }();
    (void)done;
}

// Row 0 counts as the header, so rows below 1 or past the last row give 0, as does a cell without
// a TRowSign. Text that toLongLong cannot read also gives 0. For example, row 3 holding the sign
// "42" gives 42, and row 0 gives 0.
qint64 rowKey(const ui::StringGrid &grid, int row)
{
    if (row < 1 || row >= grid.rowCount())
        return 0;
    const TRowSign *sign = grid.cellObjectAs<TRowSign>(0, row);
    return sign ? sign->AsString().toLongLong() : 0;
}

void bindButton(QPushButton *button, QAction *action)
{
    // Copies the current state first, because QAction::changed reports only later changes.
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context object, so the lambda is dropped when the button is
    // destroyed.
    QObject::connect(
        action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

QHBoxLayout *okCancelRow(QDialog *dialog, const QString &okCaption, const QString &cancelCaption,
    std::function<void()> onOk, QWidget *before)
{
    // Both buttons are parented to the dialog. The row has no parent, so the caller must add it to
    // a layout, which then owns it.
    auto *ok = new QPushButton(okCaption, dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(cancelCaption, dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // OK does not close the dialog itself: onOk decides whether to call accept. Cancel rejects
    // directly.
    QObject::connect(ok, &QPushButton::clicked, dialog, ui::guarded(std::move(onOk)));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    if (before)
        row->addWidget(before);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QMenu *addGridLayoutCommand(QWidget *window, ui::StringGrid &grid, const char *actionName,
    const char *menuName, const QString &category, std::function<void()> reload)
{
    QAction *action = makeAction(window, actionName, QStringLiteral("表格设置..."), category);
    QObject::connect(
        action, &QAction::triggered, window, ui::guarded([window, &grid, reload = std::move(reload)] {
            // With no stored colour, colorFromSettings gets an invalid QColor as its fallback.
            const QColor selected = colorFromSettings(catalogueConfig().GetSelectedNodeColor(), QColor());
            if (EditGridColumns(grid, selected, window))
                reload();
        }));
    auto *menu = new QMenu(window);
    menu->setObjectName(QLatin1String(menuName));
    menu->addAction(action);
    return menu;
}

bool confirmed(QWidget *parent, const QString &question)
{
    // Any answer other than Yes, such as No or closing the box, gives false.
    return ui::DialogService::instance().question(parent, question) == ui::DialogService::Answer::Yes;
}

QAction *makeAction(QWidget *window, const char *name, const QString &text, const QString &category)
{
    auto *action = new QAction(text, window);
    action->setObjectName(QLatin1String(name));
    action->setProperty("category", category);
    // Adding the action to the window makes its shortcut work while the window has focus, even if
    // no menu shows the action.
    window->addAction(action);
    return action;
}

} // namespace jss::catalogue
