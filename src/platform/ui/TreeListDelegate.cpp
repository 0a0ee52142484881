/*
 * Edits and draws the cells of a TreeList according to each column's kind. createEditor builds a
 * plain line edit, a line edit with a button, an editable combo or a frameless memo, connects it
 * to the list and filters its events. setEditorData and setModelData move the cell's EditRole text
 * into and out of the editor, and destroyEditor tells the list before the editor goes. Check-box
 * columns get no editor: editorEvent toggles them on a left-button release or Space, and paint
 * draws them with paintCheckCell.
 */
#include "platform/ui/TreeListDelegate.h"

#include "platform/ui/CheckCellPainter.h"
#include "platform/ui/FocusReturn.h"
#include "platform/ui/TextCellPainter.h"
#include "platform/ui/TreeList.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace jss::ui {

ButtonLineEdit::ButtonLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    // The button never takes the focus, so clicking it leaves the line edit as the open editor.
    m_button->setFocusPolicy(Qt::NoFocus);
}

void ButtonLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button is a little wider than tall but never more than half the editor: at 200 by 20 it
    // is 22 wide at x 178, at 30 wide only 15. A right text margin of the same width keeps the
    // text from running under it.
    const int w = qMin(height() + 2, width() / 2);
    m_button->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
}

TreeListDelegate::TreeListDelegate(TreeList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

QWidget *TreeListDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column();
    const TreeNodeId id = m_list->treeModel()->idOf(index);
    QWidget *editor = nullptr;
    // Check boxes return no editor, so none ever opens on them and toggling is left to
    // editorEvent.
    switch (m_list->column(col).kind) {
    case TreeListColumn::Kind::CheckBox:
        return nullptr;
    case TreeListColumn::Kind::Button: {
        auto *e = new ButtonLineEdit(parent);
        connect(e->button(), &QToolButton::clicked, m_list,
            [list = m_list, id, col] { Q_EMIT list->buttonClicked(id, col); });
        editor = e;
        break;
    }
    case TreeListColumn::Kind::PickList: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text becomes the cell's text without being added to the pick items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(m_list->column(col).pickItems);
        // A pick sets the text by program: the line edit would not call it a change.
        connect(combo, &QComboBox::activated, m_list, [list = m_list] { list->editorChanged(); });
        connect(
            combo->lineEdit(), &QLineEdit::textEdited, m_list, [list = m_list] { list->editorChanged(); });
        editor = combo;
        break;
    }
    case TreeListColumn::Kind::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        // Without scroll bars or frame the memo fills exactly the cell rect that
        // updateEditorGeometry gives it.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setFrameShape(QFrame::NoFrame);
        editor = memo;
        break;
    }
    case TreeListColumn::Kind::Text:
        editor = new QLineEdit(parent);
        break;
    }
    // A combo's keys arrive at its line edit, so the filter goes there as well, for Enter to reach
    // eventFilter.
    editor->installEventFilter(const_cast<TreeListDelegate *>(this));
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->lineEdit()->installEventFilter(const_cast<TreeListDelegate *>(this));
    // A memo's pop-up menu is asked for on its viewport.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        memo->viewport()->installEventFilter(const_cast<TreeListDelegate *>(this));
    m_list->editorOpened(editor);
    (void)option;
    return editor;
}

void TreeListDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The list hears of the close while the editor still exists; the base then disposes of it.
    m_list->editorClosed(editor, index);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TreeListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Styled on a copy so the centring and selected-row palette of initStyleOption apply to this
    // paint only.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_list->column(index.column()).kind == TreeListColumn::Kind::CheckBox)
        paintCheckCell(painter, opt, index.data(Qt::CheckStateRole).toInt() == Qt::Checked, m_list);
    else
        paintViewItem(painter, opt);
}

void TreeListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // The key that opens the editor replaces the text: it comes next, onto the selection.
    const bool replace = m_list->openingByKey();
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        // Cleared so isModified reports only what the user types, not the loaded text.
        line->setModified(false);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for a text not among the pick items, leaving no item chosen;
        // setEditText comes after because choosing an item would replace the edit text.
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
        combo->lineEdit()->setModified(false);
        if (replace)
            combo->lineEdit()->selectAll();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        memo->setPlainText(text);
        memo->moveCursor(QTextCursor::End);
        if (replace)
            memo->selectAll();
        // Cleared last so the flag reflects only later typing.
        memo->document()->setModified(false);
    }
}

void TreeListDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    // An editor of none of these kinds leaves the text empty, and the empty text is still written.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        text = memo->toPlainText();
    model->setData(index, text, Qt::EditRole);
}

void TreeListDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The editor covers exactly the cell; a memo does not grow to fit its lines.
    editor->setGeometry(option.rect);
}

bool TreeListDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (m_list->column(index.column()).kind != TreeListColumn::Kind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool release = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool space
        = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    // Presses, other buttons and other keys return false and go on to the view.
    if (!release && !space)
        return false;
    // A cell the list does not let edit swallows the toggle without changing.
    if (!(model->flags(index) & Qt::ItemIsUserCheckable))
        return true;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The model turns the new state into the column's checked or unchecked text.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void TreeListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_list->column(index.column()).kind == TreeListColumn::Kind::CheckBox)
        option->displayAlignment = Qt::AlignCenter;
    // Every cell of the current index's row counts as focused, whatever its column, so the whole
    // current row looks alike.
    const bool focused = m_list->currentIndex().isValid() && m_list->currentIndex().row() == index.row()
        && m_list->currentIndex().parent() == index.parent();
    if ((option->state & QStyle::State_Selected) || focused) {
        // These cells drop the model's background, colours and italic font for the list's palette
        // and font.
        option->backgroundBrush = QBrush();
        option->palette = m_list->palette();
        option->font = m_list->font();
    }
}

bool TreeListDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A click on the on-screen keypad, or a pop-up menu, passes the focus through: the editor
    // stays open.
    if (event->type() == QEvent::FocusOut && focusPassesThrough())
        return false;
    if (event->type() == QEvent::ContextMenu && m_list->cellEditor()) {
        m_list->showEditorMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Consumed so the editor's own context menu does not show as well.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget *editor = qobject_cast<QWidget *>(object);
            // For a combo the key comes from its line edit, but the view knows the combo as the
            // editor.
            if (editor && qobject_cast<QComboBox *>(editor->parentWidget()))
                editor = editor->parentWidget();
            if (editor) {
                // Enter commits in every editor, the memo included, and moves on to the next
                // cell of the row.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_list->focusNextColumn();
                // Consumed so a memo gets no line break and the base filter does not act on Enter
                // again.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace jss::ui
