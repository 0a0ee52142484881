#pragma once

#include <QStyleOptionViewItem>

class QPainter;
class QWidget;

namespace jss::ui {

// Draws a check-box cell: the item background as usual and the check box centred in the
// cell, as the old grids showed it (Qt puts it at the left edge).
void paintCheckCell(
    QPainter *painter, const QStyleOptionViewItem &option, bool checked, const QWidget *widget);

} // namespace jss::ui
