/*
 * Checks the pinyin code helpers: GetPYCode, which turns text into uppercase initials or full
 * syllables under flag bits and a cap on length; the per-byte-pair reading table behind it; the
 * char* variant; and the helpers that count a double-byte character as one position. Inputs come
 * either as QString built from UTF-8 or as GBK bytes from test::gbk, so both input forms are
 * covered.
 */
#include "services/pinyin/Pinyin.h"
#include "services/pinyin/PinyinTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace jss;

namespace {

TEST(GetPYCode, GivesInitialsSyllablesAndSymbols)
{
    // The case rows show the flag rules. 4 keeps punctuation and spaces ("（C30）" gives "(C30)",
    // "a-b 工程" gives "A-B GC"). 1 gives whole syllables, and each polyphone gets one fixed
    // reading. 2 turns unmapped symbols into '?'. -1 or a cap of 0 gives an empty result, and a
    // cap of 3 cuts "GCLQD" to "GCL". Without flags, circled, bracketed and Roman numerals become
    // digits ("⑴⒇" gives "120"), and full-width letters stay lowercase.
    const struct
    {
        const char *text;
        int flags;
        int max;
        const char *code;
    } cases[] = {
        { "工程量清单", 4, 255, "GCLQD" },
        { "工程量清单", 5, 255, "GONGCHENGLIANGQINGDAN" },
        { "工程量清单", 4, 3, "GCL" },
        { "C30混凝土", 0, 255, "C30HNT" },
        { "φ12钢筋", 0, 255, "PH12GJ" },
        { "（C30）", 0, 255, "C30" },
        { "（C30）", 4, 255, "(C30)" },
        { "a-b 工程", 0, 255, "ABGC" },
        { "a-b 工程", 4, 255, "A-B GC" },
        { "ａｂ", 0, 255, "ab" },
        { "①号楼", 0, 255, "1HL" },
        { "⑴⒇", 0, 255, "120" },
        { "Ⅻ", 0, 255, "12" },
        { "ΑΩω", 0, 255, "AOO" },
        { "长行重乐厦率", 1, 255, "ZHANGHANGZHONGLESHALV" },
        { "啊定额计算式", 1, 255, "ADINGEJISUANSHI" },
        { "丂龥", 1, 255, "YUYUE" },
        { "土方开挖", 0, 255, "TFKW" },
        { "钢筋混凝土", 1, 255, "GANGJINHUNNINGTU" },
        { "×÷", 0, 255, "" },
        { "×÷", 2, 255, "??" },
        { "给排水 调和漆 弹性", 0, 255, "JPSTHQTX" },
        { "工程", -1, 255, "" },
        { "工程", 0, 0, "" },
        { "", 0, 255, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetPYCode(QString::fromUtf8(c.text), c.flags, c.max).toStdString(), c.code);
    }
}

TEST(GetPYCode, EveryGbkIdeographHasAReadingAndSymbolRowsHaveNone)
{
    int withReading = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            // Lead byte 0xD7 has assigned characters only up to trail 0xF9.
            if (lead == 0xD7 && trail > 0xF9)
                continue; // unassigned end of the first level
            EXPECT_NE(
                pinyin::readingIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)), 0)
                << std::hex << lead << trail;
            ++withReading;
        }
    // 72 lead bytes times 94 trail bytes give 6768 pairs, and the 5 skipped pairs (0xFA to 0xFE)
    // leave 6763.
    EXPECT_EQ(withReading, 6763);
    // The symbol rows, over the wider trail range from 0x40, must map to no reading.
    for (int lead = 0xA1; lead <= 0xA9; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            EXPECT_EQ(
                pinyin::readingIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)), 0);
    EXPECT_EQ(pinyin::readingIndex(0x81, 0x7F), 0);
}

// A lead byte with no valid trail byte is dropped alone, and the ASCII byte after it is kept. The
// expected results are the same under flags 0, 4 and 6.
TEST(GetPYCode, StrayLeadBytesAreDroppedNeverStored)
{
    const QByteArray gcl = test::gbk(QStringLiteral("工程量"));
    // A text cut in the middle of its last character.
    for (int flags : { 0, 4, 6 }) {
        SCOPED_TRACE(flags);
        // "工程量" is 6 GBK bytes, so left(5) leaves the lead byte of "量" dangling.
        EXPECT_EQ(GetPYCode(gcl.left(5), flags, 255).toStdString(), "GC");
        EXPECT_EQ(GetPYCode(QByteArray("\x81") + "1ab", flags, 255).toStdString(), "1AB");
    }
    // With flag 4 the space after the stray 0xB9 survives, giving "A B".
    EXPECT_EQ(GetPYCode(QByteArray("a\xb9 b"), 4, 255).toStdString(), "A B");
}

TEST(GetPYCodePChar, CopiesTheResultIntoANewBuffer)
{
    const QByteArray text = test::gbk(QStringLiteral("工程量清单"));
    // The buffer is released by unique_ptr<char[]> with delete[], so GetPYCodePChar must allocate
    // it with new[]. A null input still yields an allocated empty string.
    std::unique_ptr<char[]> code(GetPYCodePChar(text.constData(), 4, 255));
    EXPECT_STREQ(code.get(), "GCLQD");
    std::unique_ptr<char[]> empty(GetPYCodePChar(nullptr, 0, 255));
    EXPECT_STREQ(empty.get(), "");
}

TEST(CharPositions, CountDoubleByteCharactersOnce)
{
    // 'a' takes one byte and each ideograph takes two, so character positions 0 to 3 fall on bytes
    // 0, 1, 3 and 5. Position 3 is one past the end.
    const QByteArray text = test::gbk(QStringLiteral("a工程"));
    EXPECT_EQ(CharCount(text), 3);
    EXPECT_EQ(CharToByteIndex(text, 0), 0);
    EXPECT_EQ(CharToByteIndex(text, 1), 1);
    EXPECT_EQ(CharToByteIndex(text, 2), 3);
    EXPECT_EQ(CharToByteIndex(text, 3), 5);
    EXPECT_EQ(CharCount(text.left(4)), 2); // the trailing lead byte is not counted
    EXPECT_EQ(CharCount(QByteArray()), 0);
    // CharToByteIndex(…, 2) == 5 shows the emoji takes four bytes yet counts as one character.
    const QByteArray outsideGbk = test::gbk(QStringLiteral("a😀b"));
    EXPECT_EQ(CharCount(outsideGbk), 3);
    EXPECT_EQ(CharToByteIndex(outsideGbk, 2), 5);
}

} // namespace
