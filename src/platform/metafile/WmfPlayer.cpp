/*
 * Reads the header of a Windows metafile and plays its records onto a GdiCanvas. readWmfHeader
 * accepts an optional placeable header before the standard one; for plain files it scans the
 * records for the first window origin and extent to find the frame. playWmf walks the records by
 * their sizes in words and gives each record's parameter bytes, as a ByteReader of their own, to
 * playRecord. playRecord decodes the parameters and calls the matching canvas method. A create
 * record that cannot be read still takes an object slot as an empty object, so the indices of
 * later objects stay in step with the file.
 */
#include "platform/metafile/WmfPlayer.h"

#include "platform/metafile/ByteReader.h"
#include "platform/metafile/DibImage.h"
#include "platform/metafile/GdiCanvas.h"
#include "platform/text/Gbk.h"

namespace jss::metafile {

namespace {

enum Record : quint16 {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaRealizePalette = 0x0035,
    MetaSetPalEntries = 0x0037,
    MetaCreatePalette = 0x00F7,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetRop2 = 0x0104,
    MetaSetRelAbs = 0x0105,
    MetaSetPolyFillMode = 0x0106,
    MetaSetStretchBltMode = 0x0107,
    MetaSetTextCharExtra = 0x0108,
    MetaRestoreDc = 0x0127,
    MetaInvertRegion = 0x012A,
    MetaPaintRegion = 0x012B,
    MetaSelectClipRegion = 0x012C,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaResizePalette = 0x0139,
    MetaDibCreatePatternBrush = 0x0142,
    MetaSetLayout = 0x0149,
    MetaDeleteObject = 0x01F0,
    MetaCreatePatternBrush = 0x01F9,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetTextJustification = 0x020A,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSetViewportOrg = 0x020D,
    MetaSetViewportExt = 0x020E,
    MetaOffsetWindowOrg = 0x020F,
    MetaOffsetViewportOrg = 0x0211,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaOffsetClipRgn = 0x0220,
    MetaFillRegion = 0x0228,
    MetaSetMapperFlags = 0x0231,
    MetaSelectPalette = 0x0234,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaScaleWindowExt = 0x0410,
    MetaScaleViewportExt = 0x0412,
    MetaExcludeClipRect = 0x0415,
    MetaIntersectClipRect = 0x0416,
    MetaEllipse = 0x0418,
    MetaFloodFill = 0x0419,
    MetaRectangle = 0x041B,
    MetaSetPixel = 0x041F,
    MetaFrameRegion = 0x0429,
    MetaAnimatePalette = 0x0436,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaExtFloodFill = 0x0548,
    MetaRoundRect = 0x061C,
    MetaPatBlt = 0x061D,
    MetaEscape = 0x0626,
    MetaCreateRegion = 0x06FF,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaBitBlt = 0x0922,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaStretchBlt = 0x0B23,
    MetaDibStretchBlt = 0x0B41,
    MetaSetDibToDev = 0x0D33,
    MetaStretchDib = 0x0F43,
};

// A rectangle stored as bottom, right, top, left (the order of the parameters, reversed).
QRectF readReversedRect(ByteReader &in)
{
    // Parameters are stored in reverse order, so bottom comes first; a rectangle built from two
    // corners keeps a negative width or height when right < left or bottom < top.
    const int bottom = in.i16();
    const int right = in.i16();
    const int top = in.i16();
    const int left = in.i16();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF readReversedPoint(ByteReader &in)
{
    // Points are stored y first, like the reversed parameters of the other records.
    const int y = in.i16();
    const int x = in.i16();
    return QPointF(x, y);
}

QPolygonF readPoints(ByteReader &in, int count)
{
    QPolygonF points;
    // A non-positive count, or fewer than count × 4 bytes, gives an empty polygon; callers can
    // compare its size with count to find a short record.
    if (count <= 0 || !in.has(qsizetype(count) * 4))
        return points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int x = in.i16();
        const int y = in.i16();
        points.append(QPointF(x, y));
    }
    return points;
}

GdiFont readFont(ByteReader &in)
{
    GdiFont f;
    f.height = in.i16();
    f.width = in.i16();
    f.escapement = in.i16();
    in.i16(); // orientation
    f.weight = in.i16();
    f.italic = in.u8() != 0;
    f.underline = in.u8() != 0;
    f.strikeOut = in.u8() != 0;
    f.charset = in.u8();
    in.skip(4); // precision, quality, pitch and family
    // The face name is at most 32 bytes and ends at the first NUL; with no NUL the whole slice is
    // decoded.
    const QByteArrayView face = in.rest().first(std::min<qsizetype>(in.remaining(), 32));
    const qsizetype end = face.indexOf('\0');
    f.face = text::fromGbk(end < 0 ? face : face.first(end));
    return f;
}

// Region: a header and scans of (top, bottom, left/right pairs).
GdiObject readRegion(ByteReader &in)
{
    // Of the region header only the scan count is used; the other fields are skipped by fixed
    // sizes.
    in.skip(10); // next in chain, object type, object count, region size
    const int scanCount = in.i16();
    in.skip(2 + 8); // max scan, bounding rectangle
    GdiRegion region;
    region.path.setFillRule(Qt::WindingFill);
    for (int s = 0; s < scanCount && !in.failed(); ++s) {
        const int count = in.u16();
        const int top = in.i16();
        const int bottom = in.i16();
        // A scan's left/right words and its trailing count word must fit; a scan that doesn't ends
        // the region but keeps the rectangles already added.
        if (!in.has(qsizetype(count) * 2 + 2))
            break;
        // Each left/right pair becomes one rectangle; the winding fill rule makes overlapping
        // rectangles a union. An odd count leaves one word over, which is skipped below.
        for (int i = 0; i + 1 < count; i += 2) {
            const int left = in.i16();
            const int right = in.i16();
            region.path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        }
        if (count % 2)
            in.skip(2);
        // The repeated count is read only to step past it to the next scan.
        in.u16(); // count again
    }
    return region;
}

// Monochrome Bitmap16 pattern (the old device-dependent form).
QImage readBitmap16(ByteReader &in)
{
    in.i16(); // type
    const int width = in.i16();
    const int height = in.i16();
    const int widthBytes = in.i16();
    const int planes = in.u8();
    const int bits = in.u8();
    // Only one-plane, one-bit bitmaps up to 256 × 256 whose rows cover the width are accepted;
    // anything else gives a null image, which callers store as an empty object.
    if (in.failed() || width <= 0 || height <= 0 || width > 256 || height > 256 || planes != 1 || bits != 1
        || widthBytes * 8 < width || !in.has(qsizetype(widthBytes) * height))
        return {};
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < height; ++y) {
        const QByteArrayView row = in.bytes(widthBytes);
        // Only the bytes holding width pixels are copied from each widthBytes-long row, so a width
        // of 10 copies 2 bytes of a 4-byte row; bit 0 shows black and bit 1 white through the
        // colour table.
        std::copy_n(row.data(), (width + 7) / 8, reinterpret_cast<char *>(image.scanLine(y)));
    }
    return image;
}

// Text bytes in the font's code page, with per-byte advances folded to one per character.
void decodeText(QByteArrayView bytes, int charset, const QList<double> &byteAdvances, QString &text,
    QList<double> &advances)
{
    // Symbol fonts map one byte to one character through Latin-1, so the per-byte advances carry
    // over only when their count matches.
    if (charset == charsetSymbol) {
        text = QString::fromLatin1(bytes.data(), bytes.size());
        if (byteAdvances.size() == bytes.size())
            advances = byteAdvances;
        return;
    }
    // Advances are kept only when there is exactly one per byte; otherwise the output advances
    // stay empty.
    const bool withAdvances = byteAdvances.size() == bytes.size();
    for (qsizetype i = 0; i < bytes.size();) {
        // The n bytes of one character are decoded together; their advances are summed onto the
        // first QChar it gives, with zero for any further QChar, so a two-byte character with
        // advances 6 and 6 yields one advance of 12.
        const qsizetype n = text::charLengthAt(bytes, i);
        const QString ch = text::fromGbk(bytes.sliced(i, n));
        double a = 0;
        if (withAdvances)
            for (qsizetype k = i; k < i + n; ++k)
                a += byteAdvances[k];
        for (qsizetype k = 0; k < ch.size(); ++k) {
            text.append(ch[k]);
            if (withAdvances)
                advances.append(k == 0 ? a : 0);
        }
        i += n;
    }
}

QList<double> readAdvances(ByteReader &in, int count)
{
    QList<double> out;
    // A non-positive count, or fewer than count words left, gives an empty list, which makes
    // decodeText drop the advances.
    if (count <= 0 || !in.has(qsizetype(count) * 2))
        return out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(in.i16());
    return out;
}

void drawDib(GdiCanvas &canvas, QByteArrayView dib, const QRectF &dest, double xSrc, double ySrc, double wSrc,
    double hSrc, quint32 rop)
{
    // A DIB that cannot be read draws nothing.
    const Expected<QImage> image = readDib(dib);
    if (!image)
        return;
    // Source rows of a bitmap are counted from its bottom.
    const double top = image->height() - ySrc - hSrc;
    // With a 100-row image, ySrc 10 and hSrc 20 give a source rectangle that starts 70 rows from
    // the top.
    canvas.drawBitmap(dest, *image, QRectF(xSrc, top, wSrc, hSrc), rop);
}

// The records that set or move an origin or an extent by one point.
void (GdiCanvas::*pointSetter(quint16 function))(double, double)
{
    // playRecord calls this only for the six point records, so the default case stands for
    // MetaOffsetViewportOrg alone.
    switch (function) {
    case MetaSetWindowOrg:
        return &GdiCanvas::setWindowOrg;
    case MetaSetWindowExt:
        return &GdiCanvas::setWindowExt;
    case MetaSetViewportOrg:
        return &GdiCanvas::setViewportOrg;
    case MetaSetViewportExt:
        return &GdiCanvas::setViewportExt;
    case MetaOffsetWindowOrg:
        return &GdiCanvas::offsetWindowOrg;
    default:
        return &GdiCanvas::offsetViewportOrg;
    }
}

// Block transfers: [source height, width when stretched], source y, x, [a reserved word when
// there is no bitmap], height, width, y, x, then the bitmap. Without a bitmap the record acts
// on the brush alone; the old device-dependent bitmaps are not drawn.
void playBlt(quint16 function, ByteReader &in, GdiCanvas &canvas)
{
    const bool stretch = function == MetaStretchBlt || function == MetaDibStretchBlt;
    // Without a bitmap the parameters are exactly 18 bytes, or 22 when stretched (4 more for the
    // source size); any other length is taken to carry a bitmap.
    const bool withBitmap = in.size() != (stretch ? 22 : 18);
    const quint32 rop = in.u32();
    int hSrc = 0;
    int wSrc = 0;
    if (stretch) {
        hSrc = in.i16();
        wSrc = in.i16();
    }
    const int ySrc = in.i16();
    const int xSrc = in.i16();
    // The reserved word exists only in the form without a bitmap.
    if (!withBitmap)
        in.i16();
    const int h = in.i16();
    const int w = in.i16();
    const QPointF p = readReversedPoint(in);
    if (in.failed())
        return;
    const QRectF dest(p.x(), p.y(), w, h);
    if (!withBitmap)
        canvas.patBlt(dest, rop);
    else if (function == MetaDibBitBlt || function == MetaDibStretchBlt)
        drawDib(canvas, in.rest(), dest, xSrc, ySrc, stretch ? wSrc : w, stretch ? hSrc : h, rop);
}

void playRecord(quint16 function, ByteReader in, GdiCanvas &canvas)
{
    // Each case reads its parameters from this record alone and most check failed() before calling
    // the canvas, so a short record changes nothing.
    switch (function) {
    case MetaSaveDc:
        canvas.saveDC();
        break;
    case MetaRestoreDc:
        // The argument is signed: a negative value counts back from the current state, a positive
        // one names a saved state.
        canvas.restoreDC(in.i16());
        break;
    case MetaSetBkMode:
        canvas.setBkMode(in.u16());
        break;
    case MetaSetMapMode:
        canvas.setMapMode(in.u16());
        break;
    case MetaSetPolyFillMode:
        canvas.setPolyFillMode(in.u16());
        break;
    case MetaSetTextCharExtra:
        canvas.setTextCharExtra(in.i16());
        break;
    case MetaSetTextAlign:
        canvas.setTextAlign(in.u16());
        break;
    case MetaSetBkColor:
        canvas.setBkColor(colorRef(in.u32()));
        break;
    case MetaSetTextColor:
        canvas.setTextColor(colorRef(in.u32()));
        break;
    case MetaSetWindowOrg:
    case MetaSetWindowExt:
    case MetaSetViewportOrg:
    case MetaSetViewportExt:
    case MetaOffsetWindowOrg:
    case MetaOffsetViewportOrg: {
        // Origin and extent records store y first; pointSetter picks the canvas method for the
        // function.
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            (canvas.*pointSetter(function))(p.x(), p.y());
        break;
    }
    case MetaScaleWindowExt:
    case MetaScaleViewportExt: {
        // The four words are stored in reverse: y denominator first, x numerator last.
        const int yDenom = in.i16();
        const int yNum = in.i16();
        const int xDenom = in.i16();
        const int xNum = in.i16();
        if (in.failed())
            break;
        if (function == MetaScaleWindowExt)
            canvas.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            canvas.scaleViewportExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case MetaMoveTo:
        canvas.moveTo(readReversedPoint(in));
        break;
    case MetaLineTo: {
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            canvas.lineTo(p);
        break;
    }
    case MetaPolygon:
    case MetaPolyline: {
        // The point count comes first; when the points do not fit, readPoints gives an empty
        // polygon, and that is what gets drawn.
        const QPolygonF points = readPoints(in, in.i16());
        if (function == MetaPolygon)
            canvas.polygon(points);
        else
            canvas.polyline(points);
        break;
    }
    case MetaPolyPolygon: {
        // A count, then that many polygon sizes, then each polygon's points in turn; the sizes
        // must fit before any are read. A polygon that comes up short ends the list, and the
        // complete polygons before it are still drawn.
        const int count = in.u16();
        if (!in.has(qsizetype(count) * 2))
            break;
        QList<int> sizes;
        for (int i = 0; i < count; ++i)
            sizes.append(in.u16());
        QList<QPolygonF> polygons;
        for (const int n : sizes) {
            const QPolygonF p = readPoints(in, n);
            if (p.size() != n)
                break;
            polygons.append(p);
        }
        canvas.polyPolygon(polygons);
        break;
    }
    case MetaRectangle:
    case MetaEllipse: {
        const QRectF r = readReversedRect(in);
        if (in.failed())
            break;
        if (function == MetaRectangle)
            canvas.rectangle(r);
        else
            canvas.ellipse(r);
        break;
    }
    case MetaRoundRect: {
        // The corner height comes before the width, then the rectangle in reverse order; roundRect
        // takes the width first.
        const int h = in.i16();
        const int w = in.i16();
        const QRectF r = readReversedRect(in);
        if (!in.failed())
            canvas.roundRect(r, w, h);
        break;
    }
    case MetaArc:
    case MetaPie:
    case MetaChord: {
        // Stored as end point, start point, rectangle; the arc kind follows the function.
        const QPointF end = readReversedPoint(in);
        const QPointF start = readReversedPoint(in);
        const QRectF r = readReversedRect(in);
        if (in.failed())
            break;
        canvas.arc(r, start, end,
            function == MetaArc       ? GdiCanvas::ArcKind::Arc
                : function == MetaPie ? GdiCanvas::ArcKind::Pie
                                      : GdiCanvas::ArcKind::Chord);
        break;
    }
    case MetaSetPixel: {
        // In this record the colour comes before the point.
        const QColor c = colorRef(in.u32());
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            canvas.setPixel(p, c);
        break;
    }
    case MetaTextOut: {
        const int length = in.i16();
        // The string is padded to an even length, so a length of 5 needs 6 bytes plus 4 for the
        // point; both are checked before anything is read.
        if (length < 0 || !in.has(((length + 1) & ~1) + 4))
            break;
        const QByteArrayView bytes = in.bytes(length);
        in.skip(length & 1);
        const QPointF p = readReversedPoint(in);
        QString text;
        QList<double> advances;
        // TextOut has no options, rectangle or advances, so only the text is decoded.
        decodeText(bytes, canvas.fontCharset(), {}, text, advances);
        canvas.textOut(p, text, 0, {}, {});
        break;
    }
    case MetaExtTextOut: {
        // The point comes first here, and the rectangle is present only with the opaque or clipped
        // option; unlike most records it is stored left, top, right, bottom.
        const QPointF p = readReversedPoint(in);
        const int length = in.i16();
        const int options = in.u16();
        QRectF rect;
        if (options & (EtoOpaque | EtoClipped)) {
            const int left = in.i16();
            const int top = in.i16();
            const int right = in.i16();
            const int bottom = in.i16();
            rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
        if (in.failed() || length < 0 || !in.has(length))
            break;
        const QByteArrayView bytes = in.bytes(length);
        in.skip(length & 1);
        // Per-byte advances follow the padded string; when fewer than length remain, the list
        // comes back empty and the text is drawn without them.
        const QList<double> byteAdvances = readAdvances(in, length);
        QString text;
        QList<double> advances;
        decodeText(bytes, canvas.fontCharset(), byteAdvances, text, advances);
        canvas.textOut(p, text, options, rect, advances);
        break;
    }
    case MetaCreatePenIndirect: {
        GdiPen pen;
        pen.style = in.u16();
        pen.width = in.i16();
        in.i16();
        pen.color = colorRef(in.u32());
        // A pen that doesn't read still takes a slot as an empty object so later indices match the
        // file.
        canvas.createObject(in.failed() ? GdiObject {} : GdiObject { pen });
        break;
    }
    case MetaCreateBrushIndirect: {
        GdiBrush brush;
        brush.style = in.u16();
        brush.color = colorRef(in.u32());
        brush.hatch = in.u16();
        canvas.createObject(in.failed() ? GdiObject {} : GdiObject { brush });
        break;
    }
    case MetaCreateFontIndirect: {
        const GdiFont font = readFont(in);
        canvas.createObject(in.failed() ? GdiObject {} : GdiObject { font });
        break;
    }
    case MetaDibCreatePatternBrush: {
        GdiBrush brush;
        brush.style = in.u16();
        in.u16(); // colour usage
        // A BsPattern brush carries the old monochrome bitmap and any other style a DIB; either
        // way the brush is stored as BsDibPattern, and a pattern that fails to read leaves an
        // empty object in the slot.
        if (brush.style == BsPattern) {
            brush.pattern = readBitmap16(in);
        } else {
            Expected<QImage> image = readDib(in.rest());
            if (image)
                brush.pattern = std::move(image).value();
        }
        brush.style = BsDibPattern;
        canvas.createObject(brush.pattern.isNull() ? GdiObject {} : GdiObject { brush });
        break;
    }
    case MetaCreatePatternBrush: {
        GdiBrush brush;
        brush.pattern = readBitmap16(in);
        brush.style = BsPattern;
        canvas.createObject(brush.pattern.isNull() ? GdiObject {} : GdiObject { brush });
        break;
    }
    case MetaCreatePalette:
        // Palettes are not drawn but take a slot, so the slots createObject hands out match the
        // file's numbering.
        canvas.createObject(GdiObject {});
        break;
    case MetaCreateRegion:
        // readRegion always returns a region, holding the rectangles read before the data ran out.
        canvas.createObject(readRegion(in));
        break;
    case MetaSelectObject:
        canvas.selectObject(in.u16());
        break;
    case MetaDeleteObject:
        canvas.deleteObject(in.u16());
        break;
    case MetaSelectClipRegion: {
        const int region = in.u16();
        // A failed read passes -1, which removes the clip.
        canvas.selectClipRegion(in.failed() ? -1 : region);
        break;
    }
    case MetaIntersectClipRect:
    case MetaExcludeClipRect: {
        const QRectF r = readReversedRect(in);
        if (in.failed())
            break;
        if (function == MetaIntersectClipRect)
            canvas.intersectClipRect(r);
        else
            canvas.excludeClipRect(r);
        break;
    }
    case MetaOffsetClipRgn: {
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            canvas.offsetClipRegion(p.x(), p.y());
        break;
    }
    case MetaFillRegion: {
        const int region = in.u16();
        const int brush = in.u16();
        if (!in.failed())
            canvas.fillRegion(region, brush);
        break;
    }
    case MetaFrameRegion: {
        const int region = in.u16();
        const int brush = in.u16();
        // Height is stored before width, while frameRegion takes the width first.
        const int height = in.i16();
        const int width = in.i16();
        if (!in.failed())
            canvas.frameRegion(region, brush, width, height);
        break;
    }
    case MetaPaintRegion:
        // These records check that the index word is there instead of reading and testing
        // failed().
        if (in.has(2))
            canvas.paintRegion(in.u16());
        break;
    case MetaInvertRegion:
        if (in.has(2))
            canvas.invertRegion(in.u16());
        break;
    case MetaPatBlt: {
        // Stored as raster operation, height, width, then the reversed point.
        const quint32 rop = in.u32();
        const int h = in.i16();
        const int w = in.i16();
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            canvas.patBlt(QRectF(p.x(), p.y(), w, h), rop);
        break;
    }
    case MetaBitBlt:
    case MetaDibBitBlt:
    case MetaStretchBlt:
    case MetaDibStretchBlt:
        playBlt(function, in, canvas);
        break;
    case MetaStretchDib: {
        const quint32 rop = in.u32();
        in.u16(); // colour usage
        const int hSrc = in.i16();
        const int wSrc = in.i16();
        const int ySrc = in.i16();
        const int xSrc = in.i16();
        const int h = in.i16();
        const int w = in.i16();
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            drawDib(canvas, in.rest(), QRectF(p.x(), p.y(), w, h), xSrc, ySrc, wSrc, hSrc, rop);
        break;
    }
    case MetaSetDibToDev: {
        // Scan count and start scan are not used; the whole DIB is read and drawn with a source
        // copy, taking the source size from the destination size.
        in.u16(); // colour usage
        in.u16(); // scan count
        in.u16(); // start scan
        const int ySrc = in.i16();
        const int xSrc = in.i16();
        const int h = in.i16();
        const int w = in.i16();
        const QPointF p = readReversedPoint(in);
        if (!in.failed())
            drawDib(canvas, in.rest(), QRectF(p.x(), p.y(), w, h), xSrc, ySrc, w, h, RopSrcCopy);
        break;
    }
    default:
        // Palettes, ROP2, mapper flags, escapes, flood fills and anything newer: nothing to draw.
        break;
    }
}

} // namespace

Expected<WmfHeader> readWmfHeader(QByteArrayView bytes)
{
    ByteReader in(bytes);
    WmfHeader header;
    // When the first dword is the placeable key, the placeable header supplies bounds and units
    // per inch; otherwise reading starts again at byte 0 with the standard header.
    if (in.u32() == placeableKey) {
        header.placeable = true;
        in.u16();
        const int left = in.i16();
        const int top = in.i16();
        const int right = in.i16();
        const int bottom = in.i16();
        header.unitsPerInch = in.u16();
        in.u32();
        in.u16(); // checksum: often wrong in files that display fine elsewhere
        // Corners are put in order, so left 100 and right 0 give x 0 and width 100.
        header.bounds = QRect(
            std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
        // A zero units-per-inch falls back to 1440.
        if (header.unitsPerInch == 0)
            header.unitsPerInch = 1440;
    } else {
        in.seek(0);
    }
    const qsizetype start = in.pos();
    const int type = in.u16();
    const int headerWords = in.u16();
    const int version = in.u16();
    // Only type 1 or 2, a 9-word header and version 0x0300 or 0x0100 are accepted; 9 words are 18
    // bytes, where the records begin.
    if (in.failed() || (type != 1 && type != 2) || headerWords != 9
        || (version != 0x0300 && version != 0x0100))
        return fail(ErrorKind::Damaged, QStringLiteral("不是有效的 Windows 图元文件。"));
    header.recordsStart = start + 18;
    if (header.recordsStart > bytes.size())
        return fail(ErrorKind::Damaged, QStringLiteral("图元文件头不完整。"));
    if (!header.placeable) {
        // Without a placeable header the picture's frame is the window the records set.
        ByteReader records(bytes.sliced(header.recordsStart));
        QPoint org;
        // Records are walked exactly as playWmf does: stop at EOF, at a size under 3 words or at a
        // record that runs past the bytes.
        while (records.remaining() >= 6) {
            const qsizetype at = records.pos();
            const quint32 words = records.u32();
            const quint16 function = records.u16();
            if (words < 3 || function == MetaEof || qint64(words) * 2 > records.size() - at)
                break;
            if (function == MetaSetWindowOrg || function == MetaSetWindowExt) {
                const int y = records.i16();
                const int x = records.i16();
                if (function == MetaSetWindowOrg) {
                    // The origin is remembered for an extent that comes later; an origin set after
                    // the first extent is not used.
                    org = QPoint(x, y);
                } else if (x != 0 && y != 0) {
                    // The first extent with both sides nonzero, made positive, fixes the frame and
                    // ends the scan; origin (10, 20) with extent (-400, 300) gives 10, 20, 400 ×
                    // 300.
                    header.bounds = QRect(org, QSize(std::abs(x), std::abs(y)));
                    break;
                }
            }
            records.seek(at + qsizetype(words) * 2);
        }
        // With no usable extent the frame falls back to 1000 × 1000, and plain files always count
        // 96 units an inch.
        if (header.bounds.isEmpty())
            header.bounds = QRect(0, 0, 1000, 1000);
        header.unitsPerInch = 96;
    }
    // Only a placeable header can leave a zero side here, since the plain-file frame is never
    // empty.
    if (header.bounds.width() == 0 || header.bounds.height() == 0)
        return fail(ErrorKind::Damaged, QStringLiteral("图元文件的图形范围为空。"));
    return header;
}

void playWmf(QByteArrayView bytes, const WmfHeader &header, GdiCanvas &canvas)
{
    // A records start beyond the data plays nothing.
    if (header.recordsStart > bytes.size())
        return;
    ByteReader in(bytes.sliced(header.recordsStart));
    while (in.remaining() >= 6) {
        const qsizetype at = in.pos();
        const quint32 words = in.u32();
        const quint16 function = in.u16();
        // The size counts 16-bit words of the whole record, its 6-byte prefix included, so 5 words
        // leave 4 parameter bytes; a size that would run past the data ends playback.
        if (words < 3 || function == MetaEof || qint64(words) * 2 > in.size() - at)
            break;
        const qsizetype length = qsizetype(words) * 2 - 6;
        // Reading the parameters moves past the record, so the next pass starts at the following
        // record; playRecord gets a reader bounded to this record alone.
        playRecord(function, ByteReader(in.bytes(length)), canvas);
    }
}

} // namespace jss::metafile
