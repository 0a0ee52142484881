#pragma once

// Component pictures are Windows metafiles stored zlib-compressed in the library's imageBlob.
// They are unpacked in memory: no scratch file is written beside the program.

#include "platform/base/Expected.h"
#include "platform/metafile/Metafile.h"

#include <QByteArray>

namespace jss {

// Largest picture a stored blob may inflate to; a blob that would grow past it is taken as
// stored, like any blob that does not inflate.
inline constexpr qint64 maxComponentPictureBytes = 16LL * 1024 * 1024;

// The metafile bytes of a stored blob: inflated when it is a zlib stream, else as stored.
// Empty for an empty blob.
QByteArray UnpackComponentPicture(const QByteArray &blob);

// The picture a blob holds. NotFound for an empty blob, Damaged when the bytes are no metafile.
Expected<metafile::Metafile> LoadComponentPicture(const QByteArray &blob);

// The blob to store for a metafile file's bytes: they are read as a picture first, so a file
// that is no metafile is refused and nothing is stored.
Expected<QByteArray> PackComponentPicture(const QByteArray &metafileBytes);

// True when the blob is a zlib stream that inflates (within the cap).
bool IsPackedComponentPicture(const QByteArray &blob);

} // namespace jss
