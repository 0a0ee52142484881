#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <cstring>

namespace jss::xml {

// Up to 24 bytes of a name or value packed into three words, so that the reader's caches
// hash and compare a key in a few instructions instead of a loop over its bytes.
struct ShortKey
{
    static constexpr qsizetype capacity = 24;

    quint64 words[3] = {};
    qsizetype size = 0; // 0: no key

    bool operator==(const ShortKey &) const = default;

    // `bytes` (at most `capacity` of them) lies inside a text ending at `textEnd`; whole
    // words are read where the text goes on far enough, and the bytes past the key masked.
    static ShortKey of(QByteArrayView bytes, const char *textEnd)
    {
        ShortKey k;
        k.size = bytes.size();
        const char *p = bytes.data();
        if (textEnd - p >= capacity) {
            for (int i = 0; i < 3; ++i) {
                const qsizetype left = k.size - 8 * i;
                if (left <= 0)
                    break;
                quint64 w = qFromLittleEndian<quint64>(p + 8 * i);
                if (left < 8)
                    w &= (quint64(1) << (8 * left)) - 1;
                k.words[i] = w;
            }
        } else {
            unsigned char buffer[capacity] = {};
            std::memcpy(buffer, p, size_t(k.size));
            for (int i = 0; i < 3; ++i)
                k.words[i] = qFromLittleEndian<quint64>(buffer + 8 * i);
        }
        return k;
    }

    // Well spread in its high bits; callers take the top ones.
    quint64 hash() const
    {
        return (words[0] ^ (words[1] * 0xC2B2AE3D27D4EB4Full) ^ (words[2] * 0x165667B19E3779F9ull)
                   ^ quint64(size))
            * 0x9E3779B97F4A7C15ull;
    }
};

} // namespace jss::xml
