#pragma once

#include "platform/base/Expected.h"

#include <QByteArrayView>
#include <QRect>

namespace jss::metafile {

class GdiCanvas;

// What the headers of a Windows metafile say.
struct WmfHeader
{
    bool placeable = false;
    QRect bounds; // logical units; from the placeable header, else from the first window record
    int unitsPerInch = 96;
    qsizetype recordsStart = 0;
};

inline constexpr quint32 placeableKey = 0x9AC6CDD7;

// Reads the placeable header (when there is one) and the metafile header. A file that is not
// a Windows metafile, or whose header does not fit, is refused.
Expected<WmfHeader> readWmfHeader(QByteArrayView bytes);

// Plays every record after the headers until the end record or the end of the bytes. A record
// whose size runs past the end stops the playback; records this player does not know, and
// records too short for what they claim, are skipped.
void playWmf(QByteArrayView bytes, const WmfHeader &header, GdiCanvas &canvas);

} // namespace jss::metafile
