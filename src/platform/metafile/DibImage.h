#pragma once

#include "platform/base/Expected.h"

#include <QByteArrayView>
#include <QImage>

namespace jss::metafile {

// Largest picture a DIB may describe; a header asking for more is refused before anything is
// allocated.
inline constexpr qint64 maxDibPixels = 32LL * 1024 * 1024;
inline constexpr int maxDibSide = 32767;

// A device-independent bitmap (info header, colour table, pixels) as an image: 1, 4, 8, 16,
// 24 and 32 bits a pixel, uncompressed, bit fields, RLE4 and RLE8, embedded JPEG and PNG;
// bottom-up and top-down. Every table and row is checked against the bytes there are.
Expected<QImage> readDib(QByteArrayView bytes);

} // namespace jss::metafile
