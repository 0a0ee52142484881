#pragma once

#include "platform/base/Expected.h"

#include <QByteArrayView>
#include <QRectF>

namespace jss::metafile {

class GdiCanvas;

struct EmfHeader
{
    QRectF bounds; // the picture's frame in reference-device pixels
    QRectF frameMm100; // the same in hundredths of a millimetre
    double pixelsPerInch = 96;
};

// Refuses bytes that do not start with an enhanced-metafile header.
Expected<EmfHeader> readEmfHeader(QByteArrayView bytes);

// Plays the records an enhanced metafile of simple drawings uses: mapping, objects, lines,
// polygons, shapes, arcs, text and bitmaps. Paths and world transforms are not drawn.
void playEmf(QByteArrayView bytes, GdiCanvas &canvas);

} // namespace jss::metafile
