/*
 * Checks the lenient readers in Conversions. The number readers return zero instead of failing,
 * the integer and text tests classify digit strings, TextToBool and TextToDate accept their
 * formats, and SplitPrefixNumber cuts a code at its first digit. Of these, only TextToDate throws
 * on bad input.
 */
#include "platform/base/Error.h"
#include "platform/util/Conversions.h"
#include "platform/util/PrefixNumber.h"

#include <gtest/gtest.h>

using namespace jss;

TEST(Conversions, NumericReadingsGiveZeroForWhatTheyCannotRead)
{
    // Only plain decimal notation is read: a leading minus or point is fine, but spaces,
    // exponents, commas, repeated signs or points, and full-width digits all give zero.
    // StrToFloatRound rounds 2.675 and 1.005 up to 2.68 and 1.01, even though their stored doubles
    // lie just below the tie.
    const struct
    {
        const char *text;
        double value;
        double rounded2;
    } cases[] = {
        { "2.675", 2.675, 2.68 },
        { "1.005", 1.005, 1.01 },
        { "-1.5", -1.5, -1.5 },
        { ".5", 0.5, 0.5 },
        { "5.", 5, 5 },
        { "007", 7, 7 },
        { "", 0, 0 },
        { "abc", 0, 0 },
        { "1,5", 0, 0 },
        { "-", 0, 0 },
        { ".", 0, 0 },
        { "1-2", 0, 0 },
        { "--1", 0, 0 },
        { "1.2.3", 0, 0 },
        { " 1", 0, 0 },
        { "1e5", 0, 0 },
        { "１２", 0, 0 },
        { "0.001", 0.001, 0 },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SafeStrToFloat(text), c.value) << c.text;
        EXPECT_EQ(StrToFloatRound(text, 2), c.rounded2) << c.text;
    }
    // With zero decimals the result is a whole number, and the tie 2.5 goes up to 3.
    EXPECT_EQ(StrToFloatRound(u"0.4"_qs, 0), 0);
    EXPECT_EQ(StrToFloatRound(u"2.5"_qs, 0), 3);
    EXPECT_EQ(StrToFloatRound(u"1.23456"_qs, 3), 1.235);
}

TEST(Conversions, IntegersAndTextTests)
{
    // numeric accepts any mix of ASCII digits, '.' and '-', empty text included, but not letters,
    // '+' or non-ASCII digits; digits accepts only ASCII 0-9 and is also true for empty text.
    // SafeStrToInt reads only digit-only texts that fit in an int: 2147483647 reads, 2147483648
    // gives 0.
    const struct
    {
        const char *text;
        int value;
        bool numeric;
        bool digits;
    } cases[] = {
        { "12", 12, true, true },
        { "", 0, true, true },
        { "1.0", 0, true, false },
        { "-5", 0, true, false },
        { "0042", 42, true, true },
        { "2147483647", 2147483647, true, true },
        { "2147483648", 0, true, true },
        { "99999999999999999999", 0, true, true },
        { "1-2", 0, true, false },
        { "12a", 0, false, false },
        { "٣", 0, false, false },
        { "+1", 0, false, false },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SafeStrToInt(text), c.value) << c.text;
        EXPECT_EQ(IsNumericText(text), c.numeric) << c.text;
        EXPECT_EQ(IsDigitsText(text), c.digits) << c.text;
    }
}

TEST(Conversions, TextToBoolAcceptsMinusOneAndTrueOnly)
{
    // Only "true" in any letter case and exactly "-1" count as true; "1", padded texts and other
    // words are false.
    for (const char *t : { "TRUE", "true", "True", "-1" })
        EXPECT_TRUE(TextToBool(QLatin1String(t))) << t;
    for (const char *t : { "1", "False", "", "0", "yes", " -1", "True " })
        EXPECT_FALSE(TextToBool(QLatin1String(t))) << t;
}

TEST(Conversions, TextToDateReadsYearMonthDay)
{
    // Dates accept '-' or '/' separators and unpadded month and day, optionally followed by a time
    // after a space or 'T', with optional seconds and fractions of a second.
    const struct
    {
        const char *text;
        QDateTime when;
    } cases[] = {
        { "2016-3-24", QDateTime(QDate(2016, 3, 24), QTime(0, 0)) },
        { "2016/03/24", QDateTime(QDate(2016, 3, 24), QTime(0, 0)) },
        { "2000-02-29", QDateTime(QDate(2000, 2, 29), QTime(0, 0)) },
        { "2016-3-24 8:05", QDateTime(QDate(2016, 3, 24), QTime(8, 5)) },
        { "2016-03-24 18:30:15", QDateTime(QDate(2016, 3, 24), QTime(18, 30, 15)) },
        { "2016-03-24T18:30:15.5", QDateTime(QDate(2016, 3, 24), QTime(18, 30, 15, 500)) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToDate(QLatin1String(c.text)), c.when) << c.text;
    // Impossible days, other field orders, a missing day, trailing text, month 13, hour 25 and
    // full-width digits all throw.
    for (const char *bad : { "2016-2-30", "24.03.2016", "2016-3", "abc", "2016-3-24x", "2016-13-1",
             "2016-3-24 25:00", "２０１６-3-24" }) {
        EXPECT_THROW(TextToDate(QString::fromUtf8(bad)), Error) << bad;
    }
    // An empty text gives the current time, so the result must fall between two readings of the
    // clock.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = TextToDate({});
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST(Conversions, SplitPrefixNumberCutsAtTheFirstDigit)
{
    const struct
    {
        // The prefix is everything before the first digit, so "Z-9" keeps the dash in the prefix
        // and "0101" has an empty prefix.
        const char *text;
        const char *prefix;
        const char *number;
    } cases[] = {
        { "A12B", "A", "12B" },
        { "0101", "", "0101" },
        { "ABC", "ABC", "" },
        { "", "", "" },
        { "砖墙3-1", "砖墙", "3-1" },
        { "Z-9", "Z-", "9" },
    };
    for (const auto &c : cases) {
        // Both outputs start as "old" to show they are always overwritten, even with empty texts.
        QString prefix = QStringLiteral("old");
        QString number = QStringLiteral("old");
        SplitPrefixNumber(QString::fromUtf8(c.text), prefix, number);
        EXPECT_EQ(prefix, QString::fromUtf8(c.prefix)) << c.text;
        EXPECT_EQ(number, QString::fromUtf8(c.number)) << c.text;
    }
}
