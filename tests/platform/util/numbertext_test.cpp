/*
 * Checks the number-to-text routines. FloatToText writes up to 15 significant digits, RoundFloat
 * rounds to a number of places, and FormatNumber shows a fixed count of places. FormatPlainNumber
 * is compared with FormatNumber on fixed tables and on many random texts.
 */
#include "platform/util/NumberText.h"

#include "platform/util/Conversions.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace jss;

TEST(NumberText, FloatToTextWritesFifteenDigitsFixedOrExponent)
{
    // Trailing zeros are dropped. Below 1E-4 and from 1E15 upward the text switches to E notation,
    // so 0.0001 stays fixed while 0.00001 is 1E-5, and 9999999999999999 rounds to 1E16. Negative
    // zero prints as 0, and infinity and NaN print as INF and NAN.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        { 0, "0" },
        { -0.0, "0" },
        { 1, "1" },
        { -2.5, "-2.5" },
        { 0.1, "0.1" },
        { 0.1 + 0.2, "0.3" },
        { 1.0 / 3, "0.333333333333333" },
        { 2.0 / 3, "0.666666666666667" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-5" },
        { -0.000015, "-1.5E-5" },
        { 123456789012345.0, "123456789012345" },
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1E15" },
        { 1.5e15, "1.5E15" },
        { 9999999999999999.0, "1E16" },
        { 2.675, "2.675" },
        { 1.005, "1.005" },
        { 1e300, "1E300" },
        { 5e-324, "4.94065645841247E-324" },
        { 0.000099999999999999999, "0.0001" },
        { 1234.5678, "1234.5678" },
        { 0.00012345678901234567, "0.000123456789012346" },
        { -999999999999999.0, "-999999999999999" },
        { -1.5e-300, "-1.5E-300" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { std::numeric_limits<double>::quiet_NaN(), "NAN" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), QLatin1String(c.text)) << c.text;
}

TEST(NumberText, RoundFloatDecidesTiesOnTheFifteenDigitText)
{
    // 2.675 written to 15 digits is exactly 2.675, so the tie goes away from zero to 2.68 even
    // though the stored double lies below it. Negative decimals act like zero (2.5 gives 3), and
    // values the rounding cannot change, such as 1e20 or the largest double, come back unchanged.
    const struct
    {
        int decimals;
        double value;
        double rounded;
    } cases[] = {
        { 2, 2.675, 2.68 },
        { 2, 1.005, 1.01 },
        { 2, -2.675, -2.68 },
        { 0, 2.5, 3 },
        { 0, -2.5, -3 },
        { 0, 0.4, 0 },
        { 0, 0.5, 1 },
        { 3, 1.0 / 3, 0.333 },
        { 2, 0.0049, 0 },
        { 2, 0.005, 0.01 },
        { 1, 9.96, 10 },
        { 2, 1e20, 1e20 },
        { 2, 1e-20, 0 },
        { -1, 2.5, 3 },
        { 10, 0.1 + 0.2, 0.3 },
        { 3, 12345.6785, 12345.679 },
        { 2, std::numeric_limits<double>::max(), std::numeric_limits<double>::max() },
        { 0, -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max() },
        { 2, 5e-324, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundFloat(c.decimals, c.value), c.rounded) << c.decimals << " " << c.value;
}

TEST(NumberText, FormatNumberShowsExactlyTheDecimals)
{
    // With showZero false, only an exact zero gives empty text; 0.0001 still shows 0.00, and
    // -0.001 shows 0.00 without a sign. Unlike RoundFloat, 2.675 and 1.005 round down here because
    // their stored values lie below the tie. Exact ties such as 0.125 go away from zero. Values
    // below 1E18 stay fixed, while 1E18 and above use E notation.
    const struct
    {
        int decimals;
        bool showZero;
        double value;
        const char *text;
    } cases[] = {
        { 2, false, 0, "" },
        { 2, true, 0, "0.00" },
        { 0, true, 0, "0" },
        { 2, false, 0.0001, "0.00" },
        { 0, true, 2.5, "3" },
        { 3, true, -1.5, "-1.500" },
        { 2, true, 0.125, "0.13" },
        { 2, true, 1.005, "1.00" },
        { 2, true, 2.675, "2.67" },
        { 2, true, -0.001, "0.00" },
        { -3, true, 7.5, "8" },
        { 2, true, 0.5, "0.50" },
        { 2, true, 1234567.891, "1234567.89" },
        { 1, true, 99.96, "100.0" },
        { 4, true, 1e-5, "0.0000" },
        { 2, false, 123456789012345678.0, "123456789012345680.00" },
        { 2, true, 1e19, "1E19" },
        { 20, true, 0.1, "0.10000000000000000600" },
        // Ties and near-ties, either sign: decided on the value's 18-digit expansion.
        { 2, true, -2.675, "-2.67" },
        { 1, true, 0.25, "0.3" },
        { 1, true, -0.25, "-0.3" },
        { 0, true, -0.5, "-1" },
        { 2, true, 100.125, "100.13" },
        { 2, true, 9.995, "9.99" },
        { 2, true, -9.995, "-9.99" },
        { 2, true, 1.015, "1.01" },
        { 3, true, 1.0005, "1.000" },
        { 3, true, 0.0005, "0.001" },
        { 4, true, 2.00005, "2.0000" },
        { 2, true, 999999999999999872.0, "999999999999999872.00" },
        { 2, true, 1e18, "1E18" },
        // The widest texts: 64 places at most, whatever the setting.
        { 64, true, 1.5, "1.5000000000000000000000000000000000000000000000000000000000000000" },
        { 100, true, -0.5, "-0.5000000000000000000000000000000000000000000000000000000000000000" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumber(c.decimals, c.showZero, c.value), QLatin1String(c.text)) << c.text;
}

// The grids' short way for plain decimal texts gives what FormatNumber gives for their value,
// and declines every text it cannot build without rounding or reading the number.
TEST(NumberText, FormatPlainNumberAgreesWithFormatNumber)
{
    // Reference result: read the text with SafeStrToFloat, then format it with FormatNumber with
    // showZero false, so "0" is expected to come out empty.
    const auto longWay = [](const QString &text, int decimals) {
        return FormatNumber(decimals, false, SafeStrToFloat(text));
    };
    const struct
    {
        const char *text;
        int decimals;
    } taken[] = { { "0", 3 }, { "-0.000", 3 }, { "12.5", 3 }, { "-12.5", 1 }, { "2.675", 3 }, { "0.1", 14 },
        { "123456789012345", 0 }, { "99999.999", 3 }, { "1", 0 }, { "0.05", 2 } };
    for (const auto &c : taken) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        QString shown = QStringLiteral("untouched");
        ASSERT_TRUE(FormatPlainNumber(text, c.decimals, shown));
        EXPECT_EQ(shown, longWay(text, c.decimals));
    }
    const struct
    {
        const char *text;
        int decimals;
    } declined[] = { { "", 2 }, { "-", 2 }, { ".5", 2 }, { "1.", 2 }, { "007", 2 }, { "1e5", 2 },
        { "1.2345", 3 }, { "12345678901234.5", 2 }, { "0.1", 15 }, { "1-2", 2 }, { "abc", 2 }, { "12", -1 },
        { " 12", 2 } };
    for (const auto &c : declined) {
        SCOPED_TRACE(c.text);
        QString shown = QStringLiteral("untouched");
        EXPECT_FALSE(FormatPlainNumber(QString::fromLatin1(c.text), c.decimals, shown));
        EXPECT_EQ(shown, QStringLiteral("untouched"));
    }
    // Many plain texts of every shape the short way takes.
    std::mt19937 random(20261213);
    // The fixed seed repeats the same 20000 texts on every run. Each text has 1 to 9 integer
    // digits, 0 to 6 fraction digits, between 0 and 3 more decimals than fraction digits, and a
    // minus about a third of the time. Only texts that FormatPlainNumber accepts are compared.
    for (int k = 0; k < 20000; ++k) {
        const int intDigits = 1 + int(random() % 9);
        const int fracDigits = int(random() % 7);
        const int decimals = fracDigits + int(random() % 4);
        QString text = random() % 3 == 0 ? QStringLiteral("-") : QString();
        // The first digit is 1 to 9 when more digits follow, and 0 to 8 when it stands alone, so
        // no leading zero is produced.
        text += QString::number(random() % 9 + (intDigits > 1 ? 1 : 0));
        for (int d = 1; d < intDigits; ++d)
            text += QChar(u'0' + int(random() % 10));
        if (fracDigits > 0) {
            text += u'.';
            for (int d = 0; d < fracDigits; ++d)
                text += QChar(u'0' + int(random() % 10));
        }
        QString shown;
        if (FormatPlainNumber(text, decimals, shown)) {
            ASSERT_EQ(shown, longWay(text, decimals)) << text.toStdString() << " with " << decimals;
        }
    }
}
