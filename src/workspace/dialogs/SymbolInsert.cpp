#include "workspace/dialogs/SymbolInsert.h"

#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace jss {

namespace {

template<class View> View *viewAbove(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *view = qobject_cast<View *>(w))
            return view;
    return nullptr;
}

// The line of a text editor: a line edit, or the edit line of a combo.
QLineEdit *lineOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return nullptr;
}

// Inserts at the caret (before any selection) and leaves the caret after the text.
bool insertIntoEditor(QWidget *editor, const QString &text)
{
    if (QLineEdit *line = lineOf(editor)) {
        const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        QString s = line->text();
        s.insert(at, text);
        line->setText(s);
        line->setCursorPosition(at + int(text.size()));
        line->setModified(true);
        return true;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        QTextCursor c = memo->textCursor();
        const int at = c.selectionStart();
        c.setPosition(at);
        c.insertText(text);
        memo->setTextCursor(c);
        memo->document()->setModified(true);
        return true;
    }
    return false;
}

int caretOf(QWidget *editor)
{
    if (QLineEdit *line = lineOf(editor))
        return line->cursorPosition();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        return memo->textCursor().position();
    return 0;
}

// Hands the editor's text to the view's model, as Enter would, without closing the editor. The
// view writes the cell back into an open editor, which moves its caret and clears its modified
// flag: both are put back.
void commitEditor(QAbstractItemView &view, QWidget *editor)
{
    const QModelIndex index = view.currentIndex();
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(index);
    if (!delegate)
        return;
    const int caret = caretOf(editor);
    const QPointer<QWidget> alive(editor);
    delegate->setModelData(editor, view.model(), index);
    // The commit may have rebuilt the view and closed the editor.
    if (!alive || view.indexWidget(view.currentIndex()) != editor)
        return;
    if (QLineEdit *line = lineOf(editor)) {
        line->setCursorPosition(caret);
        line->setModified(true);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        QTextCursor c = memo->textCursor();
        c.setPosition(caret);
        memo->setTextCursor(c);
        memo->document()->setModified(true);
    }
}

bool insertIntoSheet(ui::TreeList &list, const QString &text)
{
    QWidget *editor = list.cellEditor();
    const ui::TreeNodeId node = list.focusedNode();
    if (!editor || node == ui::NoNode || !list.canEdit(node, list.focusedColumn()))
        return false;
    if (!insertIntoEditor(editor, text))
        return false;
    commitEditor(list, editor);
    return true;
}

bool insertIntoGrid(ui::StringGrid &grid, const QString &text)
{
    const int col = grid.currentCol();
    const int row = grid.currentRow();
    const TGridColProp *props = gridColProp(grid, col);
    if (!props || props->Decimal >= 0 || row < 1 || !grid.canEditCell(col, row))
        return false;
    // An open cell editor is the current cell's index widget.
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    if (editor) {
        if (!insertIntoEditor(editor, text))
            return false;
        // The model's write tells the grid's edit-done handler.
        commitEditor(grid, editor);
        return true;
    }
    grid.setCellText(col, row, grid.cellText(col, row) + text);
    Q_EMIT grid.cellEdited(col, row, grid.columnId(col));
    return true;
}

} // namespace

bool InsertIntoCell(QWidget *target, const QString &text)
{
    if (auto *list = viewAbove<ui::TreeList>(target))
        return insertIntoSheet(*list, text);
    if (auto *grid = viewAbove<ui::StringGrid>(target))
        return insertIntoGrid(*grid, text);
    return false;
}

CellEditorKeeper::CellEditorKeeper(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

CellEditorKeeper::~CellEditorKeeper()
{
    qApp->removeEventFilter(this);
}

bool CellEditorKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || !m_window || !watched->isWidgetType())
        return false;
    if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        || QApplication::activeWindow() != m_window)
        return false;
    // Only cell editors: widgets inside an item view's viewport.
    auto *widget = static_cast<QWidget *>(watched);
    QAbstractItemView *view = viewAbove<QAbstractItemView>(widget);
    return view && widget != view && view->viewport()->isAncestorOf(widget);
}

} // namespace jss
