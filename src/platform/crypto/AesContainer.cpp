/*
 * Builds and reads the container in memory. encipher writes the length prefix and the zero-filled
 * blocks, then enciphers the blocks in place. decipher checks the layout first, deciphers, and
 * cuts the result to the stored length. The stream and byte functions wrap these two and raise
 * Error on failure, while decryptOrPlain returns its input instead. Every call derives its key
 * through makeKey and creates its own cipher context, so calls share no state.
 */
#include "platform/crypto/AesContainer.h"

#include "platform/text/Gbk.h"

#include <QBuffer>
#include <QIODevice>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace jss::crypto {

namespace {

constexpr qsizetype blockSize = 16;
constexpr qsizetype lengthSize = 8;

const QString encryptError = QStringLiteral("Encrypt stream error.");
const QString decryptError = QStringLiteral("Decrypt stream error.");
const QString noDestination = QStringLiteral("Dest stream not created.");

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Key size 1 selects AES-192 and 2 selects AES-256. Any other value, 0 included, selects AES-128,
// which matches the 16-byte key that makeKey gives for it.
const EVP_CIPHER *cipherFor(int keySize)
{
    switch (keySize) {
    case 1:
        return EVP_aes_192_ecb();
    case 2:
        return EVP_aes_256_ecb();
    default:
        return EVP_aes_128_ecb();
    }
}

// Enciphers or deciphers `size` bytes, a multiple of 16; `out` may be `in`.
bool runCipher(bool encrypt, const QByteArray &key, int keySize, const unsigned char *in, qsizetype size,
    unsigned char *out)
{
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipherFor(keySize), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    // Padding is off because the container fills its last block itself. The final cipher step is
    // never called, so every block comes out of the update calls.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    qsizetype done = 0;
    // EVP takes int lengths; feed large contents in slices of whole blocks.
    constexpr qsizetype slice = qsizetype(1) << 24;
    while (done < size) {
        // A slice is 16 MiB, a whole number of blocks; 40 MiB goes through as 16, 16 and 8 MiB.
        const int n = static_cast<int>(std::min(slice, size - done));
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), out + done, &written, in + done, n) != 1 || written != n)
            return false;
        done += n;
    }
    return true;
}

// Length 20 is stored as 14 00 00 00 00 00 00 00, lowest byte first.
void putLength(unsigned char *to, qint64 length)
{
    auto u = static_cast<quint64>(length);
    for (int i = 0; i < 8; ++i)
        to[i] = static_cast<unsigned char>(u >> (8 * i));
}

// Reads the eight bytes back, highest first. A top byte of 0x80 or more gives a negative length,
// which decipher refuses.
qint64 getLength(const unsigned char *from)
{
    quint64 u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | from[i];
    return static_cast<qint64>(u);
}

// The container of `plain`; false when the cipher fails.
bool encipher(QByteArrayView plain, const QString &keyText, int keySize, QByteArray &out)
{
    // 20 plain bytes round up to 2 blocks, a 40-byte container. Empty content gives the 8-byte
    // prefix alone and needs no cipher.
    const qsizetype blocks = (plain.size() + blockSize - 1) / blockSize;
    out = QByteArray(lengthSize + blocks * blockSize, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    putLength(o, plain.size());
    if (blocks == 0)
        return true;
    // The zero fill of the last block is part of the format; copy into the zeroed output first.
    std::copy(plain.begin(), plain.end(), out.begin() + lengthSize);
    return runCipher(
        true, makeKey(keyText, keySize), keySize, o + lengthSize, blocks * blockSize, o + lengthSize);
}

// The content of a container, or false when it does not decipher.
bool decipher(QByteArrayView stored, const QString &keyText, int keySize, QByteArray &out)
{
    if (stored.size() < lengthSize)
        return false;
    const qsizetype rest = stored.size() - lengthSize;
    // An empty rest would be the container of nothing; it is refused like every other
    // container that holds no whole block.
    if (rest == 0 || rest % blockSize != 0)
        return false;
    const auto *s = reinterpret_cast<const unsigned char *>(stored.data());
    const qint64 length = getLength(s);
    // Any length up to the block bytes is accepted: 32 bytes of blocks allow lengths 0 to 32.
    if (length < 0 || length > rest)
        return false;
    out = QByteArray(rest, Qt::Uninitialized);
    if (!runCipher(false, makeKey(keyText, keySize), keySize, s + lengthSize, rest,
            reinterpret_cast<unsigned char *>(out.data())))
        return false;
    // Drops the zero fill of the last block.
    out.truncate(length);
    return true;
}

} // namespace

// A key text of 5 GBK bytes with key size 0 gives those 5 bytes followed by 11 zero bytes.
QByteArray makeKey(const QString &keyText, int keySize)
{
    const qsizetype length = keySize == 1 ? 24 : keySize == 2 ? 32 : 16;
    QByteArray key = text::toGbk(keyText).left(length);
    key.append(QByteArray(length - key.size(), '\0'));
    return key;
}

bool EncryptStream(QByteArrayView source, const QString &keyText, QIODevice *dest, int keySize)
{
    if (!dest)
        throw Error(noDestination);
    QByteArray container;
    // A write that stores fewer bytes than the container counts as a failure.
    if (!encipher(source, keyText, keySize, container) || dest->write(container) != container.size())
        throw Error(encryptError);
    return true;
}

bool DecryptStream(QIODevice *source, const QString &keyText, QBuffer *dest, int keySize)
{
    if (!dest)
        throw Error(noDestination);
    // The container is always read from the source's first byte, whatever its position. A device
    // that cannot seek fails here.
    if (!source || !source->seek(0))
        throw Error(decryptError);
    const QByteArray stored = source->readAll();
    QByteArray plain;
    if (!decipher(stored, keyText, keySize, plain))
        throw Error(decryptError);
    // With 100 bytes in the buffer, position 10 and 30 bytes of content, the buffer ends up 40
    // bytes long and stands at 10.
    const qint64 start = dest->pos();
    if (dest->write(plain) != plain.size())
        throw Error(decryptError);
    dest->buffer().truncate(start + plain.size());
    dest->seek(start);
    return true;
}

QByteArray encryptBytes(QByteArrayView plain, const QString &keyText, int keySize)
{
    QByteArray out;
    if (!encipher(plain, keyText, keySize, out))
        throw Error(encryptError);
    return out;
}

QByteArray decryptBytes(QByteArrayView container, const QString &keyText, int keySize)
{
    QByteArray out;
    if (!decipher(container, keyText, keySize, out))
        throw Error(decryptError);
    return out;
}

QByteArray decryptOrPlain(const QByteArray &stored, const QString &keyText, int keySize)
{
    QByteArray out;
    // Only the layout and the cipher run are checked. A well-formed container under another key
    // therefore yields deciphered bytes, not the stored ones.
    if (decipher(stored, keyText, keySize, out))
        return out;
    return stored;
}

} // namespace jss::crypto
