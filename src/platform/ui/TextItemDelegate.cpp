#include "platform/ui/TextItemDelegate.h"

#include "platform/ui/TextCellPainter.h"

#include <QApplication>

namespace jss::ui {

void TextItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!paintTextCell(painter, opt, opt.widget))
        (opt.widget ? opt.widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

} // namespace jss::ui
