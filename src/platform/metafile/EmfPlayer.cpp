/*
 * Reads an enhanced metafile's header into an EmfHeader and plays its records onto a GdiCanvas.
 * playEmf walks the bytes record by record and checks each size before handing playRecord a reader
 * over exactly that record. playRecord decodes the fields of the types it knows and calls the
 * matching canvas method; it skips unknown types, and the cases that check the reader skip records
 * whose fields run short. Offsets inside a record (bitmap info, bits, strings, spacing) count from
 * the record's first byte. All drawing state lives in the canvas, so records must be played in
 * file order through one canvas.
 */
#include "platform/metafile/EmfPlayer.h"

#include "platform/metafile/ByteReader.h"
#include "platform/metafile/DibImage.h"
#include "platform/metafile/GdiCanvas.h"
#include "platform/text/Gbk.h"

#include <cmath>

namespace jss::metafile {

namespace {

// Value the header's signature field must hold for readEmfHeader to accept the bytes.
constexpr quint32 emfSignature = 0x464D4520;
// Set in a selected handle to mark a stock object; such handles go to selectStockObject instead of
// the object table.
constexpr quint32 stockObjectFlag = 0x80000000;

// Record type numbers as they appear in the first field of each record; playRecord decodes only
// these, and every other type falls to the default case and is skipped.
enum Record : quint32 {
    EmrHeader = 1,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrPolylineTo = 6,
    EmrPolyPolyline = 7,
    EmrPolyPolygon = 8,
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetViewportOrgEx = 12,
    EmrEof = 14,
    EmrSetPixelV = 15,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrOffsetClipRgn = 26,
    EmrMoveToEx = 27,
    EmrExcludeClipRect = 29,
    EmrIntersectClipRect = 30,
    EmrScaleViewportExtEx = 31,
    EmrScaleWindowExtEx = 32,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrRoundRect = 44,
    EmrArc = 45,
    EmrChord = 46,
    EmrPie = 47,
    EmrLineTo = 54,
    EmrBitBlt = 76,
    EmrStretchBlt = 77,
    EmrStretchDiBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutA = 83,
    EmrExtTextOutW = 84,
    EmrPolygon16 = 86,
    EmrPolyline16 = 87,
    EmrPolylineTo16 = 89,
    EmrPolyPolyline16 = 90,
    EmrPolyPolygon16 = 91,
    EmrCreateDibPatternBrushPt = 94,
    EmrExtCreatePen = 95,
};

// Reads left, top, right and bottom as signed 32-bit values; the rectangle is not normalised, so a
// right edge left of the left edge gives a negative width.
QRectF readRectL(ByteReader &in)
{
    const qint32 left = in.i32();
    const qint32 top = in.i32();
    const qint32 right = in.i32();
    const qint32 bottom = in.i32();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF readPointL(ByteReader &in)
{
    const qint32 x = in.i32();
    const qint32 y = in.i32();
    return QPointF(x, y);
}

// Reads count points of 16-bit or 32-bit coordinates; three short points need 12 bytes. A zero
// count or too few bytes yields an empty polygon, so callers detect a short record by comparing
// sizes.
QPolygonF readPoints(ByteReader &in, quint32 count, bool shortPoints)
{
    QPolygonF points;
    if (count == 0 || !in.has(qsizetype(count) * (shortPoints ? 4 : 8)))
        return points;
    points.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (shortPoints) {
            const int x = in.i16();
            const int y = in.i16();
            points.append(QPointF(x, y));
        } else {
            points.append(readPointL(in));
        }
    }
    return points;
}

// Bitmap info and bits stored at offsets of the record, as one DIB.
QByteArray dibAt(const ByteReader &record, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits)
{
    // The copy leaves the caller's reader where it was, and rest() then spans the record from its
    // type field, where the offsets start.
    const QByteArrayView all = ByteReader(record).rest();
    // Sums are taken in 64 bits so that a huge offset plus size cannot wrap round and pass the
    // check.
    const auto fits = [&all](quint32 off, quint32 cb) { return qint64(off) + cb <= all.size(); };
    if (cbBmi == 0 || !fits(offBmi, cbBmi) || !fits(offBits, cbBits))
        return {};
    QByteArray dib(all.sliced(offBmi, cbBmi).toByteArray());
    dib.append(all.sliced(offBits, cbBits));
    return dib;
}

// Decodes the DIB and draws the chosen part of it; a bitmap readDib rejects draws nothing.
void drawDib(GdiCanvas &canvas, const QByteArray &dib, const QRectF &dest, const QRectF &source, quint32 rop)
{
    const Expected<QImage> image = readDib(dib);
    if (!image)
        return;
    // Turns a source y that counts up from the bitmap's bottom row into QImage rows counted from
    // the top: in a 100-row image a source at y 10, 20 high, becomes rows 70 to 90.
    const QRectF src(
        source.x(), image->height() - source.y() - source.height(), source.width(), source.height());
    canvas.drawBitmap(dest, *image, src, rop);
}

// After 16 bytes of bounds come the group count, the total point count, one count per group and
// then all points. The record is dropped when the counts do not add up to the total or any group
// runs short; the sum is 64-bit so large counts cannot wrap.
void polyPoly(ByteReader &in, GdiCanvas &canvas, bool shortPoints, bool filled)
{
    in.skip(16);
    const quint32 groups = in.u32();
    const quint32 total = in.u32();
    // Checking room for every group count first keeps a huge group count from looping far past a
    // short record.
    if (in.failed() || !in.has(qsizetype(groups) * 4))
        return;
    QList<quint32> counts;
    quint64 sum = 0;
    for (quint32 i = 0; i < groups; ++i) {
        counts.append(in.u32());
        sum += counts.back();
    }
    if (sum != total)
        return;
    QList<QPolygonF> polygons;
    for (const quint32 n : counts) {
        QPolygonF p = readPoints(in, n, shortPoints);
        // readPoints returns fewer points on a short record, so a size mismatch ends the record
        // before anything is drawn.
        if (static_cast<quint32>(p.size()) != n)
            return;
        polygons.append(std::move(p));
    }
    // Polygons go to the canvas as one path so the fill rule applies across all of them; polylines
    // are stroked one by one.
    if (filled) {
        canvas.polyPolygon(polygons);
    } else {
        for (const QPolygonF &p : polygons)
            canvas.polyline(p);
    }
}

// Decodes one record whose reader starts at the type field. Most cases read all their fields first
// and act only if the reader reports no failure, so a short record changes nothing.
void playRecord(quint32 type, ByteReader in, GdiCanvas &canvas)
{
    // Kept at the record start, because bitmap, string and spacing offsets are measured from
    // there.
    ByteReader whole = in;
    // Skips the type and size fields.
    in.skip(8);
    switch (type) {
    case EmrPolygon:
    case EmrPolyline:
    case EmrPolylineTo:
    case EmrPolygon16:
    case EmrPolyline16:
    case EmrPolylineTo16: {
        // Skips the bounds rectangle, which drawing does not use.
        in.skip(16);
        // The 16-bit variants are all numbered above the 32-bit ones (EmrPolyline16 is 87,
        // EmrPolylineTo is 6), so one comparison picks the coordinate size.
        const bool shortPoints = type >= EmrPolygon16;
        QPolygonF points = readPoints(in, in.u32(), shortPoints);
        if (type == EmrPolygon || type == EmrPolygon16) {
            canvas.polygon(points);
        } else if (type == EmrPolylineTo || type == EmrPolylineTo16) {
            for (const QPointF &p : points)
                canvas.lineTo(p);
        } else {
            canvas.polyline(points);
        }
        break;
    }
    case EmrPolyPolygon:
    case EmrPolyPolygon16:
    case EmrPolyPolyline:
    case EmrPolyPolyline16:
        polyPoly(in, canvas, type == EmrPolyPolygon16 || type == EmrPolyPolyline16,
            type == EmrPolyPolygon || type == EmrPolyPolygon16);
        break;
    case EmrSetWindowExtEx:
    case EmrSetWindowOrgEx:
    case EmrSetViewportExtEx:
    case EmrSetViewportOrgEx: {
        const QPointF p = readPointL(in);
        if (in.failed())
            break;
        if (type == EmrSetWindowExtEx)
            canvas.setWindowExt(p.x(), p.y());
        else if (type == EmrSetWindowOrgEx)
            canvas.setWindowOrg(p.x(), p.y());
        else if (type == EmrSetViewportExtEx)
            canvas.setViewportExt(p.x(), p.y());
        else
            canvas.setViewportOrg(p.x(), p.y());
        break;
    }
    // Each axis of the extent is multiplied by its numerator over its denominator; the canvas
    // ignores a zero denominator.
    case EmrScaleViewportExtEx:
    case EmrScaleWindowExtEx: {
        const qint32 xNum = in.i32();
        const qint32 xDenom = in.i32();
        const qint32 yNum = in.i32();
        const qint32 yDenom = in.i32();
        if (in.failed())
            break;
        if (type == EmrScaleWindowExtEx)
            canvas.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            canvas.scaleViewportExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case EmrSetPixelV: {
        const QPointF p = readPointL(in);
        const QColor c = colorRef(in.u32());
        if (!in.failed())
            canvas.setPixel(p, c);
        break;
    }
    case EmrSetMapMode:
        // setMapMode ignores values outside the range of modes it knows.
        canvas.setMapMode(static_cast<int>(in.u32()));
        break;
    case EmrSetBkMode:
        canvas.setBkMode(static_cast<int>(in.u32()));
        break;
    case EmrSetPolyFillMode:
        canvas.setPolyFillMode(static_cast<int>(in.u32()));
        break;
    case EmrSetTextAlign:
        canvas.setTextAlign(static_cast<int>(in.u32()));
        break;
    case EmrSetTextColor:
        canvas.setTextColor(colorRef(in.u32()));
        break;
    case EmrSetBkColor:
        canvas.setBkColor(colorRef(in.u32()));
        break;
    case EmrOffsetClipRgn: {
        const QPointF p = readPointL(in);
        if (!in.failed())
            canvas.offsetClipRegion(p.x(), p.y());
        break;
    }
    case EmrMoveToEx:
    case EmrLineTo: {
        const QPointF p = readPointL(in);
        if (in.failed())
            break;
        if (type == EmrMoveToEx)
            canvas.moveTo(p);
        else
            canvas.lineTo(p);
        break;
    }
    case EmrExcludeClipRect:
    case EmrIntersectClipRect: {
        const QRectF r = readRectL(in);
        if (in.failed())
            break;
        if (type == EmrIntersectClipRect)
            canvas.intersectClipRect(r);
        else
            canvas.excludeClipRect(r);
        break;
    }
    case EmrSaveDc:
        canvas.saveDC();
        break;
    case EmrRestoreDc:
        // A negative number counts back from the newest saved state, a positive one names a saved
        // state from the oldest.
        canvas.restoreDC(in.i32());
        break;
    case EmrSelectObject: {
        const quint32 handle = in.u32();
        if (in.failed())
            break;
        if (handle & stockObjectFlag)
            canvas.selectStockObject(handle);
        else
            canvas.selectObject(static_cast<int>(std::min<quint32>(handle, GdiCanvas::maxObjects)));
        break;
    }
    case EmrDeleteObject:
        canvas.deleteObject(static_cast<int>(std::min<quint32>(in.u32(), GdiCanvas::maxObjects)));
        break;
    case EmrCreatePen: {
        // Fields are object index, style, width, a second width value that is read and dropped,
        // and colour.
        const quint32 index = in.u32();
        GdiPen pen;
        pen.style = static_cast<int>(in.u32());
        pen.width = in.i32();
        in.i32();
        pen.color = colorRef(in.u32());
        if (!in.failed())
            canvas.setObject(static_cast<int>(std::min<quint32>(index, GdiCanvas::maxObjects)), pen);
        break;
    }
    case EmrExtCreatePen: {
        const quint32 index = in.u32();
        // Sixteen bytes between the index and the style are not used.
        in.skip(16);
        GdiPen pen;
        pen.style = static_cast<int>(in.u32() & 0xFFFF);
        pen.width = in.u32();
        const quint32 brushStyle = in.u32();
        pen.color = colorRef(in.u32());
        // A pen whose brush style is BsNull becomes a null pen, so nothing is stroked with it.
        if (brushStyle == BsNull)
            pen.style = PsNull;
        if (!in.failed())
            canvas.setObject(static_cast<int>(std::min<quint32>(index, GdiCanvas::maxObjects)), pen);
        break;
    }
    case EmrCreateBrushIndirect: {
        const quint32 index = in.u32();
        GdiBrush brush;
        brush.style = static_cast<int>(in.u32());
        brush.color = colorRef(in.u32());
        brush.hatch = static_cast<int>(in.u32());
        if (!in.failed())
            canvas.setObject(static_cast<int>(std::min<quint32>(index, GdiCanvas::maxObjects)), brush);
        break;
    }
    case EmrCreateDibPatternBrushPt: {
        const quint32 index = in.u32();
        in.u32(); // usage
        const quint32 offBmi = in.u32();
        const quint32 cbBmi = in.u32();
        const quint32 offBits = in.u32();
        const quint32 cbBits = in.u32();
        if (in.failed())
            break;
        GdiBrush brush;
        brush.style = BsDibPatternPt;
        // Uses whole, not in, because the bitmap offsets count from the record start.
        Expected<QImage> image = readDib(dibAt(whole, offBmi, cbBmi, offBits, cbBits));
        if (image)
            brush.pattern = std::move(image).value();
        // A brush whose pattern could not be decoded is not stored; its slot gets a
        // default-constructed GdiObject instead.
        canvas.setObject(static_cast<int>(std::min<quint32>(index, GdiCanvas::maxObjects)),
            brush.pattern.isNull() ? GdiObject {} : GdiObject { brush });
        break;
    }
    case EmrExtCreateFontIndirectW: {
        // The value after escapement and the four bytes after charset are read and dropped.
        const quint32 index = in.u32();
        GdiFont font;
        font.height = in.i32();
        font.width = in.i32();
        font.escapement = in.i32();
        in.i32();
        font.weight = in.i32();
        font.italic = in.u8() != 0;
        font.underline = in.u8() != 0;
        font.strikeOut = in.u8() != 0;
        font.charset = in.u8();
        in.skip(4);
        const QByteArrayView face = in.bytes(64);
        if (in.failed())
            break;
        QString name;
        // The face is 64 bytes of little-endian UTF-16, at most 32 units, ending at the first zero
        // unit: bytes 0x41 0x00 0x42 0x00 0x00 0x00 give "AB".
        for (qsizetype i = 0; i + 1 < face.size(); i += 2) {
            const char16_t c = static_cast<char16_t>(
                static_cast<quint8>(face[i]) | (static_cast<quint8>(face[i + 1]) << 8));
            if (c == 0)
                break;
            name.append(QChar(c));
        }
        font.face = name;
        canvas.setObject(static_cast<int>(std::min<quint32>(index, GdiCanvas::maxObjects)), font);
        break;
    }
    case EmrEllipse:
    case EmrRectangle: {
        const QRectF r = readRectL(in);
        if (in.failed())
            break;
        if (type == EmrEllipse)
            canvas.ellipse(r);
        else
            canvas.rectangle(r);
        break;
    }
    case EmrRoundRect: {
        const QRectF r = readRectL(in);
        const QPointF corner = readPointL(in);
        if (!in.failed())
            canvas.roundRect(r, corner.x(), corner.y());
        break;
    }
    case EmrArc:
    case EmrChord:
    case EmrPie: {
        const QRectF r = readRectL(in);
        const QPointF start = readPointL(in);
        const QPointF end = readPointL(in);
        if (in.failed())
            break;
        canvas.arc(r, start, end,
            type == EmrArc       ? GdiCanvas::ArcKind::Arc
                : type == EmrPie ? GdiCanvas::ArcKind::Pie
                                 : GdiCanvas::ArcKind::Chord);
        break;
    }
    case EmrExtTextOutA:
    case EmrExtTextOutW: {
        in.skip(16 + 4 + 8); // bounds, graphics mode, scales
        const QPointF reference = readPointL(in);
        const quint32 chars = in.u32();
        const quint32 offString = in.u32();
        const int options = static_cast<int>(in.u32());
        const QRectF rect = readRectL(in);
        const quint32 offDx = in.u32();
        // ANSI strings take one byte a count, wide ones two; the range check is 64-bit so
        // offString plus the string length cannot wrap.
        const quint32 width = type == EmrExtTextOutW ? 2 : 1;
        const QByteArrayView all = whole.rest();
        if (in.failed() || qint64(offString) + qint64(chars) * width > all.size())
            break;
        const QByteArrayView raw = all.sliced(offString, qsizetype(chars) * width);
        QString text;
        if (type == EmrExtTextOutW) {
            for (quint32 i = 0; i < chars; ++i)
                text.append(QChar(static_cast<char16_t>(
                    static_cast<quint8>(raw[2 * i]) | (static_cast<quint8>(raw[2 * i + 1]) << 8))));
        } else {
            // ANSI text is decoded as GBK, where a two-byte character yields a single QChar.
            text = text::fromGbk(raw);
        }
        QList<double> advances;
        // Spacing is used only if it lies inside the record and the text has one QChar per count;
        // GBK text with double-byte characters (4 bytes, 2 characters) fails this and the canvas
        // measures it instead.
        if (offDx != 0 && qint64(offDx) + qint64(chars) * 4 <= all.size()
            && static_cast<quint32>(text.size()) == chars) {
            ByteReader dx(all.sliced(offDx, qsizetype(chars) * 4));
            for (quint32 i = 0; i < chars; ++i)
                advances.append(dx.i32());
        }
        canvas.textOut(reference, text, options, rect, advances);
        break;
    }
    case EmrBitBlt:
    case EmrStretchBlt: {
        // BitBlt and StretchBlt share their layout up to cbBits; only StretchBlt adds a source
        // width and height, otherwise the source is as large as the destination.
        in.skip(16);
        const qint32 xDest = in.i32();
        const qint32 yDest = in.i32();
        const qint32 cxDest = in.i32();
        const qint32 cyDest = in.i32();
        const quint32 rop = in.u32();
        const qint32 xSrc = in.i32();
        const qint32 ySrc = in.i32();
        in.skip(24 + 4 + 4); // source transform, background colour, usage
        const quint32 offBmi = in.u32();
        const quint32 cbBmi = in.u32();
        const quint32 offBits = in.u32();
        const quint32 cbBits = in.u32();
        qint32 cxSrc = cxDest;
        qint32 cySrc = cyDest;
        if (type == EmrStretchBlt) {
            cxSrc = in.i32();
            cySrc = in.i32();
        }
        if (in.failed())
            break;
        const QRectF dest(xDest, yDest, cxDest, cyDest);
        // With no bitmap info the record only paints the destination with the current brush.
        if (cbBmi == 0)
            canvas.patBlt(dest, rop);
        else
            drawDib(canvas, dibAt(whole, offBmi, cbBmi, offBits, cbBits), dest,
                QRectF(xSrc, ySrc, cxSrc, cySrc), rop);
        break;
    }
    case EmrStretchDiBits: {
        // StretchDiBits orders its fields differently from the blits: source before bitmap
        // offsets, destination size last.
        in.skip(16);
        const qint32 xDest = in.i32();
        const qint32 yDest = in.i32();
        const qint32 xSrc = in.i32();
        const qint32 ySrc = in.i32();
        const qint32 cxSrc = in.i32();
        const qint32 cySrc = in.i32();
        const quint32 offBmi = in.u32();
        const quint32 cbBmi = in.u32();
        const quint32 offBits = in.u32();
        const quint32 cbBits = in.u32();
        in.u32(); // usage
        const quint32 rop = in.u32();
        const qint32 cxDest = in.i32();
        const qint32 cyDest = in.i32();
        if (!in.failed())
            drawDib(canvas, dibAt(whole, offBmi, cbBmi, offBits, cbBits),
                QRectF(xDest, yDest, cxDest, cyDest), QRectF(xSrc, ySrc, cxSrc, cySrc), rop);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Accepts the bytes only if they start with a header record of at least 88 bytes that fits in the
// data and carries the expected signature. The reference device's width in pixels and in
// millimetres, read from offset 72, give pixelsPerInch: 1920 pixels across 508 mm give 96.
Expected<EmfHeader> readEmfHeader(QByteArrayView bytes)
{
    ByteReader in(bytes);
    const quint32 type = in.u32();
    const quint32 size = in.u32();
    const QRectF bounds = readRectL(in);
    const QRectF frame = readRectL(in);
    const quint32 signature = in.u32();
    if (in.failed() || type != EmrHeader || signature != emfSignature || size < 88 || size > bytes.size())
        return fail(ErrorKind::Damaged, QStringLiteral("不是有效的增强型图元文件。"));
    in.seek(72);
    const qint32 deviceX = in.i32();
    in.i32();
    const qint32 mmX = in.i32();
    EmfHeader header;
    header.frameMm100 = frame.normalized();
    if (deviceX > 0 && mmX > 0)
        header.pixelsPerInch = deviceX * 25.4 / mmX;
    // The frame says where the picture lies; bounds only where ink fell.
    const double k = header.pixelsPerInch / 2540.0;
    // k turns hundredths of a millimetre into pixels: at 96 pixels per inch a frame 21000 wide
    // becomes about 794 pixels.
    header.bounds
        = QRectF(frame.left() * k, frame.top() * k, frame.width() * k, frame.height() * k).normalized();
    // A frame under one pixel or of infinite size falls back to the bounds, which are inclusive,
    // hence the added unit: bounds from 0 to 99 give 100 pixels.
    if (header.bounds.width() < 1 || header.bounds.height() < 1 || !std::isfinite(header.bounds.width()))
        header.bounds
            = QRectF(bounds.topLeft(), QSizeF(bounds.width() + 1, bounds.height() + 1)).normalized();
    if (header.bounds.width() <= 0 || header.bounds.height() <= 0)
        return fail(ErrorKind::Damaged, QStringLiteral("图元文件的图形范围为空。"));
    return header;
}

// Play stops at the end record, at fewer than 8 bytes left, or at a size below 8, not a multiple
// of 4 or past the end of the data, since no later record can be located after a bad size.
void playEmf(QByteArrayView bytes, GdiCanvas &canvas)
{
    ByteReader in(bytes);
    while (in.remaining() >= 8) {
        const qsizetype at = in.pos();
        const quint32 type = in.u32();
        const quint32 size = in.u32();
        if (size < 8 || size % 4 != 0 || qint64(size) > in.size() - at || type == EmrEof)
            break;
        // Rewinds so playRecord's reader covers the type and size too; bytes(size) then moves past
        // the whole record.
        in.seek(at);
        playRecord(type, ByteReader(in.bytes(size)), canvas);
    }
}

} // namespace jss::metafile
