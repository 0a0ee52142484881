#pragma once

namespace jss::ui {

// Keeps the painting of the calling (GUI) thread on that thread. Qt 6.4's raster engine hands
// any fill of more than about a hundred lines (a scroll bar's groove, a view's frame, a tall
// gradient) to the global thread pool in eight pieces and waits for them: a dozen small fills
// a paint, each costing thread wake-ups that take longer than the fill itself and far longer
// on a busy machine. A window's paint is done a scan line at a time anyway; the pool is for
// work off the GUI thread. Call once in main(), after the application object exists.
void keepFillsOnTheGuiThread();

} // namespace jss::ui
