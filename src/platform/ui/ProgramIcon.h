#pragma once

#include <QIcon>

namespace jss::ui {

// The program's own icon, drawn rather than shipped: a blue tile with "算" on it, in the sizes
// title bars, the task bar and the window list ask for. Without it every window shows Qt's.
QIcon programIcon();

} // namespace jss::ui
