#pragma once

class QTreeView;

namespace jss::ui {

// A tree view repaints a resized column from a zero timer. A column stretched while its window
// is being shown so paints the view a second time, just after its first paint, with nothing
// changed on the screen. Here, until the view's first paint (which shows every column as it
// is by then), a resize only brings the view's scroll bars and header up to date.
void repaintColumnsOnlyOncePainted(QTreeView *view);

} // namespace jss::ui
