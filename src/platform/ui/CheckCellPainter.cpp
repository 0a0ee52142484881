/*
 * Paints a check-box cell in two passes over copies of the caller's option. The first pass draws
 * the view's panel with the check indicator and text stripped. The second draws the style's
 * indicator alone, centred in the cell, with its on/off state set from `checked`.
 */
#include "platform/ui/CheckCellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace jss::ui {

void paintCheckCell(
    QPainter *painter, const QStyleOptionViewItem &option, bool checked, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem panel = option;
    panel.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    panel.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    QStyleOptionViewItem check = option;
    check.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, widget);
    // A 100×20 cell at the origin with a 13×13 indicator has its centre at (49,9); subtracting
    // (6,6) puts the indicator at (43,3).
    check.rect = QRect(
        option.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2), indicator.size());
    check.state = (option.state & ~(QStyle::State_On | QStyle::State_Off))
        | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

} // namespace jss::ui
