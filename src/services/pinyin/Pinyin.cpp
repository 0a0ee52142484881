/*
 * Builds pinyin search codes from GBK text. GetPYCode reads the bytes one character at a time.
 * Single bytes go through as capitals, or are dropped unless they are letters or digits. Rows
 * 0xA2, 0xA3 and 0xA6 are mapped by hand, and every other double-byte code is looked up in the
 * reading table. CharCount and CharToByteIndex let callers count characters the same way a caret
 * steps through GBK text.
 */
#include "services/pinyin/Pinyin.h"

#include "platform/text/Gbk.h"
#include "services/pinyin/PinyinTable.h"

#include <cstring>

namespace jss {

namespace {

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

// Circled, parenthesised and Roman numbers of row 0xA2: the number they show.
bool numberedSymbol(unsigned char d, QByteArray &piece)
{
    // Each run is a block of consecutive codes numbered from 1.
    struct Run
    {
        unsigned char first, last;
    };
    static const Run runs[]
        = { { 0xA1, 0xAA }, { 0xB1, 0xC4 }, { 0xC5, 0xD8 }, { 0xD9, 0xE2 }, { 0xE5, 0xEE }, { 0xF1, 0xFC } };
    if (d < 0xA1)
        return false;
    for (const Run &r : runs)
        if (d >= r.first && d <= r.last) {
            // Example: d = 0xB3 lies in the run 0xB1..0xC4, which gives 0xB3 - 0xB1 + 1 = 3, so
            // the piece is "3".
            piece = QByteArray::number(d - r.first + 1);
            return true;
        }
    // Because this returns true with an empty piece, these codes never produce "?" even when
    // PYUnknownMark is set.
    return true; // the row's other codes give nothing
}

// Greek letters of row 0xA6, as their Latin transliteration.
bool greekLetter(unsigned char d, QByteArray &piece)
{
    // The capitals 0xA1..0xB8 and the small letters 0xC1..0xD8 both index these 24 names, so 0xA6
    // 0xA1 and 0xA6 0xC1 both give "A".
    static const char *const names[] = { "A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M", "N",
        "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O" };
    int i = -1;
    if (d >= 0xA1 && d <= 0xB8)
        i = d - 0xA1;
    else if (d >= 0xC1 && d <= 0xD8)
        i = d - 0xC1;
    if (i < 0)
        return false;
    piece = names[i];
    return true;
}

bool tableReading(unsigned char c, unsigned char d, bool full, QByteArray &piece)
{
    // Returns false when the table has no reading; the caller then puts "?" in its place only if
    // PYUnknownMark is set.
    const std::uint16_t index = pinyin::readingIndex(c, d);
    if (index == 0)
        return false;
    const char *syllable = pinyin::kSyllables[index - 1];
    // Without PYFullSyllable only the first letter is kept. The table is lower case, so the piece
    // is raised to capitals.
    piece = full ? QByteArray(syllable) : QByteArray(1, syllable[0]);
    piece = piece.toUpper();
    return true;
}

} // namespace

QString GetPYCode(const QByteArray &s, int flags, int maxLength)
{
    if (flags < 0)
        return QString();
    const bool full = flags & PYFullSyllable;
    const bool mark = flags & PYUnknownMark;
    const bool keep = flags & PYKeepSymbols;
    QByteArray r;
    qsizetype i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const auto d = static_cast<unsigned char>(i + 1 < s.size() ? s[i + 1] : 0);
        // Four-byte GB18030 sequences have a digit as their second byte, which is below 0x40, so
        // they also enter this branch and are sorted out by length. A lead byte at the very end
        // reads d as 0 and lands here too.
        if (c < 0x81 || d < 0x40) {
            const qsizetype len = text::charLengthAt(s, i) == 4 ? 4 : 1;
            if (len == 4) {
                // A GB18030 character outside GBK: no reading.
                if (mark)
                    r += '?';
            } else if (c < 0x80 && (keep || isAsciiLetterOrDigit(c))) {
                // Bytes from 0x80 up never stand alone in GBK text (a stray lead byte, above all at the
                // end of a cut text); they are dropped rather than stored in the result.
                r += upper(c);
            }
            // Skipping the full length keeps the next read aligned on a character boundary.
            i += len;
            continue;
        }
        QByteArray piece;
        bool known = true;
        // Rows 0xA2, 0xA3 and 0xA6 are handled by hand; every other lead byte goes to the reading
        // table.
        if (c == 0xA2) {
            known = numberedSymbol(d, piece);
        } else if (c == 0xA3) {
            // Full-width ASCII keeps its letter case.
            if (d >= 0xA1 && d <= 0xFE) {
                // Full-width codes 0xA3A1..0xA3FE sit 0x80 above their ASCII forms. For example,
                // 0xC1 gives 0x41, "A".
                const auto a = static_cast<unsigned char>(d - 0x80);
                if (keep || isAsciiLetterOrDigit(a))
                    piece = QByteArray(1, static_cast<char>(a));
            } else {
                known = false;
            }
        } else if (c == 0xA6) {
            known = greekLetter(d, piece);
        } else {
            known = tableReading(c, d, full, piece);
        }
        // Known characters that were filtered out leave an empty piece and get no mark.
        if (!known && mark)
            piece = "?";
        r += piece;
        // Every path through this branch consumes exactly two bytes.
        i += 2;
    }
    // The result holds only ASCII, so bytes and characters coincide. Cutting the bytes honours
    // maxLength exactly, and a negative limit gives an empty string.
    return QString::fromLatin1(r.left(qMax(0, maxLength)));
}

QString GetPYCode(const QString &text, int flags, int maxLength)
{
    return GetPYCode(text::toGbk(text), flags, maxLength);
}

char *GetPYCodePChar(const char *gbkText, int flags, int maxLength)
{
    // A null pointer is treated as empty text, so the caller still receives a buffer it must free.
    const QByteArray result = GetPYCode(QByteArray(gbkText ? gbkText : ""), flags, maxLength).toLatin1();
    char *buffer = new char[static_cast<size_t>(result.size()) + 1];
    // Copying size + 1 bytes takes in the zero that QByteArray keeps after its data.
    std::memcpy(buffer, result.constData(), static_cast<size_t>(result.size()) + 1);
    return buffer;
}

int CharCount(const QByteArray &s)
{
    int count = 0;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype len = text::charLengthAt(s, i);
        // Only a lone lead byte as the final byte is left uncounted. A lone lead byte anywhere
        // else still counts as one character.
        if (len == 1 && i + 1 == s.size() && text::isLeadByte(static_cast<unsigned char>(s[i])))
            break;
        ++count;
        i += len;
    }
    return count;
}

int CharToByteIndex(const QByteArray &s, int n)
{
    if (n <= 0)
        return 0;
    int count = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        // After the n-th step, i is the 0-based index just past that character, which is the
        // 1-based position of its last byte. Example: "A" followed by a two-byte character with n
        // = 2 gives 1, then 3. When n exceeds the character count, the result is the text's byte
        // length.
        i += text::charLengthAt(s, i);
        if (++count == n)
            break;
    }
    return static_cast<int>(i);
}

} // namespace jss
