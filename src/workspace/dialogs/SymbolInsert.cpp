#include "workspace/dialogs/SymbolInsert.h"

#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace jss {

namespace {

template<class View> View *viewAbove(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *view = qobject_cast<View *>(w))
            return view;
    return nullptr;
}

// Hands the editor's text to the view's model, as Enter would, without closing the editor.
// True when the editor is still open afterwards (a commit may rebuild the view).
bool commitEditor(QAbstractItemView &view, QWidget *editor)
{
    const QModelIndex index = view.currentIndex();
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(index);
    if (!delegate)
        return false;
    const QPointer<QWidget> alive(editor);
    delegate->setModelData(editor, view.model(), index);
    return alive && view.indexWidget(view.currentIndex()) == editor;
}

// The text goes in at the caret (before any selection); the caret follows it. Writing the cell
// back into the open editor moves the caret and clears the modified flag: both are put back.
bool insertIntoSheet(ui::TreeList &list, const QString &text)
{
    QWidget *editor = list.cellEditor();
    const ui::TreeNodeId node = list.focusedNode();
    if (!editor || node == ui::NoNode || !list.canEdit(node, list.focusedColumn()))
        return false;
    const int at = list.editorCaret();
    list.setEditorText(list.editorText().insert(at, text));
    const int caret = at + int(text.size());
    list.setEditorCaret(caret);
    list.setEditorModified(true);
    if (commitEditor(list, editor)) {
        list.setEditorCaret(caret);
        list.setEditorModified(true);
    }
    return true;
}

bool insertIntoGrid(ui::StringGrid &grid, const QString &text)
{
    const int col = grid.currentCol();
    const int row = grid.currentRow();
    const TGridColProp *props = gridColProp(grid, col);
    if (!props || props->Decimal >= 0 || row < 1 || !grid.canEditCell(col, row))
        return false;
    // An open cell editor is the current cell's index widget. The text goes into the editor
    // only: a half-typed value ("2×") is no value yet; the cell is stored when the user ends
    // the edit (Enter, Up, Down, another cell), as for every key typed.
    if (auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()))) {
        const int at = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        editor->setText(editor->text().insert(at, text));
        editor->setCursorPosition(at + int(text.size()));
        editor->setModified(true);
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
