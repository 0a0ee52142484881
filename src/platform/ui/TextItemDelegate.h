#pragma once

#include <QStyledItemDelegate>

namespace jss::ui {

// The styled delegate of a view of plain text items, painting its one-line text cells itself
// (see paintTextCell): they look the same and cost a fraction to draw.
class TextItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace jss::ui
