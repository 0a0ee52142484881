#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <vector>

namespace jss::metafile {

// Writes a placeable Windows metafile record by record, as GDI would record the calls: the
// component pictures shipped with the program are drawn with it, and the player's tests make
// their metafiles with it. Text is stored in GBK. Object handles are the table slots GDI
// would assign (the lowest free one).
class WmfWriter
{
public:
    // `bounds` in logical units, `unitsPerInch` logical units to the inch (1440: twips).
    explicit WmfWriter(const QRect &bounds, int unitsPerInch = 1440);

    void setMapMode(int mode);
    void setWindowOrg(int x, int y);
    void setWindowExt(int x, int y);
    void setViewportOrg(int x, int y);
    void setViewportExt(int x, int y);
    void setBkMode(int mode);
    void setBkColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setTextAlign(int align);
    void setPolyFillMode(int mode);
    void saveDC();
    void restoreDC(int n);

    int createPen(int style, int width, const QColor &color);
    int createBrush(int style, const QColor &color, int hatch = 0);
    // Height in logical units (negative: character height), weight 400 normal / 700 bold.
    int createFont(int height, const QString &face, int weight = 400, int charset = 134, int escapement = 0,
        bool italic = false, bool underline = false);
    void selectObject(int handle);
    void deleteObject(int handle);

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void polyline(const QPolygon &points);
    void polygon(const QPolygon &points);
    void polyPolygon(const std::vector<QPolygon> &polygons);
    void rectangle(const QRect &rect); // left, top, right, bottom as given
    void roundRect(const QRect &rect, int cornerWidth, int cornerHeight);
    void ellipse(const QRect &rect);
    void arc(const QRect &rect, const QPoint &start, const QPoint &end);
    void pie(const QRect &rect, const QPoint &start, const QPoint &end);
    void chord(const QRect &rect, const QPoint &start, const QPoint &end);
    void textOut(int x, int y, const QString &text);
    void extTextOut(int x, int y, const QString &text, int options = 0, const QRect &rect = {});
    void intersectClipRect(const QRect &rect);
    void excludeClipRect(const QRect &rect);
    // The image as a 24-bit DIB stretched into `dest`.
    void stretchDib(const QRect &dest, const QImage &image);
    // Any record, parameters as stored.
    void record(quint16 function, const QByteArray &parameters);

    // The whole file: placeable header, metafile header, records and the end record.
    QByteArray finish() const;

    // The DIB (info header and bottom-up pixels) of an image, 24 bits a pixel.
    static QByteArray dib(const QImage &image);

private:
    int allocate();
    void rectRecord(quint16 function, const QRect &rect, const QByteArray &prefix = {});
    void arcRecord(quint16 function, const QRect &rect, const QPoint &start, const QPoint &end);

    QRect m_bounds;
    int m_unitsPerInch;
    QByteArray m_records;
    quint32 m_maxRecordWords = 3;
    std::vector<bool> m_used;
};

} // namespace jss::metafile
