/*
 * Checks that CalculateText evaluates arithmetic text to an Expected<double>. It runs a table of
 * texts with their expected value and success, checks that unmatched brackets fail as Invalid with
 * a fixed message, and checks that the folding passes rewrite text in place.
 */
#include "model/component/CalculateText.h"

#include <gtest/gtest.h>

using namespace jss;

namespace {

// One table row; failing rows carry value 0, the same fallback passed to valueOr below.
struct Case
{
    const char *text;
    double value;
    bool ok;
};

} // namespace

TEST(CalculateText, ComputesArithmeticAsText)
{
    // Rows cover precedence (2+3*4 is 14), left-to-right chaining (5-2-3 is 0, not 6) and unary
    // minus. They also cover failures from zero divisors, letters, doubled operators, blank text,
    // exponent notation and overflow.
    const Case cases[] = {
        { "2+3*4", 14, true },
        { "(2+3)*4", 20, true },
        { "((1+2)*(3+4))", 21, true },
        { "8/4*2", 4, true },
        { "5-2-3", 0, true },
        { "2*-3", -6, true },
        { "-2+3", 1, true },
        { "1--5", 6, true },
        { "3.6*2.4*0.24", 2.0736, true },
        { "7", 7, true },
        { "2-3-4", -5, true },
        { "2*(3+4)-1", 13, true },
        { "10/4", 2.5, true },
        { "-(2-5)", 3, true },
        // Blanks, tabs and line breaks are ignored.
        { "2 * 3", 6, true },
        { " ( 1 + 2 )\r\n* 3 ", 9, true },
        // A negated negative bracket follows the arithmetic.
        { "-(-5)", 5, true },
        { "-(-5)+1", 6, true },
        { "2*-(-3)", 6, true },
        { "3-(-5)", 8, true },
        { "(-(-5))", 5, true },
        // Intermediate results beyond the plain range of the general format still chain.
        { "0.00001*3", 0.00003, true },
        { "1000000000*1000000*10", 1e16, true },
        // Failures are reported beside the value 0.
        { "1/0", 0, false },
        { "(1/0)+2", 0, false },
        { "0/0", 0, false },
        { "2+1/0", 0, false },
        { "a2*3", 0, false },
        { "2**3", 0, false },
        { "", 0, false },
        { "   ", 0, false },
        { "1E5", 0, false },
        { "2+", 0, false },
        { "1e300*1e300", 0, false },
    };
    for (const Case &c : cases) {
        const Expected<double> r = CalculateText(QString::fromUtf8(c.text));
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        if (!r.ok()) {
            // Every failure in this table is Failed; Invalid belongs to bracket mismatches, tested
            // next.
            EXPECT_EQ(r.kind(), ErrorKind::Failed) << c.text;
        }
        // The tolerance grows with the value: 1e-9 up to magnitude 1, but 1e7 for the 1e16 row.
        EXPECT_NEAR(r.valueOr(0.0), c.value, 1e-9 * std::max(1.0, std::abs(c.value))) << c.text;
    }
}

TEST(CalculateText, UnmatchedBracketsFailWithTheirMessage)
{
    // Even (1/0 and a) give the bracket message rather than the division or letter failure.
    for (const char *text : { "(1+2", "1+2)", "()", "(1)+2)", ")(", "((1)", "(1/0", "a)" }) {
        const Expected<double> r = CalculateText(QString::fromUtf8(text));
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_EQ(r.kind(), ErrorKind::Invalid) << text;
        EXPECT_EQ(r.message(), QStringLiteral("括号不匹配！")) << text;
    }
}

TEST(CalculateText, PassesReportDivisionByZeroAndKeepTheText)
{
    QString t = QStringLiteral("6/3*2");
    // 2*3/0+1 folds 2*3 to 6, then stops at /0 and returns false with the text kept.
    EXPECT_TRUE(MulDivPass(t));
    EXPECT_EQ(t, QStringLiteral("4"));

    t = QStringLiteral("2*3/0+1");
    EXPECT_FALSE(MulDivPass(t));
    EXPECT_EQ(t, QStringLiteral("6/0+1"));

    t = QStringLiteral("a*2");
    EXPECT_TRUE(MulDivPass(t));
    EXPECT_EQ(t, QStringLiteral("a*2"));

    // With x in front only 1+2 folds, to 3; a lone minus is returned unchanged.
    EXPECT_EQ(AddSubPass(QStringLiteral("1+2-4")), QStringLiteral("-1"));
    EXPECT_EQ(AddSubPass(QStringLiteral("x+1+2")), QStringLiteral("x+3"));
    EXPECT_EQ(AddSubPass(QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ReverseText(QStringLiteral("1.5+长")), QStringLiteral("长+5.1"));
}
