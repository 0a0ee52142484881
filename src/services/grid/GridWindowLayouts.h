#pragma once

// Layouts, colours and look of every string grid of a window at once: loaded when the window
// is created (and again after the settings change), saved when it is destroyed. Templates
// over the widget types, as in GridLayouts.h.

#include "services/config/TSysConfig.h"
#include "services/grid/GridFill.h"
#include "services/grid/GridLayouts.h"

#include <QColor>
#include <QList>
#include <QString>

namespace jss {

inline QColor colorFromSettings(const VclColor &color, const QColor &fallback)
{
    const auto rgb = color.toRgb();
    return rgb ? QColor::fromRgb(QRgb(*rgb)) : fallback;
}

// Loads the layout of every string grid of the window in the order the window holds them,
// then applies the band, selection and active-cell colours and the look of the settings,
// and binds the shared handlers. Layouts that cannot be read fall back to the built-in ones.
template <class Grid, class Window>
void LoadGridLayouts(Window &window, const TSysConfig &config)
{
    const TGridProp store;
    const QColor odd = colorFromSettings(config.GetOddRowColor(), QColor(Qt::white));
    const QColor even = colorFromSettings(config.GetEvenRowColor(), QColor(Qt::white));
    const QColor selected = colorFromSettings(config.GetSelectedRowColor(), QColor(Qt::darkBlue));
    const QColor active = colorFromSettings(config.GetActiveCellColor(), QColor());
    const QColor notEditable = colorFromSettings(config.GetNotEditableColor(), QColor(Qt::gray));
    const QList<Grid *> grids = window.template findChildren<Grid *>();
    for (Grid *grid : grids) {
        LoadAdvGrid(store, *grid);
        grid->setBandColors(odd, even);
        grid->setSelectionColor(selected);
        grid->setActiveCellColor(active);
        grid->setLook(config.GetGridStyle());
        if (!grid->onCanEditCell)
            BindGridHandlers(*grid, notEditable);
        else
            grid->setReadOnlyFontColor(notEditable);
    }
}

// Saves the layout of every string grid of the window; the file is written once per grid.
// False with the first failure's reason when a save failed (the others are still tried).
template <class Grid, class Window>
[[nodiscard]] bool SaveGridLayouts(Window &window, QString *error = nullptr)
{
    TGridProp store;
    bool ok = true;
    const QList<Grid *> grids = window.template findChildren<Grid *>();
    for (Grid *grid : grids) {
        QString message;
        if (!SaveAdvGrid(store, *grid, &message) && ok) {
            ok = false;
            if (error)
                *error = message;
        }
    }
    return ok;
}

} // namespace jss
