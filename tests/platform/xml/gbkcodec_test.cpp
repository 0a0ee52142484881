/*
 * Checks that the table-driven GBK decoder and encoder give byte for byte what the text converter
 * gives. It first runs 3000 random byte strings that mix arbitrary bytes with bytes of an encoded
 * sample alphabet, then every seventh BMP code point from 0x20.
 */
#include "platform/xml/GbkCodec.h"

#include "platform/text/Gbk.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace jss;

// The tables must give exactly what the converter gives, on any bytes and any text.
TEST(GbkCodec, AgreesWithTheConverter)
{
    // A fixed seed makes each failing input repeatable; the hex dump attached to each assertion
    // names it.
    QRandomGenerator random(7);
    const QByteArray alphabet
        = text::toGbk(QStringLiteral("aZ09 &<>\"'中文工程量计算式×÷㎡²³€·—‘’“”…ぁア가Ω"));
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int n = random.bounded(24);
        for (int i = 0; i < n; ++i) {
            // One kind in four is a random byte, so invalid and truncated sequences occur; the
            // rest are bytes of encoded sample text, taken singly and so often cut mid-character.
            const int kind = random.bounded(4);
            if (kind == 0)
                bytes.append(static_cast<char>(random.bounded(256)));
            else
                bytes.append(alphabet[random.bounded(alphabet.size())]);
        }
        const QString viaTables = xml::decodeGbk(bytes);
        ASSERT_EQ(viaTables, text::fromGbk(bytes)) << bytes.toHex().data();
        // The prefix shows that appendGbk appends to what is already there.
        QByteArray encoded("prefix");
        xml::appendGbk(encoded, viaTables);
        ASSERT_EQ(encoded, "prefix" + text::toGbk(viaTables)) << bytes.toHex().data();
    }
    // Every BMP character encodes as the converter does.
    for (char32_t c = 0x20; c < 0x10000; c += 7) {
        // Surrogate code units are skipped, since a lone one is no character.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // The trailing x puts an ASCII byte after each character, so decoding must also resume
        // correctly after it.
        const QString s = QString::fromUcs4(&c, 1) + QStringLiteral("x");
        QByteArray out;
        xml::appendGbk(out, s);
        ASSERT_EQ(out, text::toGbk(s)) << unsigned(c);
        ASSERT_EQ(xml::decodeGbk(out), text::fromGbk(out)) << unsigned(c);
    }
}
