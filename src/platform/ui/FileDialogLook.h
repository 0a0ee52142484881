#pragma once

class QFileDialog;

namespace jss::ui {

// Every file dialog of the program as the user sees it: Qt's own dialog (the same on every
// desktop), its size and date columns written in Chinese whatever the system locale, and its
// columns wide enough for what they hold.
void prepareFileDialog(QFileDialog &dialog);

} // namespace jss::ui
