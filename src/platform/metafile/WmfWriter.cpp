/*
 * Turns GDI-style drawing calls into the bytes of a placeable Windows metafile. Each drawing
 * method packs its parameters as little-endian 16-bit words and passes them to record, which
 * appends the record to m_records and tracks the largest record. Create methods take the lowest
 * free object slot through allocate, and deleteObject frees it, so the returned handles follow the
 * slot table a player builds. finish, called last, wraps the collected records in the two headers
 * and the end record; being const, it can be called more than once.
 */
#include "platform/metafile/WmfWriter.h"

#include "platform/text/Gbk.h"

#include <QtEndian>

namespace jss::metafile {

namespace {

// Keeps only the low 16 bits, low byte first, so negative coordinates wrap: -1 is written FF FF.
void put16(QByteArray &out, int value)
{
    const auto v = static_cast<quint16>(value);
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// Low word first, so 0x00CC0020 is written 20 00 CC 00.
void put32(QByteArray &out, quint32 value)
{
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
}

// Red in the low byte, blue in bits 16–23, top byte zero; alpha is dropped, so opaque red gives
// 0x000000FF.
quint32 colorRefOf(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QByteArray points(const QPolygon &polygon)
{
    QByteArray out;
    for (const QPoint &p : polygon) {
        put16(out, p.x());
        put16(out, p.y());
    }
    return out;
}

// Records are measured in 16-bit words, so an odd-length block gets a zero byte; otherwise size /
// 2 would lose its last byte.
QByteArray padded(QByteArray bytes)
{
    if (bytes.size() % 2)
        bytes.append('\0');
    return bytes;
}

} // namespace

WmfWriter::WmfWriter(const QRect &bounds, int unitsPerInch)
    : m_bounds(bounds)
    , m_unitsPerInch(unitsPerInch)
{
}

void WmfWriter::record(quint16 function, const QByteArray &parameters)
{
    const QByteArray params = padded(parameters);
    // The 3 extra words hold the 32-bit size and the 16-bit function. one(mode) gives 2 bytes, so
    // words = 4.
    const auto words = static_cast<quint32>(3 + params.size() / 2);
    put32(m_records, words);
    put16(m_records, function);
    m_records.append(params);
    // finish writes this as the largest-record field. It starts at 3 so the end record is covered.
    m_maxRecordWords = std::max(m_maxRecordWords, words);
}

// Reuses the lowest slot that deleteObject freed before growing the table. With slots 0, 1 and 2
// taken and 1 deleted, the next create returns 1.
int WmfWriter::allocate()
{
    for (std::size_t i = 0; i < m_used.size(); ++i) {
        if (!m_used[i]) {
            m_used[i] = true;
            return static_cast<int>(i);
        }
    }
    m_used.push_back(true);
    return static_cast<int>(m_used.size() - 1);
}

static QByteArray one(int v)
{
    QByteArray p;
    put16(p, v);
    return p;
}

// Writes y before x, the reverse of the argument order.
static QByteArray pair(int x, int y)
{
    QByteArray p;
    put16(p, y);
    put16(p, x);
    return p;
}

static QByteArray color(const QColor &c)
{
    QByteArray p;
    put32(p, colorRefOf(c));
    return p;
}

void WmfWriter::setMapMode(int mode)
{
    record(0x0103, one(mode));
}
void WmfWriter::setWindowOrg(int x, int y)
{
    record(0x020B, pair(x, y));
}
void WmfWriter::setWindowExt(int x, int y)
{
    record(0x020C, pair(x, y));
}
void WmfWriter::setViewportOrg(int x, int y)
{
    record(0x020D, pair(x, y));
}
void WmfWriter::setViewportExt(int x, int y)
{
    record(0x020E, pair(x, y));
}
void WmfWriter::setBkMode(int mode)
{
    record(0x0102, one(mode));
}
void WmfWriter::setBkColor(const QColor &c)
{
    record(0x0201, color(c));
}
void WmfWriter::setTextColor(const QColor &c)
{
    record(0x0209, color(c));
}
void WmfWriter::setTextAlign(int align)
{
    record(0x012E, one(align));
}
void WmfWriter::setPolyFillMode(int mode)
{
    record(0x0106, one(mode));
}
void WmfWriter::saveDC()
{
    record(0x001E, {});
}
void WmfWriter::restoreDC(int n)
{
    record(0x0127, one(n));
}

int WmfWriter::createPen(int style, int width, const QColor &c)
{
    QByteArray p;
    put16(p, style);
    // The width is followed by a zero word, then the colour.
    put16(p, width);
    put16(p, 0);
    p.append(color(c));
    record(0x02FA, p);
    return allocate();
}

int WmfWriter::createBrush(int style, const QColor &c, int hatch)
{
    QByteArray p;
    put16(p, style);
    p.append(color(c));
    put16(p, hatch);
    record(0x02FC, p);
    return allocate();
}

// Fields in order: height, width 0, escapement twice, weight, italic, underline, a zero byte,
// charset, then four zero bytes.
int WmfWriter::createFont(
    int height, const QString &face, int weight, int charset, int escapement, bool italic, bool underline)
{
    QByteArray p;
    put16(p, height);
    put16(p, 0);
    put16(p, escapement);
    put16(p, escapement);
    put16(p, weight);
    p.append(static_cast<char>(italic ? 1 : 0));
    p.append(static_cast<char>(underline ? 1 : 0));
    p.append('\0');
    p.append(static_cast<char>(charset));
    p.append(QByteArray(4, '\0'));
    // The face is cut to 31 GBK bytes and zero-filled to 32, so a terminating zero always remains
    // and the record size is fixed.
    QByteArray name = text::toGbk(face).left(31);
    name.append(QByteArray(32 - name.size(), '\0'));
    p.append(name);
    record(0x02FB, p);
    return allocate();
}

void WmfWriter::selectObject(int handle)
{
    record(0x012D, one(handle));
}

void WmfWriter::deleteObject(int handle)
{
    record(0x01F0, one(handle));
    // An out-of-range handle still emits the record but leaves the slot table as it is.
    if (handle >= 0 && static_cast<std::size_t>(handle) < m_used.size())
        m_used[static_cast<std::size_t>(handle)] = false;
}

void WmfWriter::moveTo(int x, int y)
{
    record(0x0214, pair(x, y));
}
void WmfWriter::lineTo(int x, int y)
{
    record(0x0213, pair(x, y));
}

void WmfWriter::polyline(const QPolygon &polygon)
{
    record(0x0325, one(static_cast<int>(polygon.size())) + points(polygon));
}
void WmfWriter::polygon(const QPolygon &polygon)
{
    record(0x0324, one(static_cast<int>(polygon.size())) + points(polygon));
}

void WmfWriter::polyPolygon(const std::vector<QPolygon> &polygons)
{
    // Polygon count, then each polygon's point count, then all the points in the same order.
    QByteArray p = one(static_cast<int>(polygons.size()));
    for (const QPolygon &polygon : polygons)
        put16(p, static_cast<int>(polygon.size()));
    for (const QPolygon &polygon : polygons)
        p.append(points(polygon));
    record(0x0538, p);
}

// The prefix, then bottom, right, top, left. Right is x + width, one past QRect::right(), so
// QRect(10, 20, 30, 40) writes 60, 40, 20, 10.
void WmfWriter::rectRecord(quint16 function, const QRect &r, const QByteArray &prefix)
{
    QByteArray p = prefix;
    put16(p, r.y() + r.height());
    put16(p, r.x() + r.width());
    put16(p, r.y());
    put16(p, r.x());
    record(function, p);
}

void WmfWriter::arcRecord(quint16 function, const QRect &rect, const QPoint &start, const QPoint &end)
{
    // After the prefix, the end point comes before the start, each stored as y, x.
    rectRecord(function, rect, pair(end.x(), end.y()) + pair(start.x(), start.y()));
}

void WmfWriter::rectangle(const QRect &rect)
{
    rectRecord(0x041B, rect);
}
void WmfWriter::ellipse(const QRect &rect)
{
    rectRecord(0x0418, rect);
}
void WmfWriter::roundRect(const QRect &rect, int w, int h)
{
    // pair writes the corner height before the corner width.
    rectRecord(0x061C, rect, pair(w, h));
}
void WmfWriter::arc(const QRect &rect, const QPoint &s, const QPoint &e)
{
    arcRecord(0x0817, rect, s, e);
}
void WmfWriter::pie(const QRect &rect, const QPoint &s, const QPoint &e)
{
    arcRecord(0x081A, rect, s, e);
}
void WmfWriter::chord(const QRect &rect, const QPoint &s, const QPoint &e)
{
    arcRecord(0x0830, rect, s, e);
}
void WmfWriter::intersectClipRect(const QRect &rect)
{
    rectRecord(0x0416, rect);
}
void WmfWriter::excludeClipRect(const QRect &rect)
{
    rectRecord(0x0415, rect);
}

void WmfWriter::textOut(int x, int y, const QString &text)
{
    const QByteArray bytes = text::toGbk(text);
    // The count is GBK bytes, not characters, so a two-byte character counts 2. The padded string
    // comes before y and x.
    QByteArray p = one(static_cast<int>(bytes.size()));
    p.append(padded(bytes));
    p.append(pair(x, y));
    record(0x0521, p);
}

void WmfWriter::extTextOut(int x, int y, const QString &text, int options, const QRect &rect)
{
    const QByteArray bytes = text::toGbk(text);
    QByteArray p = pair(x, y);
    put16(p, static_cast<int>(bytes.size()));
    put16(p, options);
    // When ETO_OPAQUE (2) or ETO_CLIPPED (4) is set, the rectangle is written left, top, right,
    // bottom, unlike rectRecord's reversed order.
    if (options & 0x0006) {
        put16(p, rect.left());
        put16(p, rect.top());
        put16(p, rect.x() + rect.width());
        put16(p, rect.y() + rect.height());
    }
    p.append(padded(bytes));
    record(0x0A32, p);
}

QByteArray WmfWriter::dib(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // 3 bytes a pixel rounded up to a multiple of 4: width 5 gives 15, stored as 16.
    const int stride = ((image.width() * 3 + 3) / 4) * 4;
    QByteArray out;
    // A 40-byte info header: 1 plane, 24 bits, no compression, the pixel byte count, 3780 pixels
    // per metre both ways, no palette.
    put32(out, 40);
    put32(out, static_cast<quint32>(image.width()));
    put32(out, static_cast<quint32>(image.height()));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, static_cast<quint32>(stride * image.height()));
    put32(out, 3780);
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    // Rows run bottom-up, and each pixel is blue, green, red. Each row is zero-padded to the
    // stride.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            row.append(static_cast<char>(qBlue(line[x])));
            row.append(static_cast<char>(qGreen(line[x])));
            row.append(static_cast<char>(qRed(line[x])));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        out.append(row);
    }
    return out;
}

void WmfWriter::stretchDib(const QRect &dest, const QImage &image)
{
    QByteArray p;
    // SRCCOPY, colour usage 0, source height and width, source y and x of 0, then the destination
    // height, width, y and x, followed by the DIB.
    put32(p, 0x00CC0020);
    put16(p, 0);
    put16(p, image.height());
    put16(p, image.width());
    put16(p, 0);
    put16(p, 0);
    put16(p, dest.height());
    put16(p, dest.width());
    put16(p, dest.y());
    put16(p, dest.x());
    p.append(dib(image));
    record(0x0F43, p);
}

QByteArray WmfWriter::finish() const
{
    QByteArray out;
    // Key, handle 0, bounds as left, top, right, bottom, units per inch, then a reserved zero.
    put32(out, 0x9AC6CDD7);
    put16(out, 0);
    put16(out, m_bounds.left());
    put16(out, m_bounds.top());
    put16(out, m_bounds.x() + m_bounds.width());
    put16(out, m_bounds.y() + m_bounds.height());
    put16(out, m_unitsPerInch);
    put32(out, 0);
    // XOR of the ten 16-bit words before it (20 bytes), the key's 0xCDD7 and 0x9AC6 included.
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(out.constData() + i);
    put16(out, checksum);

    // The 9-word header, the records, and the 3-word end record. m_records always has an even size
    // because every record is padded.
    const auto totalWords = static_cast<quint32>(9 + m_records.size() / 2 + 3);
    // Type 1, header of 9 words, version 0x0300, total size, object count as every slot ever used,
    // largest record, and zero parameters.
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, totalWords);
    put16(out, static_cast<int>(m_used.size()));
    put32(out, m_maxRecordWords);
    put16(out, 0);
    out.append(m_records);
    // The end record: size 3 words, function 0.
    put32(out, 3);
    put16(out, 0);
    return out;
}

} // namespace jss::metafile
