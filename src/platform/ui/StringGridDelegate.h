#pragma once

#include <QStyledItemDelegate>

namespace jss::ui {

class StringGrid;

// Draws the active cell, check-box and button cells, and turns clicks on check-box and button
// cells into their actions (anywhere in the cell, as users expect from the old grids).
class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid *grid);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

protected:
    // Notes whether the key that ends an edit is Enter, for the grid's edit handlers, and keeps
    // the editor open while the focus passes through the keypad or a pop-up menu.
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    StringGrid *m_grid;
};

} // namespace jss::ui
