#pragma once

#include "platform/base/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QBuffer;
class QIODevice;

// The container that wraps project files and enciphered text lists: the plain length as
// 8 bytes (signed, little-endian), then the content in AES blocks, ECB mode, the last
// block filled with zero bytes. Existing files depend on every detail of this layout.
namespace jss::crypto {

// Key sizes: 0 AES-128, 1 AES-192, 2 AES-256. The key text's bytes are filled with zero
// bytes (or cut) to the key length.
QByteArray makeKey(const QString &keyText, int keySize);

// Writes the container of the whole of `source` at the destination's current position.
// Raises "Dest stream not created." without a destination and "Encrypt stream error." on
// any failure; returns true otherwise.
bool EncryptStream(QByteArrayView source, const QString &keyText, QIODevice *dest, int keySize = 0);

// Reads the container from the source's first byte and writes the content at the
// destination's position P; afterwards the destination ends at P + length and stands at P.
// Raises "Dest stream not created." or "Decrypt stream error."; returns true otherwise.
bool DecryptStream(QIODevice *source, const QString &keyText, QBuffer *dest, int keySize = 0);

// The same on bytes in memory.
[[nodiscard]] QByteArray encryptBytes(QByteArrayView plain, const QString &keyText, int keySize = 0);
[[nodiscard]] QByteArray decryptBytes(QByteArrayView container, const QString &keyText, int keySize = 0);

// The readers' fallback: the deciphered content, or the stored bytes exactly as they are
// when they do not decipher. Never a mixture of the two.
[[nodiscard]] QByteArray decryptOrPlain(const QByteArray &stored, const QString &keyText, int keySize = 0);

} // namespace jss::crypto
