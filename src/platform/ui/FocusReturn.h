#pragma once

class QWidget;

namespace jss::ui {

// A panel of buttons that act on the control the user works in (the on-screen keypad). A
// press on it would give the focus to the nearest ancestor that takes clicks (the window, a
// scroll area), which closes the cell editor the keys are meant for. The panel takes that
// focus itself and hands it straight back to where it was; cell editors stay open meanwhile.
void returnFocusFrom(QWidget *panel);

// True while the focus rests on such a panel for the moment of a click, or has gone to a pop-up
// (a menu, a drop-down list) that hands it back when it closes.
bool focusPassesThrough();

} // namespace jss::ui
