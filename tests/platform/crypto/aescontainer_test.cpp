/*
 * Checks the AES container: an 8-byte little-endian length, then the content zero-filled to whole
 * 16-byte blocks and enciphered with the key from makeKey. Sizes and the length field are checked
 * directly, and the blocks are checked against the openssl tool in ECB mode without padding. Then
 * come the refused containers, the fallback to stored bytes, the stream wrappers' positions and a
 * short write.
 */
#include "platform/crypto/AesContainer.h"

#include "FailDevice.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace jss::crypto;

using jss::test::errorOf;

namespace {

const QString key = QStringLiteral("@48&93!");
// The hex of the 16-byte key that makeKey(key, 0) builds, as the first test checks; it goes to
// openssl with -K.
const QString keyHex = QStringLiteral("40343826393321000000000000000000");

// Byte i is (7i + 3) mod 256, so 3, 10, 17, and so on; since 7 is odd, every byte value turns up
// once in each run of 256.
QByteArray pattern(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return b;
}

// Runs the openssl command-line tool on `input`; the peer that keeps the container honest.
QByteArray runOpenssl(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // A fixed marker rather than empty output makes the comparisons fail with readable text when
    // the tool cannot start.
    if (!p.waitForStarted())
        return QByteArray("<openssl did not start>");
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}


} // namespace

TEST(AesContainer, KeyTextIsFilledWithZeroBytes)
{
    EXPECT_EQ(makeKey(key, 0).toHex(), keyHex.toLatin1());
    // The second argument picks the key length, 16, 24 or 32 bytes; longer text is cut, as the
    // last line shows.
    EXPECT_EQ(makeKey(key, 1).size(), 24);
    EXPECT_EQ(makeKey(key, 2).size(), 32);
    EXPECT_EQ(makeKey(QStringLiteral("0123456789abcdefXYZ"), 0), QByteArray("0123456789abcdef"));
}

TEST(AesContainer, SizesAndLengthField)
{
    struct Case
    {
        qsizetype plain;
        qsizetype container;
    };
    // Each container is 8 plus the content rounded up to 16: 17 bytes need two blocks, so 8 + 32 =
    // 40, and 0 bytes need none, so 8.
    for (const Case c : { Case { 0, 8 }, Case { 1, 24 }, Case { 3, 24 }, Case { 15, 24 }, Case { 16, 24 },
             Case { 17, 40 }, Case { 32, 40 }, Case { 1000, 1016 } }) {
        const QByteArray plain = pattern(c.plain);
        const QByteArray box = encryptBytes(plain, key);
        EXPECT_EQ(box.size(), c.container) << c.plain;
        QByteArray length(8, '\0');
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<char>((c.plain >> (8 * i)) & 0xFF);
        EXPECT_EQ(box.left(8), length) << c.plain;
        // A container with empty content is refused by decryptBytes, as the refused-containers
        // test shows, so only non-empty content is read back.
        if (c.plain > 0) {
            EXPECT_EQ(decryptBytes(box, key), plain) << c.plain;
        }
    }
    const QByteArray abc = encryptBytes("abc", key);
    EXPECT_EQ(abc.size(), 24);
    EXPECT_EQ(abc.left(8), QByteArray::fromHex("0300000000000000"));
}

TEST(AesContainer, AgreesWithTheOpensslToolBothWays)
{
    for (qsizetype n : { 1, 16, 17, 100, 4096 }) {
        const QByteArray plain = pattern(n);
        const QByteArray box = encryptBytes(plain, key);
        const QStringList dec { "enc", "-d", "-aes-128-ecb", "-nopad", "-K", keyHex };
        // mid(8) skips the length field and leaves only the blocks openssl can decipher.
        const QByteArray theirs = runOpenssl(dec, box.mid(8));
        EXPECT_EQ(theirs.left(n), plain) << n;
        // The zero fill of the last block is part of the format.
        EXPECT_EQ(theirs.mid(n), QByteArray(theirs.size() - n, '\0')) << n;

        QByteArray filled = plain;
        // Zero bytes up to the next multiple of 16: 17 gets 15, and 16 gets none.
        filled.append(QByteArray((16 - n % 16) % 16, '\0'));
        const QStringList enc { "enc", "-e", "-aes-128-ecb", "-nopad", "-K", keyHex };
        const QByteArray blocks = runOpenssl(enc, filled);
        EXPECT_EQ(box.mid(8), blocks) << n;
        // Our length field in front of openssl's blocks must read back, so the agreement holds in
        // both directions.
        EXPECT_EQ(decryptBytes(box.left(8) + blocks, key), plain) << n;
    }
}

TEST(AesContainer, RefusedContainersReportOneMessage)
{
    const QByteArray good = encryptBytes(pattern(40), key);
    QByteArray negative = good;
    // Setting the top bit of the last length byte makes the little-endian 64-bit length negative.
    negative[7] = static_cast<char>(0x80);
    QByteArray tooLong = good;
    tooLong[0] = 49; // 49 > 48 deciphered bytes
    // Refused inputs: empty, shorter than the length field, a container with empty content, a cut
    // last block, one extra trailing byte, and the two bad lengths.
    const QList<QByteArray> bad { QByteArray(), QByteArray(7, 'x'), encryptBytes(QByteArray(), key),
        good.left(good.size() - 1), good + "x", negative, tooLong };
    for (const QByteArray &b : bad)
        EXPECT_EQ(errorOf([&] { (void)decryptBytes(b, key); }), QStringLiteral("Decrypt stream error."))
            << b.size();
}

TEST(AesContainer, FallbackGivesContentOrStoredBytesNeverAMixture)
{
    const QByteArray plain = pattern(33);
    EXPECT_EQ(decryptOrPlain(encryptBytes(plain, key), key), plain);
    // Plain XML whose length minus 8 is a multiple of 16: the blocks decipher to noise and
    // the length read from the text is far beyond them.
    for (int extra = 0; extra < 40; ++extra) {
        const QByteArray xml
            = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<jsswj>" + QByteArray(extra, ' ') + "</jsswj>";
        EXPECT_EQ(decryptOrPlain(xml, key), xml) << xml.size();
    }
    EXPECT_EQ(decryptOrPlain("1234567", key), QByteArray("1234567"));
    const QByteArray empty = encryptBytes(QByteArray(), key);
    // Decryption refuses a container with empty content, so the fallback hands it back as stored.
    EXPECT_EQ(decryptOrPlain(empty, key), empty);
    // A wrong key gives noise whose length check rarely passes; when it does, the result
    // is still the deciphered length, never the stored bytes with noise in front.
    const QByteArray other = decryptOrPlain(encryptBytes(plain, key), QStringLiteral("other"));
    EXPECT_TRUE(other == encryptBytes(plain, key) || other.size() == plain.size());
}

TEST(AesContainer, StreamsKeepBytesInFrontAndStandAtTheContent)
{
    const QByteArray plain = pattern(17);
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    sink.write("head");
    EXPECT_TRUE(EncryptStream(plain, key, &sink));
    // mid(4) skips the bytes already there, because EncryptStream writes at the current position
    // and keeps what lies in front.
    EXPECT_EQ(sink.buffer().mid(4), encryptBytes(plain, key));

    QBuffer source;
    source.setData(encryptBytes(plain, key));
    source.open(QIODevice::ReadOnly);
    source.seek(10); // the container is read from its first byte whatever the position
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    dest.write("front-and-some-old-tail-that-goes-away-beyond-the-content");
    dest.seek(6);
    EXPECT_TRUE(DecryptStream(&source, key, &dest));
    // The content is written from the old position, the position is left there, and the old tail
    // beyond the content is cut off.
    EXPECT_EQ(dest.pos(), 6);
    EXPECT_EQ(dest.buffer(), "front-" + plain);

    EXPECT_EQ(
        errorOf([&] { EncryptStream(plain, key, nullptr); }), QStringLiteral("Dest stream not created."));
    EXPECT_EQ(
        errorOf([&] { DecryptStream(&source, key, nullptr); }), QStringLiteral("Dest stream not created."));
}

TEST(AesContainer, ShortWriteIsAnEncryptError)
{
    for (qint64 room : {0, 7, 8, 23}) {
        jss::test::FailDevice full(room);
        // Every room below 24, the size of the container for "abc", must fail, including 8, which
        // would hold only the length field; 24 succeeds.
        EXPECT_EQ(errorOf([&] { EncryptStream("abc", key, &full); }), QStringLiteral("Encrypt stream error.")) << room;
    }
    jss::test::FailDevice enough(24);
    EXPECT_TRUE(EncryptStream("abc", key, &enough));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A device opened read-only also counts as a failed write.
    EXPECT_EQ(
        errorOf([&] { EncryptStream("abc", key, &readOnly); }), QStringLiteral("Encrypt stream error."));
}
