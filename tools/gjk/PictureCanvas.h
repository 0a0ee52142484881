#pragma once

// Drawing helpers for the component pictures: a 300 × 240 pixel metafile (logical units of a
// tenth of a pixel) with a white ground, a title, outlined solids and dimension lines.
#include "platform/metafile/WmfWriter.h"

#include <QColor>
#include <QPolygon>
#include <QString>

namespace jss::tools {

inline constexpr int pictureWidth = 3000;
inline constexpr int pictureHeight = 2400;

const QColor concrete(205, 205, 205);
const QColor concreteTop(230, 230, 230);
const QColor concreteSide(170, 170, 170);
const QColor soil(222, 190, 140);
const QColor brick(205, 110, 80);
const QColor plaster(245, 235, 200);
const QColor dimension(0, 70, 200);

class PictureCanvas
{
public:
    explicit PictureCanvas(const QString &title);

    void line(int x1, int y1, int x2, int y2, int width = 12, const QColor &color = Qt::black);
    void dashed(int x1, int y1, int x2, int y2);
    void polygon(const QPolygon &points, const QColor &fill, int hatch = -1);
    void rect(int x, int y, int w, int h, const QColor &fill, int hatch = -1);
    void ellipse(int x, int y, int w, int h, const QColor &fill);
    void label(
        int x, int y, const QString &text, int align = 0, int height = -150, const QColor &color = dimension);
    // Dimension lines with end ticks and the label outside (above, or left).
    void dimH(int x1, int x2, int y, const QString &text);
    void dimV(int x, int y1, int y2, const QString &text);
    // A box drawn in oblique view: front face w × h at (x, y) = bottom-left, depth d up and right.
    void box(int x, int y, int w, int h, int d, const QColor &front = concrete);
    // A cylinder in oblique view: diameter w, height h, bottom centre at (cx, y).
    void cylinder(int cx, int y, int w, int h, const QColor &fill = concrete);

    QByteArray finish() const { return m_writer.finish(); }
    metafile::WmfWriter &writer() { return m_writer; }

private:
    void usePen(int width, const QColor &color, int style = 0);
    void useBrush(const QColor &fill, int hatch);

    metafile::WmfWriter m_writer;
};

// Depth offsets of the oblique view.
inline int depthX(int d)
{
    return d * 6 / 10;
}
inline int depthY(int d)
{
    return -d * 35 / 100;
}

} // namespace jss::tools
