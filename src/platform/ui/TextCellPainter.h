#pragma once

#include <QStyleOptionViewItem>

class QPainter;
class QWidget;

namespace jss::ui {

// Draws a one-line text cell as the style's item view cell looks: the item panel (background,
// selection), then the text in the option's font, colour and alignment, elided when it does
// not fit. The style lays the text out and measures it several times over; here it is laid
// out once, which is most of the cost of painting a sheet. Returns false, having drawn
// nothing, for a cell it leaves to the style: one with an icon, a check box, a focus frame,
// more than one line, or right-to-left text.
bool paintTextCell(QPainter *painter, const QStyleOptionViewItem &option, const QWidget *widget);

// An item view cell: through paintTextCell, or by the style where it declines.
void paintViewItem(QPainter *painter, const QStyleOptionViewItem &option);

} // namespace jss::ui
