/*
 * Checks CompressBytes and DecompressStream against each other and against zlib's own uncompress,
 * along with the byte limit on inflated output, where the streams are left afterwards, and
 * CopyToMemoryStream. The helpers build repeatable sample bytes and run DecompressStream between
 * QBuffers, with the destination opened for append, so the result is whatever the destination
 * already held followed by the inflated bytes.
 */
#include "platform/base/Error.h"
#include "platform/util/Compress.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace jss;

namespace {

// Builds the bytes from a fixed formula, so every run compresses the same input; for example, i =
// 13 gives (91 + 1) % 251 = 92.
QByteArray sample(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + i / 13) % 251));
    return bytes;
}

// packed and existing are taken by value because the QBuffers point into them; existing is
// returned with the inflated bytes appended.
QByteArray decompress(QByteArray packed, qint64 limit = defaultInflateLimit, QByteArray existing = {})
{
    QBuffer src(&packed);
    src.open(QIODevice::ReadOnly);
    QBuffer dst(&existing);
    dst.open(QIODevice::WriteOnly | QIODevice::Append);
    DecompressStream(src, dst, limit);
    return existing;
}

} // namespace

TEST(Compress, RoundTripsInTheZlibFormatAtLevelNine)
{
    for (int size : { 0, 1, 1023, 1024, 1025, 70000, 300000 }) {
        const QByteArray data = sample(size);
        const QByteArray packed = CompressBytes(data);
        ASSERT_GE(packed.size(), 2);
        // In the zlib header, 0x78 marks deflate with a 32K window, and the top two bits of the
        // second byte are the level flag, where 3 means maximum compression.
        EXPECT_EQ(quint8(packed[0]), 0x78) << size;
        EXPECT_EQ(quint8(packed[1]) >> 6, 3) << "level 9 flag, size " << size;
        EXPECT_EQ(decompress(packed), data) << size;
        // zlib's uncompress must read the output too, so it is standard zlib data and not only
        // something DecompressStream understands.
        uLongf length = uLongf(size);
        QByteArray viaZlib(size, 0);
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(viaZlib.data()), &length,
                      reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size())),
            Z_OK);
        EXPECT_EQ(viaZlib, data);
    }
}

TEST(Compress, AppendsToTheDestinationAndStopsBehindTheStream)
{
    // The stream sits between unrelated bytes; reading starts at offset 4, and finding "tail"
    // still unread afterwards shows that decompression consumes nothing past the end of the zlib
    // stream.
    QByteArray packed = QByteArray("head") + CompressBytes("hello") + QByteArray("tail");
    QBuffer src(&packed);
    src.open(QIODevice::ReadOnly);
    src.seek(4);
    QByteArray out = "old:";
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly | QIODevice::Append);
    DecompressStream(src, dst);
    EXPECT_EQ(out, "old:hello");
    EXPECT_EQ(src.readAll(), "tail");
}

TEST(Compress, DamagedTruncatedOrOversizedDataRaisesAndWritesNothing)
{
    const QByteArray data = sample(50000);
    const QByteArray packed = CompressBytes(data);
    QByteArray flipped = packed;
    // Flipping a middle byte corrupts the deflate data, while flipping the low bit of the last
    // byte damages the trailing Adler-32 checksum.
    flipped[packed.size() / 2] = char(flipped[packed.size() / 2] ^ 0x55);
    QByteArray badCheck = packed;
    badCheck[packed.size() - 1] = char(badCheck[packed.size() - 1] ^ 1);
    for (const QByteArray &bad : { QByteArray(), QByteArray("not zlib"), packed.left(packed.size() - 5),
             packed.left(2), flipped, badCheck }) {
        QByteArray out = "keep";
        QByteArray in = bad;
        QBuffer src(&in);
        src.open(QIODevice::ReadOnly);
        QBuffer dst(&out);
        dst.open(QIODevice::WriteOnly | QIODevice::Append);
        EXPECT_THROW(DecompressStream(src, dst), Error) << bad.size();
        // After every failure the destination keeps its old contents, so no partial output is
        // written before the error.
        EXPECT_EQ(out, "keep");
    }
    // A limit exactly equal to the inflated size passes; one byte less throws.
    EXPECT_EQ(decompress(packed, data.size()), data);
    EXPECT_THROW(decompress(packed, data.size() - 1), Error);
    // 8 MiB of zeros compresses to very little but inflates far past a 1 MiB limit, which must
    // stop it.
    const QByteArray bomb = CompressBytes(QByteArray(8 * 1024 * 1024, 0));
    EXPECT_THROW(decompress(bomb, 1024 * 1024), Error);
}

TEST(Compress, CopyToMemoryStreamCopiesTheWholeSourceAndRewinds)
{
    QByteArray in = "0123456789";
    QBuffer src(&in);
    src.open(QIODevice::ReadOnly);
    src.seek(6);
    QByteArray mem = "ab";
    QBuffer memory(&mem);
    memory.open(QIODevice::ReadWrite);
    memory.seek(2);
    // The whole source is copied from its start, even though it was left at position 6, and is
    // written at memory's position 2, after "ab"; memory is then rewound to 0.
    CopyToMemoryStream(src, memory);
    EXPECT_EQ(mem, "ab0123456789");
    EXPECT_EQ(memory.pos(), 0);
}
