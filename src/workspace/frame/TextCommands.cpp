/*
 * Runs copy, paste and cut on whatever has the focus. Line edits, plain-text edits and rich edits
 * are handled directly. For anything else the code walks up the parents to the enclosing window,
 * and the first tree list, tree widget or combo box it meets decides. Only a tree widget accepts a
 * paste. Each path returns whether it did anything.
 */
#include "workspace/frame/TextCommands.h"

#include "platform/ui/TreeList.h"
#include "platform/ui/TreeListModel.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/structure/GCStruCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

namespace jss {

namespace {

void setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

// The selected rows of a tree list, one line each, the visible cells separated by tabs.
QString selectedRowsText(const ui::TreeList &list)
{
    QStringList lines;
    for (const ui::TreeNodeId id : list.selectedNodes()) {
        QStringList cells;
        // Hidden columns are skipped, so a row showing columns A and C only gives "a\tc".
        for (int col = 0; col < list.columnCount(); ++col)
            if (list.column(col).visible)
                cells << list.cellText(id, col);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// Works for any edit class that has copy, paste, cut and isReadOnly. A read-only edit still copies
// but refuses a paste or a cut.
template<typename Edit> bool runOnTextEdit(Edit *edit, TextCommand command)
{
    switch (command) {
    case TextCommand::Copy:
        edit->copy();
        return true;
    case TextCommand::Paste:
        if (edit->isReadOnly())
            return false;
        edit->paste();
        return true;
    case TextCommand::Cut:
        if (edit->isReadOnly())
            return false;
        edit->cut();
        return true;
    }
    // Reached only by a value outside the three enumerators.
    return false;
}

// Does nothing and returns false when the tree has no current item.
bool runOnTree(QTreeWidget *tree, TextCommand command)
{
    QTreeWidgetItem *node = tree->currentItem();
    if (!node)
        return false;
    switch (command) {
    case TextCommand::Copy:
    case TextCommand::Cut:
        // Nodes are never removed through the clipboard: a cut copies like a copy.
        setClipboardText(node->text(0));
        return true;
    case TextCommand::Paste: {
        const QString text = QApplication::clipboard()->text();
        if (text.isEmpty())
            return false;
        // The structure tree renames the item behind the node, as an accepted in-place edit.
        for (QWidget *w = tree->parentWidget(); w; w = w->parentWidget())
            if (auto *child = qobject_cast<TfrmChild *>(w); child && child->tvGCStru == tree) {
                child->struCommands->tvGCStruEdited(node, text);
                return true;
            }
        // Any other tree takes the text only on items marked editable.
        if (!(node->flags() & Qt::ItemIsEditable))
            return false;
        node->setText(0, text);
        return true;
    }
    }
    return false;
}

} // namespace

bool RunTextCommand(QWidget *focus, TextCommand command)
{
    if (!focus)
        return false;
    // QPlainTextEdit and QTextEdit are separate classes, so each needs its own test.
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        return runOnTextEdit(edit, command);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(focus))
        return runOnTextEdit(memo, command);
    if (auto *rich = qobject_cast<QTextEdit *>(focus))
        return runOnTextEdit(rich, command);
    // The viewport of a view or an editor's inner widget may hold the focus for its owner.
    QWidget *owner = focus;
    // The walk stops at the window boundary, so a control in another window is never used.
    for (; owner; owner = owner->parentWidget()) {
        if (auto *list = qobject_cast<ui::TreeList *>(owner)) {
            // The sheet copies only, and only when rows are selected; a paste or a cut there
            // returns false.
            if (command != TextCommand::Copy || list->selectedNodes().empty())
                return false;
            setClipboardText(selectedRowsText(*list));
            return true;
        }
        if (auto *tree = qobject_cast<QTreeWidget *>(owner))
            return runOnTree(tree, command);
        if (auto *combo = qobject_cast<QComboBox *>(owner)) {
            if (command != TextCommand::Copy)
                return false;
            setClipboardText(combo->currentText());
            return true;
        }
        if (owner->isWindow())
            break;
    }
    return false;
}

} // namespace jss
