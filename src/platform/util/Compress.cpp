/*
 * Moves data between Qt devices through zlib. CompressStream deflates a source at level 9 in 64
 * KiB reads and writes the output as each buffer fills; CompressBytes runs it over two QBuffers.
 * DecompressStream inflates into memory, checks the size ceiling on each piece, and writes to the
 * destination only after the stream's end marker. Failures raise jss::Error.
 */
#include "platform/util/Compress.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"

#include <zlib.h>

namespace jss {

namespace {

constexpr qint64 readChunk = 64 * 1024;
// The inflated data is taken in pieces of this size, as the stored pictures were written.
constexpr int inflatePiece = 1024;

void writeAll(QIODevice &destination, const char *data, qint64 size)
{
    // write returns the count written or -1, so any shorter count is a failure.
    if (size > 0 && destination.write(data, size) != size)
        throw Error(QStringLiteral("写入压缩数据失败: %1").arg(systemErrorText(destination.errorString())));
}

} // namespace

void CopyToMemoryStream(QIODevice &source, QBuffer &memory)
{
    const qint64 size = source.size();
    if (!source.seek(0))
        throw Error(QStringLiteral("无法定位到数据流的开头"));
    const QByteArray bytes = source.read(size);
    if (bytes.size() != size)
        throw Error(QStringLiteral("读取数据流失败: %1").arg(systemErrorText(source.errorString())));
    writeAll(memory, bytes.constData(), bytes.size());
    memory.seek(0);
}

void CompressStream(QIODevice &source, QIODevice &destination)
{
    z_stream z {};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        throw Error(QStringLiteral("压缩初始化失败"));
    char out[readChunk];
    try {
        int flush = Z_NO_FLUSH;
        do {
            QByteArray in = source.read(readChunk);
            if (in.isEmpty() && source.bytesAvailable() > 0)
                throw Error(QStringLiteral("读取数据流失败: %1").arg(systemErrorText(source.errorString())));
            // An empty read marks the end: Z_FINISH makes deflate emit what it still holds and the
            // stream trailer.
            flush = in.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = reinterpret_cast<Bytef *>(in.data());
            z.avail_in = uInt(in.size());
            // A full output buffer means deflate may have more to give, so it is called again with
            // the same flush.
            do {
                z.next_out = reinterpret_cast<Bytef *>(out);
                z.avail_out = sizeof out;
                deflate(&z, flush);
                writeAll(destination, out, qint64(sizeof out - z.avail_out));
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        // zlib's state is released on this exit too, and the exception is passed on unchanged.
        deflateEnd(&z);
        throw;
    }
    deflateEnd(&z);
}

QByteArray CompressBytes(const QByteArray &data)
{
    QByteArray input = data;
    QBuffer source(&input);
    QByteArray out;
    QBuffer destination(&out);
    if (!source.open(QIODevice::ReadOnly) || !destination.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("无法打开内存数据流"));
    CompressStream(source, destination);
    destination.close();
    return out;
}

void DecompressStream(QIODevice &source, QIODevice &destination, qint64 limit)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        throw Error(QStringLiteral("解压缩初始化失败"));
    // Collected first, so damaged data leaves the destination as it was.
    QByteArray result;
    QByteArray in;
    int rc = Z_OK;
    char piece[inflatePiece];
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            in = source.read(readChunk);
            // The source ended before the stream did; rc is then not Z_STREAM_END, and the data is
            // reported as damaged.
            if (in.isEmpty())
                break;
            z.next_in = reinterpret_cast<Bytef *>(in.data());
            z.avail_in = uInt(in.size());
        }
        z.next_out = reinterpret_cast<Bytef *>(piece);
        z.avail_out = sizeof piece;
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress this call, as when input runs out mid-stream; the
        // loop then reads more.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            break;
        const qint64 got = qint64(sizeof piece - z.avail_out);
        // Checked before appending, so result never passes limit: with limit 1500 and 1024 bytes
        // held, a full second piece of 1024 fails.
        if (result.size() + got > limit) {
            inflateEnd(&z);
            throw Error(QStringLiteral("解压缩的数据超过 %1 字节的上限").arg(limit));
        }
        result.append(piece, got);
    }
    // Input zlib took from the source but did not need: the bytes that follow the stream in the
    // last read.
    const qint64 unused = z.avail_in;
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw Error(QStringLiteral("压缩数据已损坏"));
    // Leave the source just behind the compressed data when it can be positioned.
    if (unused > 0 && !source.isSequential())
        source.seek(source.pos() - unused);
    writeAll(destination, result.constData(), result.size());
}

} // namespace jss
