/*
 * Offers a fixed list of colours in a combo box. Each item has a swatch icon, the text from
 * colorToText and the colour's value as its item data. setColor looks that value up among the
 * items and appends a new item when no item has it. color() turns the current item's data back
 * into a VclColor.
 */
#include "workspace/dialogs/ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace jss {

namespace {

constexpr std::int32_t standardColors[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, // the sixteen standard colours
    0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, // money green, sky blue, cream, medium grey
};

// Window, window text, button face, highlight, highlight text, grey text.
constexpr int systemColors[] = { 5, 8, 15, 13, 14, 17 };

// Draws a 16×12 icon. A colour with no RGB value (toRgb gives nothing) is left transparent. Either
// way, a black outline is drawn along the outermost pixels so pale and empty swatches stay
// visible.
QIcon swatch(VclColor color)
{
    QPixmap pixmap(16, 12);
    const auto rgb = color.toRgb();
    pixmap.fill(rgb ? QColor::fromRgb(QRgb(*rgb)) : QColor(Qt::transparent));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

} // namespace

ColorBox::ColorBox(QWidget *parent)
    : QComboBox(parent)
{
    for (const std::int32_t c : standardColors)
        addColor(VclColor(c));
    for (const int s : systemColors)
        addColor(VclColor::system(s));
    addColor(VclColor(VclColor::None));
    addColor(VclColor(VclColor::Default));
}

int ColorBox::addColor(VclColor color)
{
    addItem(swatch(color), colorToText(color), color.value());
    // A new item always goes last, so its index is the count less one.
    return count() - 1;
}

void ColorBox::setColor(VclColor color)
{
    // The match is on the stored value, so setting the same colour twice adds it only once.
    int index = findData(color.value());
    if (index < 0)
        index = addColor(color);
    setCurrentIndex(index);
}

VclColor ColorBox::color() const
{
    // With no current item the data is invalid, and toInt gives 0.
    return VclColor(currentData().toInt());
}

} // namespace jss
