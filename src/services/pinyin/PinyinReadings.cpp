/*
 * Unpacks the compact reading codes into a flat table with one 16-bit syllable index per two-byte
 * GBK code, then answers lookups from it. The table is decoded once, on the first call to
 * readingIndex.
 */
#include "services/pinyin/PinyinTable.h"

#include <array>
#include <cstring>

namespace jss::pinyin {

namespace {

// A character's position in the 64-character alphabet is its digit value. strchr also finds the
// terminating zero, so the test on c makes NUL, like any other unlisted character, count as 0.
int digitValue(char c)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    const char *p = std::strchr(digits, c);
    return p && c ? static_cast<int>(p - digits) : 0;
}

using Table = std::array<std::uint16_t, kLeadCount * kTrailCount>;

Table decode()
{
    Table table {};
    size_t at = 0;
    const char *p = kReadingCodes;
    // Decoding stops at the end of the string or when the table is full. Entries not reached stay
    // 0, meaning no reading.
    while (*p && at < table.size()) {
        if (*p == '~') {
            // A '~' starts a six-character run: a three-digit count (up to 64^3 - 1), then a
            // two-digit value written count times. Any other position is a single two-digit value.
            const int count = digitValue(p[1]) * 4096 + digitValue(p[2]) * 64 + digitValue(p[3]);
            const auto value = static_cast<std::uint16_t>(digitValue(p[4]) * 64 + digitValue(p[5]));
            for (int k = 0; k < count && at < table.size(); ++k)
                table[at++] = value;
            p += 6;
        } else {
            table[at++] = static_cast<std::uint16_t>(digitValue(p[0]) * 64 + digitValue(p[1]));
            p += 2;
        }
    }
    return table;
}

} // namespace

std::uint16_t readingIndex(unsigned char lead, unsigned char trail)
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Table table = decode();
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    // The rows of 191 trail codes run from lead 0x81. Example: lead 0x82 with trail 0x41 gives 191
    // * 1 + 1 = 192.
    const std::uint16_t v = table[static_cast<size_t>(kTrailCount * (lead - 0x81) + (trail - 0x40))];
    // Values above kSyllableCount count as no reading, so kSyllables[index - 1] in the caller
    // always stays in range.
    return v <= kSyllableCount ? v : 0;
}

} // namespace jss::pinyin
