#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

using namespace jss::text;

TEST(Gbk, RoundTripsChineseAsciiAndCharactersOutsideGbk)
{
    const QString samples[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("工程量计算式"),
        QStringLiteral("长×宽÷2（注）"),
        QString::fromUtf8("\xF0\x9F\x98\x80 emoji"),
        QStringLiteral("€"),
    };
    for (const QString &s : samples)
        EXPECT_EQ(fromGbk(toGbk(s)), s) << s.toStdString();
}

TEST(Gbk, EncodesKnownBytes)
{
    EXPECT_EQ(toGbk(QStringLiteral("工程")), QByteArray("\xB9\xA4\xB3\xCC"));
    EXPECT_EQ(fromGbk(QByteArray("\xD6\xD0\xCE\xC4")), QStringLiteral("中文"));
}

TEST(Gbk, InvalidBytesDecodeWithoutLoss)
{
    // A lead byte at the end and a byte that starts nothing both become U+FFFD.
    const QString s = fromGbk(QByteArray("a\xFF"
                                         "b\xB9"));
    EXPECT_EQ(s.size(), 4);
    EXPECT_EQ(s.front(), QChar('a'));
}

TEST(Gbk, CharacterLengths)
{
    const QByteArray b = toGbk(QStringLiteral("a工")) + QByteArray("\x81\x30\x81\x30") + QByteArray("\xB9");
    EXPECT_EQ(charLengthAt(b, 0), 1);
    EXPECT_EQ(charLengthAt(b, 1), 2);
    EXPECT_EQ(charLengthAt(b, 3), 4);
    EXPECT_EQ(charLengthAt(b, 7), 1);
    EXPECT_EQ(charLengthAt(b, 8), 0);
}

// Stored texts come from the Chinese code page, where the single byte 0x80 is the euro sign:
// it reads as "€" and "€" writes back as 0x80, so a load-save round trip keeps every byte.
TEST(Gbk, EuroSignIsTheSingleByte0x80BothWays)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        { QByteArray("\x80"), QStringLiteral("€") },
        { QByteArray("12\x80"), QStringLiteral("12€") },
        { QByteArray("\x80\xB9\xA4\x80"), QStringLiteral("€工€") },
        { QByteArray("\xB9\xA4\x80\xB3\xCC"), QStringLiteral("工€程") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fromGbk(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(toGbk(c.text), c.bytes) << c.bytes.toHex().constData();
    }
    // 0x80 as the second byte of a two-byte character stays part of that character.
    EXPECT_EQ(fromGbk(QByteArray("\x81\x80")).size(), 1);
    EXPECT_NE(fromGbk(QByteArray("\x81\x80")), QStringLiteral("€"));
}
