/*
 * Checks colours stored as 32-bit numbers with red in the low byte. colorFromText reads table
 * names and decimal or hex numbers, colorToText writes a table name or "$" with eight hex digits,
 * and toRgb gives 0xRRGGBB or nothing. The second test reads back every text it writes, so the two
 * directions must agree.
 */
#include "platform/color/VclColor.h"

#include <gtest/gtest.h>

using jss::VclColor;

namespace {
const VclColor kRed(0x0000FF);
const VclColor kBlue(0xFF0000);
// System colours carry 0xFF in the top byte and the index in the low one: system(5) is 0xFF000005,
// which as a signed 32-bit number is the -16777211 read below.
const VclColor kWindow = VclColor::system(5);
} // namespace

TEST(VclColor, ReadsNamesAndNumbersInEveryForm)
{
    // Case and surrounding blanks don't matter in names; a near-miss name, a doubled sign,
    // full-width digits, a blank after "$" and values past 32 bits are refused.
    const struct
    {
        const char *text;
        std::optional<VclColor> color;
    } cases[] = {
        { "CLRED", kRed },
        { "  clBlue ", kBlue },
        { "clMoneyGreen", VclColor(0xC0DCC0) },
        { "cl3DLight", VclColor::system(22) },
        { "$000000FF", kRed },
        { "$ff", kRed },
        { "255", kRed },
        { "0xFF0000", kBlue },
        { "-16777211", kWindow },
        { "$FF000005", kWindow },
        { "-$10", VclColor(-16) },
        { "", std::nullopt },
        { "红色", std::nullopt },
        { "$", std::nullopt },
        { "$1FFFFFFFF", std::nullopt },
        { "2147483648", std::nullopt },
        { "12abc", std::nullopt },
        { "clRedd", std::nullopt },
        { "+-1", std::nullopt },
        { "１２", std::nullopt },
        { "$ 1", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jss::colorFromText(QString::fromUtf8(c.text)), c.color) << c.text;
}

TEST(VclColor, WritesTheTableNameOrEightHexDigitsAndReadsItBack)
{
    const struct
    {
        VclColor color;
        const char *text;
    } cases[] = {
        { VclColor(0xF0FBFF), "clCream" },
        { VclColor(0x00FFD9B3), "$00FFD9B3" },
        { kWindow, "clWindow" },
        { VclColor::system(15), "clBtnFace" },
        { VclColor(VclColor::None), "clNone" },
        { VclColor(VclColor::Default), "clDefault" },
        { VclColor::system(25), "$FF000019" },
        { VclColor(0), "clBlack" },
        { VclColor::fromRgb(1, 2, 3), "$00030201" },
        { VclColor(-16), "$FFFFFFF0" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(jss::colorToText(c.color), QLatin1String(c.text));
        EXPECT_EQ(jss::colorFromText(QString::fromLatin1(c.text)), c.color) << c.text;
    }
}

TEST(VclColor, PaintsExplicitAndSystemColours)
{
    // toRgb swaps the outer bytes: 0x0000FF becomes 0xFF0000, and 0x00FFD9B3 becomes 0xB3D9FF.
    EXPECT_EQ(kRed.toRgb(), 0xFF0000u);
    EXPECT_EQ(VclColor(0x00FFD9B3).toRgb(), 0xB3D9FFu);
    EXPECT_EQ(VclColor(0x02102030).toRgb(), 0x302010u); // nearest palette entry: the colour itself
    EXPECT_EQ(kWindow.toRgb(), 0xFFFFFFu);
    EXPECT_EQ(VclColor::system(15).toRgb(), 0xF0F0F0u);
    EXPECT_EQ(VclColor(VclColor::None).toRgb(), std::nullopt);
    EXPECT_EQ(VclColor(VclColor::Default).toRgb(), std::nullopt);
    EXPECT_EQ(VclColor::system(99).toRgb(), std::nullopt);
}
