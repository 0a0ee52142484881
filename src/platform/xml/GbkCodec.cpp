/*
 * Converts between GB18030 bytes and UTF-16 through two tables built once from iconv: one maps
 * each two-byte code to its single BMP unit, the other maps each such unit back to its code.
 * decodeGbk and the append functions walk a text in one pass, handling ASCII and the euro byte
 * inline and looking up two-byte codes. The first byte or character the tables cannot handle sends
 * the whole text to text::fromGbk or text::toGbk instead. The tables are shared by all threads and
 * built the first time a text needs them.
 */
#include "platform/xml/GbkCodec.h"

#include "platform/text/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace jss::xml {

namespace {

constexpr int leadFirst = 0x81;
constexpr int leadCount = 0xFE - leadFirst + 1;
constexpr int trailFirst = 0x40;
// Trail bytes run from 0x40 to 0xFE, 191 slots per lead; 0x7F keeps a slot that stays 0, so an
// index is a plain subtraction.
constexpr int trailCount = 0xFF - trailFirst;

struct Tables
{
    // UTF-16 unit of each two-byte code; 0 where the pair is no single BMP character.
    std::array<char16_t, leadCount * trailCount> decode {};
    // Two-byte code (lead << 8 | trail) of each BMP character; 0 where none.
    std::array<quint16, 0x10000> encode {};
};

// Returns a heap table that tables() owns; if iconv cannot open the converter, both tables stay
// zero and every non-ASCII text goes to the fallback routines.
Tables *buildTables()
{
    auto *t = new Tables();
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return t;
    for (int lead = leadFirst; lead <= 0xFE; ++lead) {
        for (int trail = trailFirst; trail < 0xFF; ++trail) {
            if (trail == 0x7F)
                continue;
            char in[2] = { static_cast<char>(lead), static_cast<char>(trail) };
            char16_t out[4] = {};
            char *inPtr = in;
            char *outPtr = reinterpret_cast<char *>(out);
            size_t inLeft = 2;
            size_t outLeft = sizeof(out);
            // Resets the converter's state so that no pair is affected by the one before.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // A pair is kept only when both bytes were consumed and exactly one UTF-16 unit (two
            // bytes) came out.
            if (r == static_cast<size_t>(-1) || inLeft != 0 || outLeft != sizeof(out) - 2)
                continue;
            const char16_t u = out[0];
            // ASCII results and surrogate halves are left out, so those pairs decode through the
            // fallback.
            if (u < 0x80 || (u >= 0xD800 && u <= 0xDFFF))
                continue;
            // Index example: lead 0x82, trail 0x41 gives 1 * 191 + 1 = 192.
            t->decode[static_cast<size_t>((lead - leadFirst) * trailCount + (trail - trailFirst))] = u;
            // Two codes for one character would make the inverse ambiguous: leave both
            // characters to the converter.
            quint16 &e = t->encode[u];
            e = e == 0 ? static_cast<quint16>(lead << 8 | trail) : 0xFFFF;
        }
    }
    iconv_close(cd);
    // The 0xFFFF markers become 0, the value encodeInto treats as not covered.
    for (auto &e : t->encode)
        if (e == 0xFFFF)
            e = 0;
    return t;
}

// Built once even when several threads ask at the same time, and kept until the program ends.
const Tables &tables()
{
    static std::once_flag once;
    static std::unique_ptr<Tables> t;
    std::call_once(once, [] { t.reset(buildTables()); });
    return *t;
}

} // namespace

QString decodeGbk(QByteArrayView bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && b[i] < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(bytes.data(), n);
    const Tables &t = tables();
    // Each byte yields at most one unit, so n units are enough; the unused tail is cut at the end.
    QString out(n, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    qsizetype k = 0;
    for (qsizetype j = 0; j < i; ++j)
        o[k++] = b[j];
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            o[k++] = c;
            ++i;
            continue;
        }
        // Checked before the pair test, so this single byte is read as one character.
        if (c == static_cast<unsigned char>(text::kEuroByte)) {
            o[k++] = text::kEuro;
            ++i;
            continue;
        }
        // Anything but a complete pair in the table's range, such as a lead as the last byte or a
        // second byte below 0x40, sends the whole text to the converter.
        if (c < leadFirst || c > 0xFE || i + 1 >= n || b[i + 1] < trailFirst || b[i + 1] == 0xFF)
            return text::fromGbk(bytes);
        const char16_t u
            = t.decode[static_cast<size_t>((c - leadFirst) * trailCount + (b[i + 1] - trailFirst))];
        if (u == 0)
            return text::fromGbk(bytes);
        o[k++] = u;
        i += 2;
    }
    out.truncate(k);
    return out;
}

namespace {

// What an ASCII character becomes in an escaped text: 0 for itself, otherwise 1 + the index
// of its entity.
constexpr std::array<unsigned char, 0x80> kEscapeOf = [] {
    std::array<unsigned char, 0x80> a {};
    a[u'&'] = 1;
    a[u'<'] = 2;
    a[u'>'] = 3;
    a[u'\''] = 4;
    a[u'"'] = 5;
    return a;
}();
// Each padded to eight bytes, copied whole.
constexpr char kEntities[5][8] = { "&amp;", "&lt;", "&gt;", "&apos;", "&quot;" };
constexpr unsigned char kEntitySizes[] = { 5, 4, 4, 6, 6 };

template<bool Escape> void encodeInto(ByteSink &out, QStringView text)
{
    // Where this text began, so that a fallback can drop what was already written for it.
    const qsizetype start = out.size();
    // Six bytes is the longest any character becomes ("&quot;"); two more let the last
    // entity be copied as its padded eight.
    char *p = out.room(Escape ? text.size() * 6 + 2 : text.size() * 2);
    const char16_t *c16 = text.utf16();
    const char16_t *const end = c16 + text.size();
    // Looked up only when a character past ASCII, other than the euro, appears.
    const Tables *t = nullptr;
    for (; c16 != end; ++c16) {
        const char16_t c = *c16;
        if (c < 0x80) {
            if constexpr (Escape) {
                if (const unsigned char e = kEscapeOf[c]) {
                    // All eight padded bytes are copied but p advances only by the entity's
                    // length; the extra bytes are overwritten by what follows.
                    std::memcpy(p, kEntities[e - 1], 8);
                    p += kEntitySizes[e - 1];
                    continue;
                }
            }
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c == text::kEuro) {
            *p++ = text::kEuroByte;
            continue;
        }
        if (!t)
            t = &tables();
        const quint16 e = t->encode[c];
        if (e == 0) {
            // Outside the tables: the converter takes the whole value.
            out.truncate(start);
            if constexpr (Escape) {
                // Ampersands are replaced first, so the entities added after them are not escaped
                // again.
                QString escaped = text.toString();
                escaped.replace(u'&', QLatin1String("&amp;"))
                    .replace(u'<', QLatin1String("&lt;"))
                    .replace(u'>', QLatin1String("&gt;"))
                    .replace(u'\'', QLatin1String("&apos;"))
                    .replace(u'"', QLatin1String("&quot;"));
                out.put(text::toGbk(escaped));
            } else {
                out.put(text::toGbk(text));
            }
            return;
        }
        p[0] = static_cast<char>(e >> 8);
        p[1] = static_cast<char>(e & 0xFF);
        p += 2;
    }
    out.advance(p);
}

} // namespace

void appendGbk(ByteSink &out, QStringView text)
{
    encodeInto<false>(out, text);
}

void appendEscapedGbk(ByteSink &out, QStringView text)
{
    encodeInto<true>(out, text);
}

void appendGbk(QByteArray &out, QStringView text)
{
    ByteSink sink(out, text.size() * 2);
    encodeInto<false>(sink, text);
}

void appendEscapedGbk(QByteArray &out, QStringView text)
{
    ByteSink sink(out, text.size() * 6);
    encodeInto<true>(sink, text);
}

} // namespace jss::xml
