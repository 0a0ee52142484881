#pragma once

#include "platform/metafile/GdiObjects.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

namespace jss::metafile {

// A Windows device context played onto a QPainter: mapping mode with window and viewport,
// the object table, the selected pen, brush and font, colours, text alignment, clipping and
// the saved-state stack. Metafile records call it in logical units.
//
// The picture's frame (`frame`, in metafile units) is drawn into `target` (painter units).
// Window and viewport both start as the frame, so the picture fills the target; a metafile
// that sets its own window maps that window onto the frame, as Windows does when it plays
// a metafile into a rectangle.
class GdiCanvas
{
public:
    GdiCanvas(QPainter &painter, const QRectF &frame, const QRectF &target, double unitsPerInch);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas &) = delete;
    GdiCanvas &operator=(const GdiCanvas &) = delete;

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(double x, double y);
    void setWindowExt(double x, double y);
    void setViewportOrg(double x, double y);
    void setViewportExt(double x, double y);
    void offsetWindowOrg(double dx, double dy);
    void offsetViewportOrg(double dx, double dy);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    // Logical point to painter units.
    QPointF map(const QPointF &logical) const;
    QRectF mapRect(const QRectF &logical) const;

    // Attributes.
    void setBkColor(const QColor &color) { m_dc.bkColor = color; }
    void setBkMode(int mode) { m_dc.bkMode = mode; }
    void setTextColor(const QColor &color) { m_dc.textColor = color; }
    void setTextAlign(int align) { m_dc.textAlign = align; }
    void setPolyFillMode(int mode) { m_dc.polyFillMode = mode; }
    void setTextCharExtra(double extra) { m_dc.charExtra = extra; }
    int fontCharset() const { return m_dc.font.charset; }
    QPointF currentPosition() const { return m_dc.position; }

    void saveDC();
    // n < 0: |n| states back; n > 0: the state saved n-th. Anything else is ignored.
    void restoreDC(int n);

    // Object table: a new object takes the lowest free slot. The table never grows past
    // `maxObjects`; creations beyond it are dropped.
    static constexpr int maxObjects = 65535;
    int createObject(GdiObject object);
    // Enhanced metafiles name the slot themselves.
    void setObject(int index, GdiObject object);
    void selectObject(int index);
    void deleteObject(int index);
    // Stock objects (EMF): white/black brushes, pens, null pen and brush.
    void selectStockObject(quint32 id);

    // Drawing.
    void moveTo(const QPointF &p) { m_dc.position = p; }
    void lineTo(const QPointF &p);
    void polyline(const QPolygonF &points);
    void polygon(const QPolygonF &points);
    void polyPolygon(const QList<QPolygonF> &polygons);
    void rectangle(const QRectF &rect);
    void roundRect(const QRectF &rect, double cornerWidth, double cornerHeight);
    void ellipse(const QRectF &rect);
    enum class ArcKind { Arc, Chord, Pie };
    void arc(const QRectF &rect, const QPointF &start, const QPointF &end, ArcKind kind);
    void setPixel(const QPointF &p, const QColor &color);
    // Text at `origin` (ignored with TA_UPDATECP). `advances` holds one logical advance per
    // character or is empty; `rect` is used with ETO_OPAQUE / ETO_CLIPPED.
    void textOut(const QPointF &origin, const QString &text, int options, const QRectF &rect,
        const QList<double> &advances);
    // A bitmap into a logical rectangle; the source is in the bitmap's pixels.
    void drawBitmap(const QRectF &dest, const QImage &image, const QRectF &source, quint32 rop);
    void patBlt(const QRectF &rect, quint32 rop);

    // Regions and clipping.
    void fillRegion(int region, int brush);
    void frameRegion(int region, int brush, double width, double height);
    void paintRegion(int region);
    void invertRegion(int region);
    void selectClipRegion(int region); // -1 or a non-region removes the clip
    void intersectClipRect(const QRectF &rect);
    void excludeClipRect(const QRectF &rect);
    void offsetClipRegion(double dx, double dy);

private:
    struct Dc
    {
        int mapMode = MmText;
        QPointF windowOrg;
        QPointF windowExt;
        QPointF viewportOrg;
        QPointF viewportExt;
        GdiPen pen;
        GdiBrush brush;
        GdiFont font;
        QColor bkColor = Qt::white;
        QColor textColor = Qt::black;
        int bkMode = Opaque;
        int textAlign = 0;
        int polyFillMode = Alternate;
        double charExtra = 0;
        QPointF position;
        std::optional<QPainterPath> clip; // painter units
    };

    QTransform transform() const;
    double scaleX() const;
    double scaleY() const;
    QPen qpen() const;
    QBrush qbrush(const GdiBrush &brush) const;
    QPointF clamp(const QPointF &p) const;
    QPolygonF mapPolygon(const QPolygonF &points) const;
    QPainterPath mapPath(const QPainterPath &path) const;
    // Fills with the brush (a hatch over the background colour when opaque) and strokes.
    void drawPath(const QPainterPath &path, bool fill = true);
    void fillPath(const QPainterPath &path, const GdiBrush &brush);
    void applyClip();
    const GdiRegion *region(int index) const;
    const GdiBrush *brushAt(int index) const;
    QFont qfont(double &pixelSize) const;

    QPainter &m_painter;
    QRectF m_frame;
    QRectF m_target;
    double m_unitsPerInch;
    std::optional<QPainterPath> m_baseClip;
    QTransform m_frameToTarget;
    double m_limit;
    Dc m_dc;
    std::vector<Dc> m_saved;
    std::vector<std::optional<GdiObject>> m_objects;
};

} // namespace jss::metafile
