#pragma once

class QWidget;

namespace jss {

enum class TextCommand { Copy, Paste, Cut };

// The text commands of the frame on the control that has the focus in the project window,
// each as that kind of control understands it: edit boxes, memos and rich edits work on
// their selection; the sheet copies the text of its selected rows; a tree copies its selected
// node's text, and a paste renames that node as an in-place edit would; a combo box copies
// its text. A grid's cell editor is an edit box of its own. Anything else: nothing.
// True when the command did something.
bool RunTextCommand(QWidget *focus, TextCommand command);

} // namespace jss
