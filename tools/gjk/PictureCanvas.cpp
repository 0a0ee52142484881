/*
 * Records component pictures as a metafile through the held writer. The constructor maps a 3000 ×
 * 2400 logical window onto the whole picture, then paints the white ground and the bold title.
 * Every drawing method first selects its own pen, brush or font, then draws, so no call relies on
 * what an earlier one left selected. The solid shapes, dimension lines and labels are built from
 * the simple calls, and the order of the calls decides what covers what.
 */
#include "PictureCanvas.h"

#include "platform/metafile/GdiObjects.h"

namespace jss::tools {

using namespace metafile;

PictureCanvas::PictureCanvas(const QString &title)
    : m_writer(QRect(0, 0, pictureWidth, pictureHeight), 960)
{
    // The anisotropic map with the window extent equal to the picture rectangle makes logical
    // coordinates 0..3000 across and 0..2400 down fill the picture.
    m_writer.setMapMode(MmAnisotropic);
    m_writer.setWindowOrg(0, 0);
    m_writer.setWindowExt(pictureWidth, pictureHeight);
    m_writer.setBkMode(Transparent);
    m_writer.setPolyFillMode(Winding);
    useBrush(Qt::white, -1);
    // The null pen gives the ground rectangle no outline.
    usePen(0, QColor(160, 160, 160), PsNull);
    m_writer.rectangle(QRect(0, 0, pictureWidth, pictureHeight));
    // The height -200 is below -180, so label picks weight 700 for the title.
    label(pictureWidth / 2, 60, title, TaCenter, -200, Qt::black);
}

// Each object is made, selected, and deleted once the next one replaces it, as a careful GDI
// program records it.
void PictureCanvas::usePen(int width, const QColor &color, int style)
{
    const int pen = m_writer.createPen(style, width, color);
    m_writer.selectObject(pen);
    m_writer.deleteObject(pen);
}

void PictureCanvas::useBrush(const QColor &fill, int hatch)
{
    // A negative hatch selects a solid brush, and any other value is passed on as the hatch style.
    const int brush
        = hatch < 0 ? m_writer.createBrush(BsSolid, fill) : m_writer.createBrush(BsHatched, fill, hatch);
    m_writer.selectObject(brush);
    m_writer.deleteObject(brush);
}

void PictureCanvas::line(int x1, int y1, int x2, int y2, int width, const QColor &color)
{
    usePen(width, color);
    m_writer.moveTo(x1, y1);
    m_writer.lineTo(x2, y2);
}

void PictureCanvas::dashed(int x1, int y1, int x2, int y2)
{
    usePen(0, QColor(90, 90, 90), PsDash);
    m_writer.moveTo(x1, y1);
    m_writer.lineTo(x2, y2);
}

void PictureCanvas::polygon(const QPolygon &points, const QColor &fill, int hatch)
{
    usePen(12, Qt::black);
    useBrush(fill, -1);
    m_writer.polygon(points);
    // A hatched polygon is filled twice: first solid, then the brown hatch on top. The transparent
    // background mode lets the solid fill show between the hatch lines.
    if (hatch >= 0) {
        useBrush(QColor(110, 80, 60), hatch);
        m_writer.polygon(points);
    }
}

void PictureCanvas::rect(int x, int y, int w, int h, const QColor &fill, int hatch)
{
    polygon(
        QPolygon({ QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h) }), fill, hatch);
}

void PictureCanvas::ellipse(int x, int y, int w, int h, const QColor &fill)
{
    usePen(12, Qt::black);
    useBrush(fill, -1);
    m_writer.ellipse(QRect(x, y, w, h));
}

void PictureCanvas::label(int x, int y, const QString &text, int align, int height, const QColor &color)
{
    // The height is negative, and weight is 700 only below -180: the default -150 gives 400.
    const int font = m_writer.createFont(height, QStringLiteral("宋体"), height < -180 ? 700 : 400);
    m_writer.selectObject(font);
    m_writer.setTextColor(color);
    m_writer.setTextAlign(align);
    m_writer.textOut(x, y, text);
    m_writer.deleteObject(font);
}

void PictureCanvas::dimH(int x1, int x2, int y, const QString &text)
{
    line(x1, y, x2, y, 0, dimension);
    line(x1, y - 50, x1, y + 50, 0, dimension);
    line(x2, y - 50, x2, y + 50, 0, dimension);
    // Each end gets a 60-unit diagonal tick at width 10 as well as the 100-unit cross line.
    line(x1 - 30, y + 30, x1 + 30, y - 30, 10, dimension);
    line(x2 - 30, y + 30, x2 + 30, y - 30, 10, dimension);
    label((x1 + x2) / 2, y - 20, text, TaCenter | TaBottom);
}

void PictureCanvas::dimV(int x, int y1, int y2, const QString &text)
{
    line(x, y1, x, y2, 0, dimension);
    line(x - 50, y1, x + 50, y1, 0, dimension);
    line(x - 50, y2, x + 50, y2, 0, dimension);
    line(x - 30, y1 + 30, x + 30, y1 - 30, 10, dimension);
    line(x - 30, y2 + 30, x + 30, y2 - 30, 10, dimension);
    // The label is right-aligned 40 units left of the line, and 75 units above its midpoint, half
    // the default text height.
    label(x - 40, (y1 + y2) / 2 - 75, text, TaRight);
}

void PictureCanvas::box(int x, int y, int w, int h, int d, const QColor &front)
{
    // For d = 100: dx = 60 and dy = -35, so the back edges lie up and to the right.
    const int dx = depthX(d);
    const int dy = depthY(d);
    rect(x, y - h, w, h, front);
    polygon(QPolygon({ QPoint(x, y - h), QPoint(x + dx, y - h + dy), QPoint(x + w + dx, y - h + dy),
                QPoint(x + w, y - h) }),
        concreteTop);
    polygon(QPolygon({ QPoint(x + w, y - h), QPoint(x + w + dx, y - h + dy), QPoint(x + w + dx, y + dy),
                QPoint(x + w, y) }),
        concreteSide);
}

void PictureCanvas::cylinder(int cx, int y, int w, int h, const QColor &fill)
{
    // The ellipse height is a quarter of the diameter: w = 400 gives e = 100.
    const int e = w / 4;
    ellipse(cx - w / 2, y - e / 2, w, e, fill);
    rect(cx - w / 2, y - h, w, h, fill);
    // The null-pen strip, inset by 8 from each side, hides the rectangle's bottom edge and the
    // bottom ellipse's outline around y. The arc from the left to the right end of that ellipse
    // then redraws its outline.
    usePen(0, fill, PsNull);
    useBrush(fill, -1);
    m_writer.rectangle(QRect(cx - w / 2 + 8, y - 20, w - 16, 40));
    usePen(12, Qt::black);
    m_writer.arc(QRect(cx - w / 2, y - e / 2, w, e), QPoint(cx - w / 2, y), QPoint(cx + w / 2, y));
    // The top ellipse comes last, so it covers the rectangle's top edge.
    ellipse(cx - w / 2, y - h - e / 2, w, e, concreteTop);
}

} // namespace jss::tools
