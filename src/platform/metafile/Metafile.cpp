/*
 * Recognises a metafile by its header and keeps what is needed to draw it later. fromBytes tries
 * the EMF header first and falls back to the WMF header, storing the format, the frame, the units
 * per inch, the natural size at 96 pixels an inch and the bytes themselves. play builds a
 * GdiCanvas that maps the stored frame onto the target and hands the bytes to the EMF or WMF
 * player. toImage fills an image with the background and draws into it through play.
 */
#include "platform/metafile/Metafile.h"

#include "platform/metafile/EmfPlayer.h"
#include "platform/metafile/GdiCanvas.h"
#include "platform/metafile/WmfPlayer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace jss::metafile {

namespace {

// Largest natural size we report: a header claiming more is scaled down, not refused.
constexpr int maxNaturalSide = 8192;

QSize naturalSize(double width, double height)
{
    // Each side is rounded from its absolute value, a non-finite side counts as 1, and the result
    // is clamped to 1..8192, so 3.4 gives 3, -20000 gives 8192 and NaN gives 1.
    const auto side = [](double v) {
        return std::clamp(
            static_cast<int>(std::lround(std::isfinite(v) ? std::abs(v) : 1)), 1, maxNaturalSide);
    };
    return QSize(side(width), side(height));
}

} // namespace

bool Metafile::looksLikeMetafile(const QByteArray &bytes)
{
    return fromBytes(bytes).ok();
}

Expected<Metafile> Metafile::fromBytes(const QByteArray &bytes)
{
    Metafile m;
    // EMF is tried first; its frame in hundredths of a millimetre becomes pixels at 96 an inch, so
    // 2540 gives 96.
    if (const Expected<EmfHeader> emf = readEmfHeader(bytes); emf) {
        m.m_format = Format::Emf;
        m.m_frame = emf->bounds;
        m.m_unitsPerInch = 96;
        m.m_size
            = naturalSize(emf->frameMm100.width() * 96.0 / 2540.0, emf->frameMm100.height() * 96.0 / 2540.0);
        m.m_bytes = bytes;
        return m;
    }
    const Expected<WmfHeader> wmf = readWmfHeader(bytes);
    if (!wmf)
        return wmf.failure();
    m.m_format = Format::Wmf;
    m.m_frame = QRectF(wmf->bounds);
    m.m_unitsPerInch = wmf->unitsPerInch;
    m.m_recordsStart = wmf->recordsStart;
    m.m_size = naturalSize(
        wmf->bounds.width() * 96.0 / wmf->unitsPerInch, wmf->bounds.height() * 96.0 / wmf->unitsPerInch);
    m.m_bytes = bytes;
    return m;
}

void Metafile::play(QPainter &painter, const QRectF &target) const
{
    if (isNull() || target.isEmpty())
        return;
    GdiCanvas canvas(painter, m_frame, target, m_unitsPerInch);
    if (m_format == Format::Emf) {
        playEmf(m_bytes, canvas);
    } else {
        // Only recordsStart is carried into the header here, and it is the only field playWmf
        // reads.
        WmfHeader header;
        header.recordsStart = m_recordsStart;
        playWmf(m_bytes, header, canvas);
    }
}

QImage Metafile::toImage(QSize size, const QColor &background) const
{
    // An empty size falls back to the natural size, which fromBytes keeps at least 1 × 1, so only
    // a null Metafile (whose default size is empty) returns an empty image.
    if (size.isEmpty())
        size = m_size;
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace jss::metafile
