#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <variant>

namespace jss::metafile {

// Windows GDI constants as metafiles store them.
enum MapMode : int {
    MmText = 1,
    MmLoMetric = 2,
    MmHiMetric = 3,
    MmLoEnglish = 4,
    MmHiEnglish = 5,
    MmTwips = 6,
    MmIsotropic = 7,
    MmAnisotropic = 8,
};

enum PenStyle : int {
    PsSolid = 0,
    PsDash = 1,
    PsDot = 2,
    PsDashDot = 3,
    PsDashDotDot = 4,
    PsNull = 5,
    PsInsideFrame = 6
};
enum BrushStyle : int {
    BsSolid = 0,
    BsNull = 1,
    BsHatched = 2,
    BsPattern = 3,
    BsDibPattern = 5,
    BsDibPatternPt = 6
};
enum BkMode : int { Transparent = 1, Opaque = 2 };
enum PolyFillMode : int { Alternate = 1, Winding = 2 };

enum TextAlign : int {
    TaUpdateCp = 0x0001,
    TaRight = 0x0002,
    TaCenter = 0x0006,
    TaHorizontalMask = 0x0006,
    TaBottom = 0x0008,
    TaBaseline = 0x0018,
    TaVerticalMask = 0x0018,
};

enum TextOutOptions : int { EtoOpaque = 0x0002, EtoClipped = 0x0004 };

// Raster operations of bitmaps and pattern fills.
enum RasterOp : quint32 {
    RopSrcCopy = 0x00CC0020,
    RopSrcPaint = 0x00EE0086,
    RopSrcAnd = 0x008800C6,
    RopSrcInvert = 0x00660046,
    RopNotSrcCopy = 0x00330008,
    RopPatCopy = 0x00F00021,
    RopPatInvert = 0x005A0049,
    RopDstInvert = 0x00550009,
    RopBlackness = 0x00000042,
    RopWhiteness = 0x00FF0062,
};

inline constexpr int charsetSymbol = 2;

struct GdiPen
{
    int style = PsSolid;
    double width = 0; // logical units; 0 is one device pixel
    QColor color = Qt::black;
};

struct GdiBrush
{
    int style = BsSolid;
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern;
};

struct GdiFont
{
    double height = 0; // logical units: < 0 character height, > 0 cell height, 0 default
    double width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face;
};

// A region in logical units.
struct GdiRegion
{
    QPainterPath path;
};

// An object-table entry; std::monostate stands for objects that draw nothing (palettes, and
// brushes or regions that could not be read) but still hold their slot.
using GdiObject = std::variant<std::monostate, GdiPen, GdiBrush, GdiFont, GdiRegion>;

// Colour from a COLORREF (red in the low byte).
inline QColor colorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace jss::metafile
