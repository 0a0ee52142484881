// The metafile player, checked by the pixels of what it draws: mapping modes, shapes, arcs,
// text in GBK, bitmaps, clipping, saved states, the object table, and damaged input.
#include "platform/metafile/DibImage.h"
#include "platform/metafile/FontFaces.h"
#include "platform/metafile/GdiObjects.h"
#include "platform/metafile/Metafile.h"
#include "platform/metafile/WmfWriter.h"

#include "TestSupport.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using namespace jss::metafile;

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

// Parses the bytes, records a failure if they are refused, and returns a null image in that case
// so the caller's pixel checks also fail. The default 96 × 96 size is one inch at 96 pixels per
// inch, so a one-inch picture maps 15 units to a pixel.
QImage render(const QByteArray &bytes, QSize size = QSize(96, 96))
{
    const auto m = Metafile::fromBytes(bytes);
    EXPECT_TRUE(m.ok()) << m.message().toStdString();
    return m ? m->toImage(size) : QImage();
}

// Converts the packed RGB value to a QColor so it can be compared with the shared colours and
// printed when a check fails.
QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Counts the dark pixels (grey below 160) inside the rectangle, bounds included, so anti-aliased
// edges of light colours do not count as ink.
int inkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    return ink;
}

// A one-inch picture (1440 twips) with a red brush selected and no pen.
WmfWriter inchPicture()
{
    // 1440 units per inch over a 1440-unit square gives one inch, and 720 units (half the picture)
    // land on pixel 48.
    WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
    w.selectObject(w.createBrush(BsSolid, red));
    w.selectObject(w.createPen(PsNull, 0, Qt::black));
    return w;
}

} // namespace

// 2880 × 1440 units at 1440 per inch is 2 × 1 inches, which the test expects as 192 × 96 pixels,
// so the natural size is taken at 96 pixels per inch.
TEST(Metafile, NaturalSizeComesFromThePlaceableHeader)
{
    WmfWriter w(QRect(0, 0, 2880, 1440), 1440);
    const auto m = Metafile::fromBytes(w.finish());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->format(), Metafile::Format::Wmf);
    EXPECT_EQ(m->size(), QSize(192, 96));
}

// Each mapping mode draws the top-left quarter of a one-inch picture.
struct MappingCase
{
    // Printed with each failed check so the failing mapping mode can be told apart.
    const char *name;
    // Sets up the mode and draws one shape onto the writer, which already holds the red brush and
    // the null pen.
    std::function<void(WmfWriter &)> draw;
};

class MappingModes : public testing::TestWithParam<MappingCase>
{
};

// Samples one point in each quarter: (20, 20) lies inside the 48-pixel top-left quarter, and every
// other sample lies outside it.
TEST_P(MappingModes, QuarterLandsTopLeft)
{
    WmfWriter w = inchPicture();
    GetParam().draw(w);
    const QImage image = render(w.finish());
    EXPECT_EQ(at(image, 20, 20), red) << GetParam().name;
    EXPECT_EQ(at(image, 70, 20), QColor(Qt::white)) << GetParam().name;
    EXPECT_EQ(at(image, 20, 70), QColor(Qt::white)) << GetParam().name;
    EXPECT_EQ(at(image, 70, 70), QColor(Qt::white)) << GetParam().name;
}

// Physical modes take the window origin at the top-left corner, and their y axis grows upward, so
// the height is negative to reach down. For example, with twips half an inch is 720 units and the
// rectangle spans y 0 to −720.
static void physical(WmfWriter &w, int mode, int unitsPerInch)
{
    w.setMapMode(mode);
    w.setWindowOrg(0, 0);
    w.rectangle(QRect(0, 0, unitsPerInch / 2, -unitsPerInch / 2));
}

// Each case covers half the width and half the height in its own units: 720 of 1440 twips, 1 of 2
// window units, or 100 window units mapped to 720 viewport units.
INSTANTIATE_TEST_SUITE_P(Wmf, MappingModes,
    testing::Values(MappingCase { "text", [](WmfWriter &w) { w.rectangle(QRect(0, 0, 720, 720)); } },
        MappingCase { "anisotropic window",
            [](WmfWriter &w) {
                w.setMapMode(MmAnisotropic);
                w.setWindowOrg(0, 0);
                w.setWindowExt(2, 2);
                w.rectangle(QRect(0, 0, 1, 1));
            } },
        MappingCase { "window origin moved",
            [](WmfWriter &w) {
                w.setMapMode(MmAnisotropic);
                w.setWindowOrg(-1000, -1000);
                w.setWindowExt(1440, 1440);
                w.rectangle(QRect(-1000, -1000, 720, 720));
            } },
        MappingCase { "isotropic keeps the aspect",
            [](WmfWriter &w) {
                // With a 2 × 4 window in a square frame, isotropic scaling uses the smaller
                // factor, 1440 / 4 = 360 units per window unit, so the 2 × 2 square becomes 720 ×
                // 720. Anisotropic scaling would have stretched it across the full width.
                w.setMapMode(MmIsotropic);
                w.setWindowOrg(0, 0);
                w.setWindowExt(2, 4);
                w.rectangle(QRect(0, 0, 2, 2));
            } },
        MappingCase { "viewport extent",
            [](WmfWriter &w) {
                w.setMapMode(MmAnisotropic);
                w.setWindowOrg(0, 0);
                w.setWindowExt(100, 100);
                w.setViewportOrg(0, 0);
                w.setViewportExt(720, 720);
                w.rectangle(QRect(0, 0, 100, 100));
            } },
        MappingCase { "lometric", [](WmfWriter &w) { physical(w, MmLoMetric, 254); } },
        MappingCase { "himetric", [](WmfWriter &w) { physical(w, MmHiMetric, 2540); } },
        MappingCase { "loenglish", [](WmfWriter &w) { physical(w, MmLoEnglish, 100); } },
        MappingCase { "hienglish", [](WmfWriter &w) { physical(w, MmHiEnglish, 1000); } },
        MappingCase { "twips", [](WmfWriter &w) { physical(w, MmTwips, 1440); } }));

// The ellipse fills the whole picture. Sweeping counter-clockwise from the start point to the end
// point selects the filled quarters: right to top fills only the top-right quarter, while top to
// right fills the other three.
TEST(Metafile, PiesAndChordsSweepCounterClockwiseFromStartToEnd)
{
    struct Case
    {
        const char *name;
        QPoint start, end;
        bool topRight, topLeft, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        { "right to top", QPoint(1440, 720), QPoint(720, 0), true, false, false, false },
        { "top to right", QPoint(720, 0), QPoint(1440, 720), false, true, true, true },
        { "left to right", QPoint(0, 720), QPoint(1440, 720), false, false, true, true },
    };
    for (const Case &c : cases) {
        WmfWriter w = inchPicture();
        w.pie(QRect(0, 0, 1440, 1440), c.start, c.end);
        const QImage image = render(w.finish());
        // Each sample sits 23 pixels from the centre at (48, 48), well inside the circle and away
        // from the straight edges.
        EXPECT_EQ(at(image, 70, 25) == red, c.topRight) << c.name;
        EXPECT_EQ(at(image, 25, 25) == red, c.topLeft) << c.name;
        EXPECT_EQ(at(image, 25, 70) == red, c.bottomLeft) << c.name;
        EXPECT_EQ(at(image, 70, 70) == red, c.bottomRight) << c.name;
    }

    // A chord joins the two arc ends with a straight line. In pixels that line runs from (96, 48)
    // to (48, 0), that is y = x − 48.
    WmfWriter chord = inchPicture();
    chord.chord(QRect(0, 0, 1440, 1440), QPoint(1440, 720), QPoint(720, 0));
    const QImage image = render(chord.finish());
    EXPECT_EQ(at(image, 80, 16), red); // between the chord and the arc
    EXPECT_NE(at(image, 55, 40), red); // the triangle a pie would fill
}

// The pen is 30 twips, two pixels wide, and only the quarter arc in the top-right is drawn. No
// radii and no closing line are stroked.
TEST(Metafile, ArcStrokesOnlyTheOutline)
{
    WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
    w.selectObject(w.createPen(PsSolid, 30, blue));
    w.arc(QRect(0, 0, 1440, 1440), QPoint(1440, 720), QPoint(720, 0));
    const QImage image = render(w.finish());
    EXPECT_GT(inkIn(image, QRect(48, 0, 48, 48)), 20);
    EXPECT_EQ(inkIn(image, QRect(0, 48, 48, 48)), 0);
    // Point (60, 35) is about 18 pixels from the centre, inside the arc's quarter but far from its
    // curve, so it stays white because nothing is filled.
    EXPECT_EQ(at(image, 60, 35), QColor(Qt::white));
}

// Both squares are listed in the same turning direction. Points in the inner square therefore have
// a winding number of two: alternate mode leaves a hole there, while winding mode fills it.
TEST(Metafile, PolyFillModesDecideTheInnerHole)
{
    for (const int mode : { Alternate, Winding }) {
        WmfWriter w = inchPicture();
        w.setPolyFillMode(mode);
        w.polyPolygon({ QPolygon({ QPoint(0, 0), QPoint(1440, 0), QPoint(1440, 1440), QPoint(0, 1440) }),
            QPolygon({ QPoint(480, 480), QPoint(960, 480), QPoint(960, 960), QPoint(480, 960) }) });
        const QImage image = render(w.finish());
        EXPECT_EQ(at(image, 5, 5), red);
        // Pixel 48 is the centre of the inner square, which spans 480 to 960 twips, or pixels 32
        // to 64.
        EXPECT_EQ(at(image, 48, 48) == red, mode == Winding) << mode;
    }
}

TEST(Metafile, ChineseTextInGbkIsDrawnWithItsAlignment)
{
    // Chinese face names, given natively or by their Latin spelling, resolve to a CJK family,
    // while a Latin face passes through unchanged.
    EXPECT_TRUE(familyForFace(QStringLiteral("宋体"), 134).contains(QLatin1String("CJK")));
    EXPECT_TRUE(familyForFace(QStringLiteral("SimHei"), 0).contains(QLatin1String("CJK")));
    EXPECT_EQ(familyForFace(QStringLiteral("Arial"), 0), QStringLiteral("Arial"));

    struct Case
    {
        const char *name;
        int align;
        QPoint origin;
        QRect inked, blank;
    };
    // Each case gives the alignment, the reference point in twips, a pixel area that must hold
    // ink, and one that must stay blank. For example, right-bottom text anchored at (1440, 1440)
    // must ink the lower right and leave the top 36 rows empty.
    const Case cases[] = {
        { "left top", 0, QPoint(0, 0), QRect(0, 0, 48, 30), QRect(0, 60, 96, 36) },
        { "right bottom", TaRight | TaBottom, QPoint(1440, 1440), QRect(48, 66, 48, 30),
            QRect(0, 0, 96, 36) },
        { "centre baseline", TaCenter | TaBaseline, QPoint(720, 720), QRect(30, 40, 36, 30),
            QRect(0, 0, 96, 20) },
    };
    for (const Case &c : cases) {
        WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
        // A negative height of 300 twips asks for a character height of about 20 pixels, so the
        // two glyphs span roughly 40 pixels.
        w.selectObject(w.createFont(-300, QStringLiteral("宋体")));
        w.setBkMode(Transparent);
        w.setTextAlign(c.align);
        w.textOut(c.origin.x(), c.origin.y(), QStringLiteral("工程"));
        const QImage image = render(w.finish());
        EXPECT_GT(inkIn(image, c.inked), 30) << c.name;
        EXPECT_EQ(inkIn(image, c.blank), 0) << c.name;
    }
}

TEST(Metafile, ExtTextOutFillsItsOpaqueRectangle)
{
    WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
    w.setBkColor(green);
    w.selectObject(w.createFont(-200, QStringLiteral("黑体")));
    // The text sits at the top-left corner, but the opaque rectangle covers the bottom half (pixel
    // rows 48 to 95), so it must be filled with the background colour wherever there are no
    // glyphs.
    w.extTextOut(0, 0, QStringLiteral("梁"), EtoOpaque, QRect(0, 720, 1440, 720));
    const QImage image = render(w.finish());
    // Point (80, 90) is far from the single glyph, so only the opaque fill can colour it.
    EXPECT_EQ(at(image, 80, 90), green);
}

TEST(Metafile, StretchedDibKeepsItsRowsUpright)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, red.rgb());
    picture.setPixel(1, 0, green.rgb());
    picture.setPixel(0, 1, blue.rgb());
    picture.setPixel(1, 1, qRgb(255, 255, 0));
    WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
    w.stretchDib(QRect(0, 0, 1440, 1440), picture);
    const QImage image = render(w.finish());
    EXPECT_EQ(at(image, 10, 10), red);
    EXPECT_EQ(at(image, 85, 10), green);
    EXPECT_EQ(at(image, 10, 85), blue);

    // A part of the bitmap: its source rows count from the bitmap's bottom, so the first row
    // from the bottom is the lower one (blue, yellow) and the second the upper (red, green).
    const struct
    {
        // Source row counted from the bitmap's bottom, as the existing comment explains.
        int ySrc;
        QColor left, right;
    } parts[] = { { 0, blue, QColor(255, 255, 0) }, { 1, red, green } };
    for (const auto &part : parts) {
        SCOPED_TRACE(part.ySrc);
        QByteArray p;
        // Appends the value in little-endian order using the given number of bytes, which matches
        // how the metafile stores its record parameters.
        const auto put = [&p](int v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                p.append(static_cast<char>((quint32(v) >> (8 * i)) & 0xFF));
        };
        put(0x00CC0020, 4); // SRCCOPY
        put(0, 2); // colours from the table
        put(1, 2); // source height
        put(2, 2); // source width
        put(part.ySrc, 2);
        put(0, 2); // source x
        put(1440, 2); // destination height, width, y, x
        put(1440, 2);
        put(0, 2);
        put(0, 2);
        // The device-independent bitmap follows the parameters directly, with no separate length
        // field.
        p.append(WmfWriter::dib(picture));
        WmfWriter one(QRect(0, 0, 1440, 1440), 1440);
        // Writes the hand-built record unchanged, so the player's handling of the source rectangle
        // is tested without the writer's own stretch code.
        one.record(0x0F43, p);
        const QImage row = render(one.finish());
        EXPECT_EQ(at(row, 10, 10), part.left);
        EXPECT_EQ(at(row, 85, 85), part.right);
    }
}

// The hand-made header is 40 bytes: size, width 8, height 2 (positive, so stored bottom-up), one
// plane and one bit per pixel, then six zero fields.
TEST(Metafile, DibFormatsDecode)
{
    // 1-bit bottom-up with a two-colour table: a black row above a white one.
    QByteArray mono;
    const auto put32 = [](QByteArray &b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(mono, 40);
    put32(mono, 8);
    put32(mono, 2);
    // Two 16-bit fields: the plane count and the bit count, both 1.
    mono.append("\x01\x00\x01\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32(mono, 0);
    // The two-entry colour table: index 0 is black, index 1 is white.
    put32(mono, 0x000000);
    put32(mono, 0xFFFFFF);
    // Each 8-pixel row takes one byte padded to four. A first byte of 0xFF sets all eight bits,
    // selecting white.
    put32(mono, 0x000000FF); // bottom row: white
    put32(mono, 0x00000000); // top row: black
    const auto image = readDib(mono);
    ASSERT_TRUE(image.ok()) << image.message().toStdString();
    EXPECT_EQ(QColor(image->pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image->pixel(0, 1)), QColor(Qt::white));

    // Headers that promise more than there is are refused.
    QByteArray huge = mono;
    // Overwrites the width with 40000, so the rows the header declares need far more pixel bytes
    // than follow.
    qToLittleEndian<qint32>(40000, huge.data() + 4);
    EXPECT_FALSE(readDib(huge).ok());
    // Fifty bytes keeps the 48 bytes of header and table but only 2 of the 8 pixel bytes.
    EXPECT_FALSE(readDib(mono.left(50)).ok());
    EXPECT_FALSE(readDib(QByteArray()).ok());
}

// The saved state holds the brush and the clip, and restoring pops it, so later drawing is red
// again and unclipped. A deleted object's slot is handed out again to the next created object.
TEST(Metafile, ClippingSavedStatesAndObjectSlots)
{
    WmfWriter w = inchPicture();
    w.saveDC();
    w.intersectClipRect(QRect(0, 0, 720, 1440));
    const int blueBrush = w.createBrush(BsSolid, blue);
    w.selectObject(blueBrush);
    w.rectangle(QRect(0, 0, 1440, 720)); // blue, left half only
    w.restoreDC(-1); // red brush, no clip again
    w.deleteObject(blueBrush);
    const int greenBrush = w.createBrush(BsSolid, green); // takes the freed slot
    EXPECT_EQ(greenBrush, blueBrush);
    w.rectangle(QRect(0, 720, 1440, 720)); // red, whole width
    // The excluded band is the top 360 twips, or pixel rows 0 to 23.
    w.excludeClipRect(QRect(0, 0, 1440, 360));
    w.selectObject(greenBrush);
    w.rectangle(QRect(720, 0, 720, 720)); // green below the excluded band
    const QImage image = render(w.finish());
    EXPECT_EQ(at(image, 20, 20), blue);
    // This point is inside the green rectangle but in the excluded band, so nothing is drawn
    // there.
    EXPECT_EQ(at(image, 70, 10), QColor(Qt::white));
    EXPECT_EQ(at(image, 70, 40), green);
    EXPECT_EQ(at(image, 20, 80), red);
    EXPECT_EQ(at(image, 80, 80), red);
}

// The test expects the gaps between hatch lines to show the background colour. Along row 40 most
// pixels are green, with a few blue line crossings.
TEST(Metafile, HatchedBrushOverOpaqueBackground)
{
    WmfWriter w(QRect(0, 0, 1440, 1440), 1440);
    w.setBkColor(green);
    w.selectObject(w.createBrush(BsHatched, blue, 4));
    w.rectangle(QRect(0, 0, 1440, 1440));
    const QImage image = render(w.finish());
    int blues = 0;
    int greens = 0;
    // Counts across 70 pixels of one row, away from the picture's edges.
    for (int x = 10; x < 80; ++x) {
        blues += at(image, x, 40) == blue;
        greens += at(image, x, 40) == green;
    }
    EXPECT_GT(blues, 3);
    EXPECT_GT(greens, 30);
}

// The drawing uses a 200 × 100 window, so without the placeable header the frame must come from
// the window extent.
TEST(Metafile, PlainMetafileTakesItsFrameFromTheWindow)
{
    WmfWriter w = inchPicture();
    w.setMapMode(MmAnisotropic);
    w.setWindowOrg(0, 0);
    w.setWindowExt(200, 100);
    w.rectangle(QRect(0, 0, 100, 100));
    const QByteArray placeable = w.finish();
    // Drops the 22-byte placeable header, which leaves a plain metafile with no bounds of its own.
    const QByteArray plain = placeable.mid(22);
    const auto m = Metafile::fromBytes(plain);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->frame(), QRectF(0, 0, 200, 100));
    // A 100 × 50 image puts the 200 × 100 window at half scale, so the 100-unit square covers the
    // left half: (20, 20) is red and (80, 20) is white.
    const QImage image = m->toImage(QSize(100, 50));
    EXPECT_EQ(at(image, 20, 20), red);
    EXPECT_EQ(at(image, 80, 20), QColor(Qt::white));
}

// Builds a minimal enhanced metafile by hand: a header, one solid brush, its selection, and one
// rectangle.
TEST(Metafile, EnhancedMetafileRectangle)
{
    QByteArray emf;
    const auto u32 = [&emf](quint32 v) {
        for (int i = 0; i < 4; ++i)
            emf.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Header: bounds 0..99, frame 0..2645 hundredths of a millimetre (100 px at 96 dpi).
    u32(1);
    u32(88);
    // Bounds in pixels, then the frame in hundredths of a millimetre. For example, 100 pixels at
    // 96 per inch is 26.46 mm, giving 2645.
    for (const quint32 v : { 0u, 0u, 99u, 99u, 0u, 0u, 2645u, 2645u })
        u32(v);
    u32(0x464D4520);
    u32(0x10000);
    u32(0); // total bytes, patched below
    u32(4);
    u32(2); // handles and reserved
    u32(0);
    u32(0);
    u32(0);
    u32(1024);
    u32(768);
    u32(271);
    u32(203);
    u32(39); // create brush 1: solid blue
    u32(24);
    u32(1);
    u32(0);
    // A colour reference stores red in the low byte and blue in the third, so 0xFF0000 is pure
    // blue.
    u32(0xFF0000);
    u32(0);
    u32(37); // select it
    u32(12);
    u32(1);
    u32(43); // rectangle 0,0 - 50,50
    u32(24);
    for (const quint32 v : { 0u, 0u, 50u, 50u })
        u32(v);
    u32(14);
    u32(20);
    u32(0);
    u32(16);
    u32(20);
    // The total size field sits at byte 48 of the header, after the type, size, bounds, frame,
    // signature and version, and is filled in only once every record is appended.
    qToLittleEndian<quint32>(static_cast<quint32>(emf.size()), emf.data() + 48);
    const auto m = Metafile::fromBytes(emf);
    ASSERT_TRUE(m.ok()) << m.message().toStdString();
    EXPECT_EQ(m->format(), Metafile::Format::Emf);
    // The 0 to 99 pixel bounds give a size of 100 × 100.
    EXPECT_EQ(m->size(), QSize(100, 100));
    const QImage image = m->toImage();
    EXPECT_EQ(at(image, 20, 20), blue);
    EXPECT_EQ(at(image, 80, 80), QColor(Qt::white));
}

// Empty input, another image format, all-zero bytes and an arbitrary header must each be refused
// rather than played.
TEST(Metafile, RefusesWhatIsNoMetafile)
{
    for (const QByteArray &bytes : { QByteArray(), QByteArray("GIF89a"), QByteArray(40, '\0'),
             QByteArray::fromHex("d7cdc69a0000000000000000a005000000000000") }) {
        EXPECT_FALSE(Metafile::fromBytes(bytes).ok()) << bytes.toHex().toStdString();
    }
}

// Every prefix and a run of corrupted copies of a metafile that uses every kind of record
// play without reading outside their bytes (the sanitizers watch) and without hanging.
TEST(Metafile, DamagedMetafilesPlaySafely)
{
    WmfWriter w = inchPicture();
    w.setMapMode(MmAnisotropic);
    w.setWindowExt(1440, 1440);
    w.selectObject(w.createFont(-200, QStringLiteral("宋体")));
    w.textOut(10, 10, QStringLiteral("砖墙"));
    w.extTextOut(10, 400, QStringLiteral("混凝土"), EtoClipped, QRect(0, 0, 700, 700));
    w.polyPolygon({ QPolygon({ QPoint(0, 0), QPoint(100, 0), QPoint(50, 90) }) });
    w.pie(QRect(0, 0, 500, 500), QPoint(500, 250), QPoint(250, 0));
    w.saveDC();
    w.intersectClipRect(QRect(0, 0, 500, 500));
    w.restoreDC(-1);
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    w.stretchDib(QRect(700, 700, 300, 300), picture);
    const QByteArray good = w.finish();
    // Cuts the metafile at every third byte. Prefixes that fail to parse fall back to an empty
    // metafile, so both the parse and the playback paths run.
    for (qsizetype n = 0; n < good.size(); n += 3)
        (void)Metafile::fromBytes(good.left(n)).valueOr(Metafile()).toImage(QSize(32, 32));
    // A fixed seed makes each run corrupt the same bytes, so a failure can be repeated.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        // Four random byte overwrites per copy, across 300 copies.
        for (int k = 0; k < 4; ++k)
            bad[random.bounded(static_cast<int>(bad.size()))] = static_cast<char>(random.bounded(256));
        (void)Metafile::fromBytes(bad).valueOr(Metafile()).toImage(QSize(32, 32));
    }
}

// A font thousands of pixels wide made FreeType fail inside Qt's text drawing, which then
// read through a null pointer. Glyph sizes and stretches are now bounded.
TEST(Metafile, HugeStretchedFontDrawsWithinBounds)
{
    const QByteArray bytes
        = jss::test::readAll(jss::test::dataPath(QStringLiteral("metafile/huge_stretched_font.wmf")));
    ASSERT_FALSE(bytes.isEmpty());
    const auto m = Metafile::fromBytes(bytes);
    ASSERT_TRUE(m.ok());
    // Only the output size is checked, because the point is that drawing finishes within bounds.
    EXPECT_EQ(m->toImage(QSize(64, 48)).size(), QSize(64, 48));
}

// An enhanced metafile with a pen, a brush, a polygon, an ellipse and Unicode text in a
// Chinese face (made by hand, 100 × 100 pixels).
TEST(Metafile, EnhancedMetafileShapesAndText)
{
    const auto m = Metafile::fromBytes(
        jss::test::readAll(jss::test::dataPath(QStringLiteral("metafile/text_and_shapes.emf"))));
    ASSERT_TRUE(m.ok()) << m.message().toStdString();
    const QImage image = m->toImage();
    EXPECT_EQ(at(image, 30, 30), blue); // inside the ellipse
    EXPECT_EQ(at(image, 80, 80), QColor(Qt::white));
    // The text sits below its reference point, so ink must appear in the band from pixel row 38
    // down.
    EXPECT_GT(inkIn(image, QRect(0, 38, 60, 30)), 30); // the text below its reference point
}
