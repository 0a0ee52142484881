#pragma once

#include <cstdint>

namespace jss::pinyin {

// Mandarin syllables without tones, lower case, "v" for ü; readings index them from 1.
extern const char *const kSyllables[];
extern const int kSyllableCount;
// The reading of every two-byte GBK code, encoded (see PinyinTable.cpp, generated).
extern const char kReadingCodes[];

constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailCount = 0xFE - 0x40 + 1;

// Syllable index (1-based) of the code lead/trail; 0 for a code without a reading.
std::uint16_t readingIndex(unsigned char lead, unsigned char trail);

} // namespace jss::pinyin
