/*
 * Draws the program icon at six square sizes, each a rounded tile with one bold character centred
 * on it. Every pixmap is added to one QIcon, so the platform picks the size it needs.
 */
#include "platform/ui/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace jss::ui {

QIcon programIcon()
{
    QIcon icon;
    for (const int side : { 16, 24, 32, 48, 64, 128 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 6.0, side / 6.0);
        p.fillPath(tile, QColor(0x1f, 0x4e, 0x79));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        // The glyph is three quarters of the side: 12 pixels on the 16-pixel tile, 96 on the
        // 128-pixel one.
        font.setPixelSize(side * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("算"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace jss::ui
