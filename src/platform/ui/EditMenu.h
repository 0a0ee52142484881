#pragma once

class QMenu;

namespace jss::ui {

// Gives the commands of a text editor's standard pop-up menu (undo, cut, copy, paste, ...)
// their Chinese captions, keeping their shortcuts; other items are left as they are.
void useChineseEditCaptions(QMenu &menu);

} // namespace jss::ui
