#pragma once

// Layouts, colours and look of every string grid of a window at once: loaded when the window
// is created (and again after the settings change), saved when it is destroyed.

#include "platform/base/Expected.h"
#include "services/config/TSysConfig.h"

#include <QColor>
#include <QString>

class QWidget;

namespace jss {

// The colour a setting holds, or `fallback` when it names no colour.
QColor colorFromSettings(const VclColor &color, const QColor &fallback);

// Loads the layout of every string grid of the window in the order the window holds them,
// then applies the band, selection and active-cell colours and the look of the settings,
// and binds the shared handlers. Layouts that cannot be read fall back to the built-in ones.
void LoadGridLayouts(QWidget &window, const TSysConfig &config);

// Saves the layout of every string grid of the window; the file is written once per grid.
// A failed save does not stop the others; the first failure is the result.
Status SaveGridLayouts(QWidget &window);

// The same for a window that is going away: a failure is told to the user once the window has
// gone, from the event loop, since the window can no longer show it.
void SaveGridLayoutsOnClose(QWidget &window);

} // namespace jss
