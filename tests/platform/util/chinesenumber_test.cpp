/*
 * Checks that NumberToChinese spells decimal texts as Chinese numerals and throws jss::Error for
 * texts that are not numbers.
 */
#include "platform/base/Error.h"
#include "platform/util/ChineseNumber.h"

#include <gtest/gtest.h>

using jss::NumberToChinese;

TEST(ChineseNumber, ReadsNumbersAsChineseNumerals)
{
    // The table expects fractions rounded to two places with trailing zeros dropped, so 12.345
    // gives 十二点三五, 0.999 gives 一 and 2.10 gives 二点一, while zero and anything that rounds to zero,
    // such as 0.004, give an empty text.
    const struct
    {
        const char *number;
        const char *chinese;
    } cases[] = {
        { "1", "一" },
        { "10", "十" },
        { "11", "十一" },
        { "15", "十五" },
        { "20", "二十" },
        { "21", "二十一" },
        { "100", "一百" },
        { "101", "一百零一" },
        { "110", "一百一十" },
        { "1001", "一千零一" },
        { "10010", "一万零一十" },
        { "100100", "十万零一百" },
        { "1000000", "一百万" },
        { "0", "" },
        { "0.5", "点五" },
        { "2.5", "二点五" },
        { "3.05", "三点零五" },
        { "-10", "负一十" },
        { "-3", "负三" },
        { "11000", "一万一千" },
        { "100001", "十万零一" },
        { "120000000", "一亿二千万" },
        { "100000000", "一亿" },
        { "100001000", "一亿零一千" },
        { "100100000", "一亿零一十万" },
        { "987654321", "九亿八千七百六十五万四千三百二十一" },
        { "1000000000", "十亿" },
        { "1000000000000", "一万亿" },
        { "12.345", "十二点三五" },
        { "0.004", "" },
        { "-0.001", "" },
        { "0.999", "一" },
        { " 7 ", "七" },
        { "+7", "七" },
        { "1e3", "一千" },
        { "2.10", "二点一" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberToChinese(QString::fromUtf8(c.number)), QString::fromUtf8(c.chinese)) << c.number;
}

TEST(ChineseNumber, RaisesForTextsThatAreNotNumbers)
{
    // Empty, sign-only, point-only, exponent-only, infinite, overflowing and Chinese-numeral
    // inputs must all throw rather than read as zero.
    for (const char *bad : { "", "abc", "1,5", "-", ".", "1e", "inf", "nan", "1e999", "一" })
        EXPECT_THROW(NumberToChinese(QString::fromUtf8(bad)), jss::Error) << bad;
}
