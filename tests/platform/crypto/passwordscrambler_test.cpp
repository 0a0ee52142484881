#include "platform/crypto/PasswordScrambler.h"

#include <gtest/gtest.h>

using namespace jss::crypto;

TEST(PasswordScrambler, StoredForms)
{
    struct Case
    {
        const char16_t *password;
        const char16_t *stored;
    };
    const Case cases[] = {
        { u"", u"" }, { u"a", u"0o0W" }, // every one-character password shares this form
        { u"z", u"0o0W" }, { u"abc", u"0sHb" }, // T = 03 64 65
        { u"abd", u"0sHb" }, // the last character is never used
        { u"abz", u"0sHb" }, { u"abcd", u"0sHbPY0W" }, // four characters: eight
        { u"abcdef", u"0sHbPcTe" }, // six characters: eight as well
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScramblePassword(QString::fromUtf16(c.password)), QString::fromUtf16(c.stored))
            << QString::fromUtf16(c.password).toStdString();
}

TEST(PasswordScrambler, RunsOnGbkBytesAndWrapsAt256)
{
    // "中" is D6 D0 in GBK: T = 03 D9 D3.
    EXPECT_EQ(ScramblePassword(QStringLiteral("中x")), QStringLiteral("0zdJ"));
    // "⺁" is FE 50: the byte 254 wraps to 1, T = 03 01 53.
    EXPECT_EQ(ScramblePassword(QStringLiteral("⺁x")), QStringLiteral("0m5J"));
}

TEST(PasswordScrambler, EncodeWithTableGroupsBitsAndFillsWithBlanks)
{
    const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // With the Base64 alphabet, input filled with blanks equals Base64 of the filled input.
    for (const QByteArray &in : { QByteArray(), QByteArray("M"), QByteArray("Ma"), QByteArray("Man"),
             QByteArray("hello world"), QByteArray::fromHex("fffefd00") }) {
        QByteArray filled = in;
        filled.append(QByteArray((3 - in.size() % 3) % 3, ' '));
        EXPECT_EQ(EncodeWithTable(in, alphabet), QString::fromLatin1(filled.toBase64())) << in.toHex().data();
    }
}
