#pragma once

#include <QByteArray>
#include <QString>

namespace jss {

// Flags of GetPYCode.
enum PYCodeFlag {
    PYFullSyllable = 1, // each Chinese character gives its whole syllable, not its first letter
    PYUnknownMark = 2, // a double-byte character without a reading gives "?"
    PYKeepSymbols = 4, // every single-byte and full-width character is kept
};

// Pinyin initials (or syllables) of GBK text, in capitals, at most `maxLength` characters;
// empty for negative flags. Works on the GBK bytes; a stray lead byte is dropped, never kept.
QString GetPYCode(const QByteArray &gbkText, int flags, int maxLength);
QString GetPYCode(const QString &text, int flags, int maxLength);

// A new zero-terminated copy of GetPYCode's result for zero-terminated GBK text; the caller owns
// it and frees it with delete[].
char *GetPYCodePChar(const char *gbkText, int flags, int maxLength);

// Characters of GBK text as a caret counts them; a lead byte at the very end is not counted.
int CharCount(const QByteArray &gbkText);
// Byte position (1-based) of the last byte of the n-th character; 0 for n = 0.
int CharToByteIndex(const QByteArray &gbkText, int n);

} // namespace jss
