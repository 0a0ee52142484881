/*
 * Paints and handles the non-text cells of StringGrid's view. View rows are one less than grid
 * rows, because grid row 0 is shown as the column header, so each method adds 1 before asking the
 * grid's model for the cell. Button and check-box cells are drawn and answered here, and text
 * cells fall through to the standard delegate. The grid's m_editEndedWithEnter note is set by the
 * event filter on each key press and cleared when the editor closes.
 */
#include "platform/ui/StringGridDelegate.h"

#include "platform/ui/CheckCellPainter.h"
#include "platform/ui/FocusReturn.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/StringGridModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace jss::ui {

using CellKind = StringGridModel::CellKind;

StringGridDelegate::StringGridDelegate(StringGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
    // Enter commits after the editor had the key (a queued commit): the note lasts until the
    // editor closes.
    connect(this, &QAbstractItemDelegate::closeEditor, grid, [grid] { grid->m_editEndedWithEnter = false; });
}

void StringGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    const StringGridModel::Cell *cell = m_grid->m_model->cell(col, row);
    // The active-cell fill applies only once an active-cell colour has been set; an invalid colour
    // leaves the style's own look of the current cell.
    const bool current = m_grid->currentIndex() == index && m_grid->activeCellColor().isValid();
    if (current)
        painter->fillRect(option.rect, m_grid->activeCellColor());
    if (cell && cell->kind == CellKind::Button) {
        QStyleOptionButton button;
        // Inset by one pixel so the button does not touch the cell borders.
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = cell->text;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.fontMetrics = option.fontMetrics;
        m_grid->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_grid);
        return;
    }
    QStyleOptionViewItem opt = option;
    if (current && !(opt.state & QStyle::State_Selected))
        opt.backgroundBrush = QBrush(m_grid->activeCellColor());
    if (cell && cell->kind == CellKind::CheckBox) {
        // initStyleOption replaces the background with the model's band brush, so the active-cell
        // brush is set again after it.
        initStyleOption(&opt, index);
        if (current && !(opt.state & QStyle::State_Selected))
            opt.backgroundBrush = QBrush(m_grid->activeCellColor());
        paintCheckCell(painter, opt, cell->checked, m_grid);
        return;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

bool StringGridDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const int col = index.column();
    const int row = index.row() + 1;
    const StringGridModel::Cell *cell = m_grid->m_model->cell(col, row);
    if (!cell || cell->kind == CellKind::Text)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool release = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool space
        = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    // Presses and double clicks are left to the view, so the action fires once, on the left-button
    // release or on Space.
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)
        return false;
    if (!release && !space)
        return false;
    if (cell->kind == CellKind::Button) {
        Q_EMIT m_grid->buttonClicked(col, row);
        return true;
    }
    // The event is consumed even when the cell may not be edited, so the standard delegate never
    // toggles it either.
    if (!m_grid->canEditCell(col, row))
        return true;
    m_grid->toggleCheck(col, row);
    return true;
}

bool StringGridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any other key clears the note, so only the key that actually ends the edit counts.
        m_grid->m_editEndedWithEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    // A click on the on-screen keypad, or a pop-up menu, passes the focus through: the editor
    // stays open.
    if (event->type() == QEvent::FocusOut && focusPassesThrough())
        return false;
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace jss::ui
