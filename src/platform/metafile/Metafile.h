#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace jss::metafile {

// A Windows metafile picture (placeable or plain WMF, or EMF) ready to be drawn by QPainter.
// Reading checks the headers only; drawing checks every record against the bytes there are.
class Metafile
{
public:
    enum class Format { None, Wmf, Emf };

    Metafile() = default;

    // Refuses bytes that are not a metafile (or whose header is damaged).
    static Expected<Metafile> fromBytes(const QByteArray &bytes);
    static bool looksLikeMetafile(const QByteArray &bytes);

    bool isNull() const { return m_format == Format::None; }
    Format format() const { return m_format; }
    const QByteArray &bytes() const { return m_bytes; }
    // Size at 96 pixels an inch, at least 1 × 1 for a picture.
    QSize size() const { return m_size; }
    // The picture's frame in its own logical units.
    QRectF frame() const { return m_frame; }

    // Draws the whole picture stretched into `target` (painter units). The painter's state is
    // the same afterwards.
    void play(QPainter &painter, const QRectF &target) const;
    // The picture drawn on `background`, at its natural size when `size` is empty.
    QImage toImage(QSize size = {}, const QColor &background = Qt::white) const;

private:
    Format m_format = Format::None;
    QByteArray m_bytes;
    QSize m_size;
    QRectF m_frame;
    double m_unitsPerInch = 96;
    qsizetype m_recordsStart = 0;
};

} // namespace jss::metafile
