#include "platform/text/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace jss::text {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

struct IconvCloser
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openIconv(const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return IconvHandle();
    return IconvHandle(cd);
}

QByteArray toGb18030(QStringView text)
{
    if (text.isEmpty())
        return {};
    // iconv handles are not thread-safe; one per call keeps the save thread safe.
    IconvHandle cd = openIconv("GB18030", "UTF-16LE");
    if (!cd)
        return text.toLatin1();
    QByteArray out;
    out.resize(text.size() * 4 + 16);
    const char16_t *src16 = reinterpret_cast<const char16_t *>(text.utf16());
    char *in = const_cast<char *>(reinterpret_cast<const char *>(src16));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        const size_t r = iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A lone surrogate cannot be encoded: write "?" and go on.
            if (outLeft == 0)
                break;
            *outPtr++ = '?';
            --outLeft;
            const size_t skip = inLeft >= 2 ? 2 : inLeft;
            in += skip;
            inLeft -= skip;
        } else {
            break;
        }
    }
    out.truncate(outPtr - out.data());
    return out;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i].unicode());
        return out;
    }
    // The code page the stored files come from writes the euro sign as the single byte 0x80,
    // which GB18030 lacks; writing it so keeps a load-save round trip byte for byte.
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(kEuro); i >= 0; i = text.indexOf(kEuro, from)) {
        out += toGb18030(text.mid(from, i - from));
        out += kEuroByte;
        from = i + 1;
    }
    return from == 0 ? toGb18030(text) : out + toGb18030(text.mid(from));
}

QString fromGbk(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    IconvHandle cd = openIconv("UTF-16LE", "GB18030");
    if (!cd)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString out;
    out.resize(bytes.size() + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *outPtr = reinterpret_cast<char *>(out.data());
    size_t outLeft = static_cast<size_t>(out.size()) * 2;
    while (inLeft > 0) {
        const size_t r = iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if ((errno == EILSEQ || errno == EINVAL) && outLeft >= 2) {
            // A byte that starts no valid character becomes U+FFFD (0x80 the euro sign, as
            // in the code page the files come from); reading goes on.
            const char16_t repl = *in == kEuroByte ? kEuro : 0xFFFD;
            std::memcpy(outPtr, &repl, 2);
            outPtr += 2;
            outLeft -= 2;
            ++in;
            --inLeft;
        } else {
            break;
        }
    }
    out.truncate((outPtr - reinterpret_cast<char *>(out.data())) / 2);
    return out;
}

qsizetype charLengthAt(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    if (i >= bytes.size())
        return 0;
    if (!isLeadByte(at(i)) || i + 1 >= bytes.size())
        return 1;
    const unsigned char second = at(i + 1);
    if (second >= 0x30 && second <= 0x39) {
        if (i + 3 < bytes.size() && isLeadByte(at(i + 2)) && at(i + 3) >= 0x30 && at(i + 3) <= 0x39)
            return 4;
        return 1;
    }
    return 2;
}

} // namespace jss::text
