/*
 * Handles every string grid of a window at once. Loading reads one TGridProp store, resolves each
 * colour setting with a fallback, and then, grid by grid, loads the layout, sets colours and look,
 * and binds the shared handlers. Saving visits each grid and keeps the first failure. On close, a
 * failure is shown later from the event loop.
 */
#include "services/ui/GridWindowLayouts.h"

#include "platform/ui/StringGrid.h"
#include "services/grid/TGridProp.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"

#include "platform/ui/DialogService.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

namespace jss {

QColor colorFromSettings(const VclColor &color, const QColor &fallback)
{
    const auto rgb = color.toRgb();
    // An empty result means the setting names no colour.
    return rgb ? QColor::fromRgb(QRgb(*rgb)) : fallback;
}

void LoadGridLayouts(QWidget &window, const TSysConfig &config)
{
    // One store serves every grid of the window.
    const TGridProp store;
    const QColor odd = colorFromSettings(config.GetOddRowColor(), QColor(Qt::white));
    const QColor even = colorFromSettings(config.GetEvenRowColor(), QColor(Qt::white));
    const QColor selected = colorFromSettings(config.GetSelectedRowColor(), QColor(Qt::darkBlue));
    // The fallback here is an invalid QColor.
    const QColor active = colorFromSettings(config.GetActiveCellColor(), QColor());
    const QColor notEditable = colorFromSettings(config.GetNotEditableColor(), QColor(Qt::gray));
    const QList<ui::StringGrid *> grids = window.findChildren<ui::StringGrid *>();
    for (ui::StringGrid *grid : grids) {
        LoadAdvGrid(store, *grid);
        grid->setBandColors(odd, even);
        grid->setSelectionColor(selected);
        grid->setActiveCellColor(active);
        grid->setLook(config.GetGridStyle());
        BindGridHandlers(*grid, notEditable);
    }
}

Status SaveGridLayouts(QWidget &window)
{
    TGridProp store;
    Status result;
    const QList<ui::StringGrid *> grids = window.findChildren<ui::StringGrid *>();
    for (ui::StringGrid *grid : grids)
        if (Status saved = SaveAdvGrid(store, *grid); !saved && result)
            result = saved;
    return result;
}

void SaveGridLayoutsOnClose(QWidget &window)
{
    const Status saved = SaveGridLayouts(window);
    // Without an application object there is no event loop to post the message to.
    if (saved || !QCoreApplication::instance())
        return;
    const QString message = QStringLiteral("表格设置未能保存：%1").arg(saved.message());
    // The message is captured by value and shown with no parent, since the window may already be
    // gone when the timer fires.
    QTimer::singleShot(0, QCoreApplication::instance(),
        [message] { ui::DialogService::instance().information(nullptr, message); });
}

} // namespace jss
