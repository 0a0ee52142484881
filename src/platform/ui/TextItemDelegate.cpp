/*
 * Fills each cell's style option from its index, then hands it to paintViewItem to draw.
 */
#include "platform/ui/TextItemDelegate.h"

#include "platform/ui/TextCellPainter.h"

namespace jss::ui {

void TextItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    paintViewItem(painter, opt);
}

} // namespace jss::ui
