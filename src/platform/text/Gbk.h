#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text on disk, in archives and on the clipboard is GB18030: identical to GBK on every
// GBK character and able to carry any other character without loss.
namespace jss::text {

// The euro sign is the single byte 0x80 both ways, as in the Chinese code page (CP936) that
// stored files come from.
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

inline constexpr char16_t kEuro = 0x20AC;
inline constexpr char kEuroByte = '\x80';

// Lead byte of a double-byte GBK character (the ANSI code page's lead-byte test).
constexpr bool isLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// Length in bytes of the character starting at bytes[i]: 1, 2 or 4 (GB18030 four-byte form).
// A lead byte at the very end counts as one byte.
qsizetype charLengthAt(QByteArrayView bytes, qsizetype i);

} // namespace jss::text
