/*
 * Plays GDI drawing calls onto a QPainter. m_dc holds the device-context state: map mode, window
 * and viewport, pen, brush, font, clip, modes and current position. transform() combines its
 * logical mapping with m_frameToTarget, which fits the picture's frame onto the target rectangle,
 * and each drawing call maps its coordinates through it and clamps them. Objects sit in a bounded
 * table by handle and are copied into m_dc when selected, and saveDC and restoreDC push and pop
 * whole copies of m_dc. The constructor saves the painter and the destructor restores it, so the
 * painter must outlive the canvas.
 */
#include "platform/metafile/GdiCanvas.h"

#include "platform/metafile/FontFaces.h"

#include <QFontMetricsF>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jss::metafile {

namespace {

// Furthest a mapped coordinate may lie from the target: beyond it the rasteriser's fixed-point
// arithmetic would overflow, and no real picture draws there.
constexpr double coordinateLimit = 1.0e6;
// Saves beyond this many are dropped, bounding memory for a stream that only saves.
constexpr std::size_t maxSavedStates = 4096;
// Largest glyph pixel size qfont lets through.
constexpr double maxGlyphPixels = 1024;

// Logical units per inch of the physical map modes; 0 for any other mode.
double unitsPerInchOf(int mode)
{
    switch (mode) {
    case MmLoMetric:
        return 254.0;
    case MmHiMetric:
        return 2540.0;
    case MmLoEnglish:
        return 100.0;
    case MmHiEnglish:
        return 1000.0;
    case MmTwips:
        return 1440.0;
    default:
        return 0;
    }
}

// RasterOp composition modes are set only when the painter draws through the raster engine.
bool rasterTarget(QPainter &painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
}

// Raster op codes with a QPainter equivalent; any other code draws the bitmap over the
// destination.
QPainter::CompositionMode compositionFor(quint32 rop)
{
    switch (rop) {
    case RopSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case RopSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case RopSrcInvert:
    case RopPatInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case RopNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Hatch values 0 to 4 pick a pattern; any other value gives a diagonal cross.
Qt::BrushStyle hatchStyle(int hatch)
{
    switch (hatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

} // namespace

GdiCanvas::GdiCanvas(QPainter &painter, const QRectF &frame, const QRectF &target, double unitsPerInch)
    : m_painter(painter)
    , m_frame(frame)
    , m_target(target)
    , m_unitsPerInch(unitsPerInch > 0 ? unitsPerInch : 96.0)
{
    // A zero-size frame would divide by zero in the scale below.
    if (m_frame.width() == 0)
        m_frame.setWidth(1);
    if (m_frame.height() == 0)
        m_frame.setHeight(1);
    // Moves the frame corner to the origin, scales to the target size and moves to the target
    // corner: frame (0,0,800,600) onto target (100,50,400,300) sends (800,600) to (500,350).
    m_frameToTarget = QTransform::fromTranslate(-m_frame.left(), -m_frame.top())
        * QTransform::fromScale(m_target.width() / m_frame.width(), m_target.height() / m_frame.height())
        * QTransform::fromTranslate(m_target.left(), m_target.top());
    // The target's offset widens the limit so clamping does not cut a target placed far from the
    // origin.
    m_limit = coordinateLimit + std::abs(target.left()) + std::abs(target.top());
    // Window and viewport start equal, so the scalable modes begin as the identity.
    m_dc.windowOrg = m_dc.viewportOrg = m_frame.topLeft();
    m_dc.windowExt = m_dc.viewportExt = QPointF(m_frame.width(), m_frame.height());
    m_painter.save();
    // The caller's clip is kept, and every clip applyClip sets is intersected with it.
    if (m_painter.hasClipping())
        m_baseClip = m_painter.clipPath();
    // Lines and fills are drawn unsmoothed; only text is antialiased.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    applyClip();
}

GdiCanvas::~GdiCanvas()
{
    m_painter.restore();
}

// Mapping --------------------------------------------------------------------------------------

void GdiCanvas::setMapMode(int mode)
{
    if (mode >= MmText && mode <= MmAnisotropic)
        m_dc.mapMode = mode;
}

void GdiCanvas::setWindowOrg(double x, double y)
{
    m_dc.windowOrg = QPointF(x, y);
}
void GdiCanvas::setViewportOrg(double x, double y)
{
    m_dc.viewportOrg = QPointF(x, y);
}
void GdiCanvas::offsetWindowOrg(double dx, double dy)
{
    m_dc.windowOrg += QPointF(dx, dy);
}
void GdiCanvas::offsetViewportOrg(double dx, double dy)
{
    m_dc.viewportOrg += QPointF(dx, dy);
}

// Extents change only in the scalable modes and never to zero, as in Windows.
void GdiCanvas::setWindowExt(double x, double y)
{
    if (x != 0 && y != 0)
        m_dc.windowExt = QPointF(x, y);
}

void GdiCanvas::setViewportExt(double x, double y)
{
    if (x != 0 && y != 0)
        m_dc.viewportExt = QPointF(x, y);
}

void GdiCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // A window extent of 1000 scaled by 1/2 becomes 500; a zero denominator leaves it unchanged,
    // and setWindowExt ignores a zero result.
    if (xDenom != 0 && yDenom != 0)
        setWindowExt(m_dc.windowExt.x() * xNum / xDenom, m_dc.windowExt.y() * yNum / yDenom);
}

void GdiCanvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        setViewportExt(m_dc.viewportExt.x() * xNum / xDenom, m_dc.viewportExt.y() * yNum / yDenom);
}

QTransform GdiCanvas::transform() const
{
    double sx = 1;
    double sy = 1;
    switch (m_dc.mapMode) {
    case MmText:
        break;
    case MmIsotropic:
    case MmAnisotropic: {
        sx = m_dc.viewportExt.x() / m_dc.windowExt.x();
        sy = m_dc.viewportExt.y() / m_dc.windowExt.y();
        if (m_dc.mapMode == MmIsotropic) {
            // Isotropic mode keeps both signs but uses the smaller magnitude: sx 2 and sy -3
            // become 2 and -2.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    }
    default: { // physical units, y upwards
        // At 96 units per inch in MmLoMetric k is 96/254, about 0.378, and y is negated so it
        // grows upwards.
        const double k = m_unitsPerInch / unitsPerInchOf(m_dc.mapMode);
        sx = k;
        sy = -k;
        break;
    }
    }
    // device = viewportOrg + (logical - windowOrg) * scale: with windowOrg x 100, scale 2 and
    // viewportOrg 0, logical x 150 maps to 100. The result then goes from frame to target.
    const QTransform logical(sx, 0, 0, sy, m_dc.viewportOrg.x() - m_dc.windowOrg.x() * sx,
        m_dc.viewportOrg.y() - m_dc.windowOrg.y() * sy);
    return logical * m_frameToTarget;
}

// Pixels per logical unit along each axis; used to size pens, fonts, corners and text advances.
double GdiCanvas::scaleX() const
{
    return std::abs(transform().m11());
}
double GdiCanvas::scaleY() const
{
    return std::abs(transform().m22());
}

QPointF GdiCanvas::clamp(const QPointF &p) const
{
    // Non-finite coordinates become 0, others are held within plus or minus m_limit.
    const auto c = [this](double v) { return std::isfinite(v) ? std::clamp(v, -m_limit, m_limit) : 0.0; };
    return QPointF(c(p.x()), c(p.y()));
}

QPointF GdiCanvas::map(const QPointF &logical) const
{
    return clamp(transform().map(logical));
}

QRectF GdiCanvas::mapRect(const QRectF &logical) const
{
    // Maps opposite corners and normalises, so a flipped axis still gives a positive size.
    return QRectF(map(logical.topLeft()), map(logical.bottomRight())).normalized();
}

QPainterPath GdiCanvas::mapPath(const QPainterPath &path) const
{
    // Every element is clamped, curve control points included.
    QPainterPath out = transform().map(path);
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPointF p = clamp(QPointF(out.elementAt(i).x, out.elementAt(i).y));
        out.setElementPositionAt(i, p.x(), p.y());
    }
    return out;
}

QPolygonF GdiCanvas::mapPolygon(const QPolygonF &points) const
{
    const QTransform t = transform();
    QPolygonF out;
    out.reserve(points.size());
    for (const QPointF &p : points)
        out.append(clamp(t.map(p)));
    return out;
}

// Saved states ---------------------------------------------------------------------------------

void GdiCanvas::saveDC()
{
    if (m_saved.size() < maxSavedStates)
        m_saved.push_back(m_dc);
}

void GdiCanvas::restoreDC(int n)
{
    const auto depth = static_cast<long long>(m_saved.size());
    // With three saves, -1 and 3 both restore the newest and leave two, 1 restores the oldest and
    // leaves none; 0 or a number past the depth does nothing.
    const long long keep = n < 0 ? depth + n : n - 1;
    if (keep < 0 || keep >= depth)
        return;
    m_dc = m_saved[static_cast<std::size_t>(keep)];
    m_saved.resize(static_cast<std::size_t>(keep));
    // The restored clip has to reach the painter too.
    applyClip();
}

// Objects --------------------------------------------------------------------------------------

int GdiCanvas::createObject(GdiObject object)
{
    // Reuses the lowest free slot first; returns -1 when no slot is free and the table is at
    // maxObjects.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i]) {
            m_objects[i] = std::move(object);
            return static_cast<int>(i);
        }
    }
    if (m_objects.size() >= maxObjects)
        return -1;
    m_objects.emplace_back(std::move(object));
    return static_cast<int>(m_objects.size() - 1);
}

void GdiCanvas::setObject(int index, GdiObject object)
{
    if (index < 0 || index >= maxObjects)
        return;
    // Growing fills the skipped slots with empty entries.
    if (static_cast<std::size_t>(index) >= m_objects.size())
        m_objects.resize(static_cast<std::size_t>(index) + 1);
    m_objects[static_cast<std::size_t>(index)] = std::move(object);
}

void GdiCanvas::selectObject(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_objects.size()
        || !m_objects[static_cast<std::size_t>(index)])
        return;
    const GdiObject &object = *m_objects[static_cast<std::size_t>(index)];
    // Pens, brushes and fonts are copied into m_dc, so deleting the object later does not change
    // what is selected; a region becomes the clip instead.
    if (const auto *pen = std::get_if<GdiPen>(&object))
        m_dc.pen = *pen;
    else if (const auto *brush = std::get_if<GdiBrush>(&object))
        m_dc.brush = *brush;
    else if (const auto *font = std::get_if<GdiFont>(&object))
        m_dc.font = *font;
    else if (std::holds_alternative<GdiRegion>(object))
        selectClipRegion(index);
}

void GdiCanvas::deleteObject(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_objects.size())
        m_objects[static_cast<std::size_t>(index)].reset();
}

void GdiCanvas::selectStockObject(quint32 id)
{
    // The flag bit is dropped. Ids 0 to 5 set brushes, 6 to 8 pens, and the listed font ids reset
    // to a default font; pen width 0 becomes a one-pixel pen in qpen.
    switch (id & 0x7FFFFFFF) {
    case 0:
        m_dc.brush = GdiBrush { BsSolid, Qt::white, 0, {} };
        break;
    case 1:
        m_dc.brush = GdiBrush { BsSolid, QColor(192, 192, 192), 0, {} };
        break;
    case 2:
        m_dc.brush = GdiBrush { BsSolid, QColor(128, 128, 128), 0, {} };
        break;
    case 3:
        m_dc.brush = GdiBrush { BsSolid, QColor(64, 64, 64), 0, {} };
        break;
    case 4:
        m_dc.brush = GdiBrush { BsSolid, Qt::black, 0, {} };
        break;
    case 5:
        m_dc.brush = GdiBrush { BsNull, Qt::white, 0, {} };
        break;
    case 6:
        m_dc.pen = GdiPen { PsSolid, 0, Qt::white };
        break;
    case 7:
        m_dc.pen = GdiPen { PsSolid, 0, Qt::black };
        break;
    case 8:
        m_dc.pen = GdiPen { PsNull, 0, Qt::black };
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        m_dc.font = GdiFont {};
        break;
    default:
        break;
    }
}

const GdiRegion *GdiCanvas::region(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_objects.size()
        || !m_objects[static_cast<std::size_t>(index)])
        return nullptr;
    return std::get_if<GdiRegion>(&*m_objects[static_cast<std::size_t>(index)]);
}

const GdiBrush *GdiCanvas::brushAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_objects.size()
        || !m_objects[static_cast<std::size_t>(index)])
        return nullptr;
    return std::get_if<GdiBrush>(&*m_objects[static_cast<std::size_t>(index)]);
}

// Pens, brushes, fonts -------------------------------------------------------------------------

QPen GdiCanvas::qpen() const
{
    const GdiPen &p = m_dc.pen;
    // The low four style bits hold the line style, 0x0F00 the cap and 0xF000 the join; unknown
    // values give round caps and joins.
    if ((p.style & 0x0F) == PsNull)
        return Qt::NoPen;
    // Logical width times the mean scale; under 1.5 pixels it becomes 0, a cosmetic one-pixel pen,
    // else it is capped near twice the target diagonal. Width 1 at scale 1 gives 0, width 3 gives
    // 3 pixels.
    double width = p.width * (scaleX() + scaleY()) / 2;
    width = width < 1.5 ? 0 : std::min(width, 2 * std::hypot(m_target.width(), m_target.height()) + 2);
    QPen pen(p.color, width);
    // Windows dashes only thin pens.
    switch (width == 0 ? p.style & 0x0F : PsSolid) {
    case PsDash:
        pen.setStyle(Qt::DashLine);
        break;
    case PsDot:
        pen.setStyle(Qt::DotLine);
        break;
    case PsDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case PsDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    switch (p.style & 0x0F00) {
    case 0x0100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (p.style & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return pen;
}

QBrush GdiCanvas::qbrush(const GdiBrush &brush) const
{
    switch (brush.style) {
    case BsNull:
        return Qt::NoBrush;
    case BsHatched:
        return QBrush(brush.color, hatchStyle(brush.hatch));
    case BsPattern:
    case BsDibPattern:
    case BsDibPatternPt:
        // Pattern brushes fall back to their colour when no image was decoded.
        if (!brush.pattern.isNull())
            return QBrush(brush.pattern);
        return QBrush(brush.color);
    default:
        return QBrush(brush.color);
    }
}

// Builds the selected font in pixels and hands back the unrounded em size through pixelSize; a
// zero height gives 16 pixels.
QFont GdiCanvas::qfont(double &pixelSize) const
{
    const GdiFont &g = m_dc.font;
    QFont font(familyForFace(g.face, g.charset));
    // FreeType fails on glyphs of thousands of pixels and Qt does not survive it, so sizes and
    // stretches stay within what any picture needs.
    const double limit = std::clamp(4 * std::hypot(m_target.width(), m_target.height()), 8.0, maxGlyphPixels);
    double px = 16;
    if (g.height < 0) {
        // A negative height is the em size itself: -12 at scale 2 gives 24 pixels.
        px = -g.height * scaleY();
    } else if (g.height > 0) {
        // A positive height is the cell (ascent plus descent), the em is smaller.
        const double cell = g.height * scaleY();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(cell, limit)))));
        const double h = QFontMetricsF(font).height();
        // The em shrinks by the ratio of cell to the font's own line height: a 20-pixel cell where
        // the font measures 25 gives 16.
        px = h > 0 ? cell * cell / h : cell;
    }
    px = std::clamp(std::isfinite(px) ? px : 16.0, 1.0, limit);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    pixelSize = px;
    // Zero or negative weight means 400; others are held between 100 and 900.
    const int weight = g.weight <= 0 ? 400 : std::clamp(g.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(g.italic);
    font.setUnderline(g.underline);
    font.setStrikeOut(g.strikeOut);
    // A nonzero width stretches the font until its average character width matches, between 25 and
    // 400 percent and at most 100 * 1024 / px, so a 512-pixel font stretches at most 200 percent.
    if (g.width != 0) {
        const double natural = QFontMetricsF(font).averageCharWidth();
        const double wanted = std::abs(g.width) * scaleX();
        if (natural > 0 && std::isfinite(wanted)) {
            const double widest = 100 * maxGlyphPixels / std::max(px, 1.0);
            const double stretch = std::clamp(100 * wanted / natural, 25.0, std::clamp(widest, 25.0, 400.0));
            font.setStretch(static_cast<int>(std::lround(stretch)));
        }
    }
    return font;
}

// Clipping -------------------------------------------------------------------------------------

void GdiCanvas::applyClip()
{
    // Rebuilds the painter clip from the target, the caller's clip and the DC clip; each clip
    // change and restore calls this so painter and m_dc agree.
    QPainterPath clip;
    clip.addRect(m_target);
    if (m_baseClip)
        clip = clip.intersected(*m_baseClip);
    if (m_dc.clip)
        clip = clip.intersected(*m_dc.clip);
    m_painter.setClipPath(clip, Qt::ReplaceClip);
}

void GdiCanvas::intersectClipRect(const QRectF &rect)
{
    QPainterPath r;
    r.addRect(mapRect(rect));
    m_dc.clip = m_dc.clip ? m_dc.clip->intersected(r) : r;
    applyClip();
}

void GdiCanvas::excludeClipRect(const QRectF &rect)
{
    QPainterPath all;
    all.addRect(m_target);
    QPainterPath r;
    r.addRect(mapRect(rect));
    // With no clip yet, exclusion starts from the whole target.
    m_dc.clip = (m_dc.clip ? *m_dc.clip : all).subtracted(r);
    applyClip();
}

void GdiCanvas::selectClipRegion(int index)
{
    // An index that is not a region clears the clip.
    const GdiRegion *r = region(index);
    if (r)
        m_dc.clip = mapPath(r->path);
    else
        m_dc.clip.reset();
    applyClip();
}

void GdiCanvas::offsetClipRegion(double dx, double dy)
{
    if (!m_dc.clip)
        return;
    // Mapping both the offset and the origin and subtracting applies only the mapping's scale to
    // the offset.
    const QPointF delta = map(QPointF(dx, dy)) - map(QPointF(0, 0));
    m_dc.clip->translate(delta);
    applyClip();
}

// Drawing --------------------------------------------------------------------------------------

void GdiCanvas::fillPath(const QPainterPath &path, const GdiBrush &brush)
{
    if (brush.style == BsNull)
        return;
    // In opaque mode the gaps between hatch lines show the background, so it is filled first.
    if (brush.style == BsHatched && m_dc.bkMode == Opaque)
        m_painter.fillPath(path, m_dc.bkColor);
    m_painter.fillPath(path, qbrush(brush));
}

void GdiCanvas::drawPath(const QPainterPath &path, bool fill)
{
    // Fill before stroke so the outline lies over the fill.
    if (fill)
        fillPath(path, m_dc.brush);
    const QPen pen = qpen();
    if (pen.style() != Qt::NoPen)
        m_painter.strokePath(path, pen);
}

void GdiCanvas::lineTo(const QPointF &p)
{
    // Draws from the current position and leaves it at p, kept in logical units.
    QPainterPath path(map(m_dc.position));
    path.lineTo(map(p));
    drawPath(path, false);
    m_dc.position = p;
}

void GdiCanvas::polyline(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(mapPolygon(points));
    drawPath(path, false);
}

void GdiCanvas::polygon(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    polyPolygon({ points });
}

void GdiCanvas::polyPolygon(const QList<QPolygonF> &polygons)
{
    QPainterPath path;
    // Winding mode maps to Qt's winding fill, any other mode to odd-even.
    path.setFillRule(m_dc.polyFillMode == Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygonF &p : polygons) {
        if (p.size() < 2)
            continue;
        path.addPolygon(mapPolygon(p));
        path.closeSubpath();
    }
    drawPath(path);
}

void GdiCanvas::rectangle(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(mapRect(rect));
    drawPath(path);
}

void GdiCanvas::roundRect(const QRectF &rect, double cornerWidth, double cornerHeight)
{
    QPainterPath path;
    // Corner sizes are full ellipse diameters, halved into Qt radii: 20 logical units at scale 1
    // give a 10-pixel radius.
    path.addRoundedRect(mapRect(rect), std::min(std::abs(cornerWidth * scaleX()) / 2, m_limit),
        std::min(std::abs(cornerHeight * scaleY()) / 2, m_limit));
    drawPath(path);
}

void GdiCanvas::ellipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(mapRect(rect));
    drawPath(path);
}

void GdiCanvas::arc(const QRectF &rect, const QPointF &start, const QPointF &end, ArcKind kind)
{
    const QRectF r = mapRect(rect);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    const QPointF s = map(start) - c;
    const QPointF e = map(end) - c;
    // The radial through a point, as the parameter angle of the ellipse (counter-clockwise on
    // the screen, as Windows draws by default).
    const auto angle = [&r](const QPointF &v) {
        // Screen y grows downwards, hence the negation; scaling by the other axis' size turns a
        // direction into the ellipse's parameter angle when it is not a circle.
        return std::atan2(-v.y() * r.width(), v.x() * r.height()) * 180.0 / std::numbers::pi;
    };
    const double a0 = angle(s);
    double sweep = angle(e) - a0;
    // Forces the sweep into (0, 360]: equal start and end give a full ellipse, start 90 and end 0
    // sweep 270.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        // A pie runs from the centre out to the arc and back.
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    // Only pies and chords are filled.
    drawPath(path, kind != ArcKind::Arc);
}

void GdiCanvas::setPixel(const QPointF &p, const QColor &color)
{
    const QPointF d = map(p);
    // Flooring picks the pixel cell that contains the mapped point.
    m_painter.fillRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1), color);
}

void GdiCanvas::textOut(const QPointF &origin, const QString &text, int options, const QRectF &rect,
    const QList<double> &advances)
{
    const bool updateCp = m_dc.textAlign & TaUpdateCp;
    // With current-position alignment the text starts at the current position and the given origin
    // is ignored.
    const QPointF reference = updateCp ? m_dc.position : origin;
    double pixelSize = 0;
    const QFont font = qfont(pixelSize);
    const QFontMetricsF metrics(font);
    const double sx = scaleX();

    QList<double> advance;
    advance.reserve(text.size());
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        double a = 0;
        // Given spacing is used only with one value per QChar, scaled to pixels; otherwise each
        // character is measured and the character extra added. A surrogate pair is measured whole
        // at its high half, and its low half advances 0.
        if (advances.size() == text.size()) {
            a = advances[i] * sx;
        } else if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            a = metrics.horizontalAdvance(text.mid(i, 2)) + m_dc.charExtra * sx;
        } else if (!text[i].isLowSurrogate()) {
            a = metrics.horizontalAdvance(text[i]) + m_dc.charExtra * sx;
        }
        a = std::isfinite(a) ? std::clamp(a, -m_limit, m_limit) : 0;
        advance.append(a);
        total += a;
    }

    // Clip, translation and rotation set here are undone by the matching restore below.
    m_painter.save();
    if (options & (EtoOpaque | EtoClipped)) {
        const QRectF box = mapRect(rect);
        if (options & EtoOpaque)
            m_painter.fillRect(box, m_dc.bkColor);
        if (options & EtoClipped)
            m_painter.setClipRect(box, Qt::IntersectClip);
    }
    m_painter.translate(map(reference));
    if (m_dc.font.escapement != 0)
        m_painter.rotate(-m_dc.font.escapement / 10.0);
    double x = 0;
    // Right and centre alignment move the start left by all or half of the total advance.
    switch (m_dc.textAlign & TaHorizontalMask) {
    case TaRight:
        x = -total;
        break;
    case TaCenter:
        x = -total / 2;
        break;
    default:
        break;
    }
    double baseline = 0;
    // Top alignment, the default, puts the baseline an ascent below the reference; bottom puts it
    // a descent above.
    switch (m_dc.textAlign & TaVerticalMask) {
    case TaBottom:
        baseline = -metrics.descent();
        break;
    case TaBaseline:
        break;
    default:
        baseline = metrics.ascent();
        break;
    }
    if (m_dc.bkMode == Opaque && !text.isEmpty())
        m_painter.fillRect(
            QRectF(x, baseline - metrics.ascent(), total, metrics.ascent() + metrics.descent()),
            m_dc.bkColor);
    m_painter.setFont(font);
    m_painter.setPen(m_dc.textColor);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate only advances, its pair having been drawn at the high half.
        if (text[i].isLowSurrogate()) {
            x += advance[i];
            continue;
        }
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        m_painter.drawText(QPointF(x, baseline), text.mid(i, n));
        x += advance[i];
    }
    m_painter.restore();

    // Moves the current position by the advance in logical units: 60 pixels at scale 2 add 30.
    // Centred text leaves it where it was.
    if (updateCp && sx > 0) {
        const double logical = total / sx;
        switch (m_dc.textAlign & TaHorizontalMask) {
        case TaRight:
            m_dc.position.rx() -= logical;
            break;
        case TaCenter:
            break;
        default:
            m_dc.position.rx() += logical;
            break;
        }
    }
}

void GdiCanvas::drawBitmap(const QRectF &dest, const QImage &image, const QRectF &source, quint32 rop)
{
    // The source grows to whole pixels and is cut to the image; nothing is drawn when no pixel
    // remains.
    const QRect src = source.normalized().toAlignedRect().intersected(image.rect());
    if (src.isEmpty())
        return;
    const QPointF p0 = map(dest.topLeft());
    const QPointF p1 = map(dest.bottomRight());
    QImage part = image.copy(src);
    // Reversed mapped corners, from a negative extent or an upward y axis, mirror the bitmap to
    // match.
    const bool mirrorX = p1.x() < p0.x();
    const bool mirrorY = p1.y() < p0.y();
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    const QRectF box = QRectF(p0, p1).normalized();
    if (box.isEmpty())
        return;
    m_painter.save();
    if (rasterTarget(m_painter))
        m_painter.setCompositionMode(compositionFor(rop));
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(box, part);
    m_painter.restore();
}

void GdiCanvas::patBlt(const QRectF &rect, quint32 rop)
{
    const QRectF box = mapRect(rect);
    m_painter.save();
    switch (rop) {
    case RopBlackness:
        m_painter.fillRect(box, Qt::black);
        break;
    case RopWhiteness:
        m_painter.fillRect(box, Qt::white);
        break;
    case RopDstInvert:
        if (rasterTarget(m_painter)) {
            // NotDestination with any fill inverts the box; other paint engines draw nothing here.
            m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
            m_painter.fillRect(box, Qt::black);
        }
        break;
    default: {
        // Other codes fill with the current brush, PatInvert XORing it on raster targets.
        if (rop == RopPatInvert && rasterTarget(m_painter))
            m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPainterPath path;
        path.addRect(box);
        fillPath(path, m_dc.brush);
        break;
    }
    }
    m_painter.restore();
}

void GdiCanvas::fillRegion(int regionIndex, int brushIndex)
{
    const GdiRegion *r = region(regionIndex);
    const GdiBrush *b = brushAt(brushIndex);
    if (r && b)
        fillPath(mapPath(r->path), *b);
}

void GdiCanvas::frameRegion(int regionIndex, int brushIndex, double width, double height)
{
    const GdiRegion *r = region(regionIndex);
    const GdiBrush *b = brushAt(brushIndex);
    if (!r || !b || b->style == BsNull)
        return;
    // The border is the mean of the scaled width and height, at least one pixel.
    const double w = std::clamp(std::abs(width * scaleX() + height * scaleY()) / 2, 1.0, m_limit);
    m_painter.strokePath(mapPath(r->path), QPen(qbrush(*b), w));
}

void GdiCanvas::paintRegion(int regionIndex)
{
    if (const GdiRegion *r = region(regionIndex))
        fillPath(mapPath(r->path), m_dc.brush);
}

void GdiCanvas::invertRegion(int regionIndex)
{
    const GdiRegion *r = region(regionIndex);
    // Inverting needs raster ops, so other paint engines draw nothing.
    if (!r || !rasterTarget(m_painter))
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.fillPath(mapPath(r->path), Qt::black);
    m_painter.restore();
}

} // namespace jss::metafile
