/*
 * Turns a password into its stored text. Its GBK bytes are moved one place behind a leading 3,
 * each raised by 3, and then written as four characters per three bytes by EncodeWithTable.
 */
#include "platform/crypto/PasswordScrambler.h"

#include "platform/text/Gbk.h"

namespace jss::crypto {

QString ScramblePassword(const QString &password)
{
    const QByteArray p = text::toGbk(password);
    if (p.isEmpty())
        return QString();
    // The first byte is always 3 and the last password byte is never used.
    QByteArray t(p.size(), '\0');
    // GBK bytes 41 42 43 become 03 44 45.
    t[0] = 3;
    for (qsizetype k = 1; k < p.size(); ++k)
        t[k] = static_cast<char>((static_cast<unsigned char>(p[k - 1]) + 3) & 0xFF);
    return EncodeWithTable(
        t, QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/="));
}

QString EncodeWithTable(QByteArrayView bytes, const QString &alphabet)
{
    QByteArray s = bytes.toByteArray();
    // A two-byte input gets one blank to make three bytes and so four characters; a one-byte input
    // gets two blanks.
    if (s.size() % 3 == 1)
        s.append("  ");
    else if (s.size() % 3 == 2)
        s.append(' ');
    QString out;
    out.reserve(s.size() / 3 * 4);
    // The six-bit indices run from 0 to 63, so an alphabet shorter than 64 yields blanks for the
    // characters it lacks.
    const auto at = [&](int index) { return index < alphabet.size() ? alphabet[index] : QChar(u' '); };
    for (qsizetype i = 0; i < s.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        const auto b2 = static_cast<unsigned char>(s[i + 2]);
        out += at(b0 >> 2);
        out += at(((b0 & 3) << 4) | (b1 >> 4));
        out += at(((b1 & 15) << 2) | (b2 >> 6));
        out += at(b2 & 63);
    }
    return out;
}

} // namespace jss::crypto
