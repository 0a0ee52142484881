/*
 * Turns stored picture blobs into metafiles and metafile files into blobs. A blob that is a zlib
 * stream is inflated within the size cap, and any other blob is used as stored. A file is read as
 * a metafile before it is compressed.
 */
#include "workspace/components/ComponentPicture.h"

#include "platform/base/Error.h"
#include "platform/util/Compress.h"

#include <QBuffer>

namespace jss {

namespace {

bool inflate(const QByteArray &blob, QByteArray &out)
{
    // QBuffer needs a modifiable array, so the blob is copied; the copy shares its data until
    // written.
    QByteArray input = blob;
    QBuffer source(&input);
    QBuffer destination(&out);
    if (!source.open(QIODevice::ReadOnly) || !destination.open(QIODevice::WriteOnly))
        return false;
    try {
        DecompressStream(source, destination, maxComponentPictureBytes);
    } catch (const Error &) {
        return false;
    }
    // An empty result counts as not packed.
    return !out.isEmpty();
}

} // namespace

QByteArray UnpackComponentPicture(const QByteArray &blob)
{
    QByteArray out;
    return inflate(blob, out) ? out : blob;
}

bool IsPackedComponentPicture(const QByteArray &blob)
{
    QByteArray out;
    return inflate(blob, out);
}

Expected<metafile::Metafile> LoadComponentPicture(const QByteArray &blob)
{
    if (blob.isEmpty())
        return fail(ErrorKind::NotFound, QStringLiteral("该构件没有图形。"));
    return metafile::Metafile::fromBytes(UnpackComponentPicture(blob));
}

Expected<QByteArray> PackComponentPicture(const QByteArray &metafileBytes)
{
    if (!metafile::Metafile::fromBytes(metafileBytes))
        return fail(ErrorKind::Invalid, QStringLiteral("所选文件不是有效的 Windows 图元文件，图形未保存。"));
    try {
        return CompressBytes(metafileBytes);
    } catch (const Error &e) {
        return fail(ErrorKind::Failed, e.message());
    }
}

} // namespace jss
