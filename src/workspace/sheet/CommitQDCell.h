#pragma once

#include "platform/base/Expected.h"
#include "platform/ui/TreeListModel.h"

#include <QString>

#include <functional>

namespace jss {

namespace xml {
class XmlNode;
}
class QDSheet;

// A Yes/No question to the user; true for Yes.
using AskYesNo = std::function<bool(const QString &question)>;

// A line's formula as it is stored and shown: "*" as "×" and "/" as "÷".
QString StoredFormulaText(const QString &text);

// Writes the text typed into the cell of column `colId` (compared ignoring case) into a bill,
// quota item or line, and recalculates what the column concerns. A code typed into a bill or
// quota item that the library knows replaces the item by one made from the library row, which
// keeps the old item's position name, expanded state, formula and children; the old item goes
// only once its replacement exists. The result is the item the row carries afterwards. A
// quantity that does not evaluate changes nothing and fails with the reason.
[[nodiscard]] Expected<xml::XmlNode *> CommitCellText(
    xml::XmlNode *item, const QString &colId, const QString &text, const AskYesNo &ask);

// The sheet's end of an edit: when the cell editor reports a change, the focused column's text
// of `node` goes into the focused row's item (CommitCellText, questions through the dialog
// service). A line's formula is shown as stored; a replaced item is carried by the row; a
// failure is told in a message box and the row keeps its item. False after such a failure.
bool CommitQDCell(QDSheet &sheet, ui::TreeNodeId node);

} // namespace jss
