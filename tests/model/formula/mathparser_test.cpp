/*
 * Tests TMathParser through a fixture that answers name lookups from a small table and records
 * each lookup and each OnParseError code. Each check sets ParseString, calls Parse, then reads
 * ParseResult, ParseFailed, MathError, ErrorCode and ScanPosition. Syntax errors raise one event,
 * set a code and stop the scan. Math errors raise no event, leave the code at NoError and let the
 * scan continue. The tests also cover degree-based functions, rounding to double, exact whole
 * powers, correctly rounded number conversion, stack and length limits, and a handler that
 * reassigns or re-parses.
 */
#include "model/formula/TMathParser.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <random>

namespace jss {
namespace {

// Long-double pi, used to build expected values the way the parser converts degrees.
constexpr long double PiL = 3.141592653589793238462643383279502884L;

// One evaluator with a small table of names and a record of every lookup and error event.
class MathParserTest : public ::testing::Test
{
protected:
    MathParserTest()
    {
        // The handler checks that found arrives false, so the parser resets it before each lookup.
        // A name missing from the table leaves found false, and the parser then reports
        // OperandExpected.
        parser.OnGetVar = [this](TMathParser *sender, const QString &name, long double &value, bool &found) {
            EXPECT_EQ(sender, &parser);
            EXPECT_FALSE(found);
            lookups << name;
            if (const auto it = names.constFind(name); it != names.cend()) {
                value = *it;
                found = true;
            }
        };
        // Only syntax errors reach here. The syntax test expects exactly one code per parse, and
        // the math-error test expects none.
        parser.OnParseError = [this](TMathParser *sender, int code) {
            EXPECT_EQ(sender, &parser);
            events.push_back(code);
        };
    }

    // The records are cleared first, so each check sees only the lookups and events of this parse.
    void parse(const QString &text)
    {
        lookups.clear();
        events.clear();
        parser.ParseString = text;
        parser.Parse();
    }

    TMathParser parser;
    // The names test the scanner with dots, braces, CJK letters and "_", and with names that start
    // like functions (SQRT2, sin1). "inf" yields infinity, which the parser flags as a math error.
    QHash<QString, long double> names {
        { QStringLiteral("x1"), 2 },
        { QStringLiteral("a.b"), 3 },
        { QStringLiteral("{L}"), 4 },
        { QStringLiteral("SQRT2"), 5 },
        { QStringLiteral("sin1"), 6 },
        { QStringLiteral("墙长"), 7 },
        { QStringLiteral("长_1.{a}"), 8 },
        { QStringLiteral("inf"), std::numeric_limits<long double>::infinity() },
    };
    QStringList lookups;
    std::vector<int> events;
};

struct ValueCase
{
    const char *text;
    long double expected;
};

// 2^3^2 = 512 shows that ^ groups to the right, and 2--3 = 5 shows a sign after an operator. sin
// (30) = 0.5 shows that arguments are degrees and that blanks may precede the bracket.
TEST_F(MathParserTest, EvaluatesWithPrecedenceAssociativityAndSigns)
{
    const ValueCase cases[] = {
        { "1+2*3", 7 },
        { "(1+2)*3", 9 },
        { "2^3^2", 512 },
        { "10/4/2", 1.25L },
        { "2-3-4", -5 },
        { "2^0.5", std::sqrt(2.0L) },
        { "2^-2", 0.25L },
        { "2*-3", -6 },
        { "2--3", 5 },
        { ".5+1", 1.5L },
        { "5.+1", 6 },
        { "2E3", 2000 },
        { "2e-3", 0.002L },
        { "1.5E+3", 1500 },
        { "1e-0003", 0.001L },
        { "  sin (30) ", 0.5L },
        { "3.6*2.4*0.24+(1.2+0.3)*2", 5.0736L },
        { "((((7))))", 7 },
        { "-(3-5)", 2 },
        { "0.1", 0.1L },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(parser.ParseFailed());
        EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
        // The tolerance is relative with a floor of 1: 5.0736 allows about 5e-15, while 0.002
        // still allows 1e-15.
        EXPECT_NEAR(
            double(parser.ParseResult()), double(c.expected), 1e-15 * std::max(1.0L, std::fabs(c.expected)));
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(MathParserTest, ComputesEveryFunctionCaseInsensitively)
{
    // ROUND(2.5) = 2 and ROUND(3.5) = 4 show rounding half to even. Int and TRUNC both cut toward
    // zero, and FRAC keeps the sign. FAK multiplies down while the factor stays positive: FAK(3.5)
    // = 3.5*2.5*1.5*0.5 = 6.5625, and FAK(-3) is the empty product 1. Log is base 10.
    const ValueCase cases[] = {
        { "ABS(-3)", 3 },
        { "abs(2)", 2 },
        { "ATAN(45)", std::atan(static_cast<long double>(static_cast<double>(45 * PiL / 180))) },
        { "COS(60)", 0.5L },
        { "EXP(1)", std::exp(1.0L) },
        { "LN(EXP(2))", 2 },
        { "Log(1000)", 3 },
        { "LOG(0.01)", -2 },
        { "ROUND(2.5)", 2 },
        { "ROUND(3.5)", 4 },
        { "ROUND(-2.5)", -2 },
        { "round(2.6)", 3 },
        { "SIN(30)", 0.5L },
        { "sin(-90)", -1 },
        { "SQRT(16)", 4 },
        { "Int(-2.7)", -2 },
        { "INT(2.7)", 2 },
        { "SQR(-3)", 9 },
        { "TAN(45)", 1 },
        { "TRUNC(-2.7)", -2 },
        { "FRAC(-2.75)", -0.75L },
        { "FAK(5)", 120 },
        { "FAK(-3)", 1 },
        { "FAK(0)", 1 },
        { "FAK(3.5)", 6.5625L },
        { "Cube(2)", 8 },
        { "CUBE(-3)", -27 },
        { "ArcSin(0.5)", PiL / 6 },
        { "ARCCOS(0)", PiL / 2 },
        { "ArcCos(-1)", PiL },
        { "AVG(7)", 7 },
        { "AVG(1+1)", 2 },
        { "SQRT(SQR(3)+SQR(4))", 5 },
        { "-SIN(30)", -0.5L },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(parser.ParseFailed());
        EXPECT_NEAR(
            double(parser.ParseResult()), double(c.expected), 1e-15 * std::max(1.0L, std::fabs(c.expected)));
    }
}

// The degree argument and some results are rounded to double on purpose; stored quantities
// depend on exactly these values.
TEST_F(MathParserTest, RoundsToDoubleWhereStoredResultsDependOnIt)
{
    parse(QStringLiteral("ATAN(45)"));
    // 45 degrees becomes about 0.7854 radians before the arctangent, giving atan(0.7854) ≈ 0.6658.
    EXPECT_NEAR(double(parser.ParseResult()), 0.66577375, 1e-8); // radians of atan(0.7854), not 45 degrees
    parse(QStringLiteral("SIN(180)"));
    // Pi is rounded to double before the sine, so SIN(180) gives a tiny nonzero value rather than
    // 0.
    EXPECT_EQ(parser.ParseResult(), std::sin(static_cast<long double>(static_cast<double>(PiL))));
    EXPECT_NE(parser.ParseResult(), 0);
    // 1E4000 overflows to infinity when rounded to double, and the arctangent of infinity is pi/2.
    parse(QStringLiteral("ATAN(1E4000)")); // radians beyond double: the arctangent of infinity
    EXPECT_EQ(parser.ParseResult(), PiL / 2);
    parse(QStringLiteral("AVG(1.7976931348623157E308)"));
    EXPECT_EQ(parser.ParseResult(), static_cast<long double>(1.7976931348623157E308));
    // AVG returns its argument rounded to double, while the literal 0.1 stays long double, and the
    // two differ.
    parse(QStringLiteral("AVG(0.1)"));
    EXPECT_EQ(parser.ParseResult(), static_cast<long double>(0.1));
    parse(QStringLiteral("0.1"));
    EXPECT_EQ(parser.ParseResult(), 0.1L);
    EXPECT_NE(parser.ParseResult(), static_cast<long double>(0.1));
}

// Through exp(e * ln b) 13^2 comes out as 168.99999999999997 and TRUNC turns it into 168;
// whole exponents are multiplied out instead.
TEST_F(MathParserTest, WholeExponentsGiveExactPowers)
{
    // Whole exponents are multiplied out, so 13^2 is exactly 169 and 0.1^3 equals 0.1L*0.1L*0.1L.
    // 2^64 is exact in long double.
    const ValueCase cases[] = {
        { "TRUNC(13^2)", 169 },
        { "13^2", 169 },
        { "Int(7^3)", 343 },
        { "10^-2", 0.01L },
        { "2^64", 18446744073709551616.0L },
        { "2^-64", 1.0L / 18446744073709551616.0L },
        { "1.5^2", 2.25L },
        { "3^0", 1 },
        { "0.1^3", 0.1L * 0.1L * 0.1L },
        { "TRUNC(1.1^2*100)", 121 },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(parser.ParseFailed());
        EXPECT_EQ(parser.ParseResult(), c.expected);
    }
    // Exponents that are not whole, or beyond 64, keep the exp-log route; bases of 0 or below
    // stay math errors.
    parse(QStringLiteral("2^0.5"));
    EXPECT_EQ(parser.ParseResult(), std::exp(0.5L * std::log(2.0L)));
    parse(QStringLiteral("2^65"));
    // 65 is past the whole-exponent limit, so it takes the exp-log route.
    EXPECT_EQ(parser.ParseResult(), std::exp(65 * std::log(2.0L)));
    // (-2)^2 is a math error even with a whole exponent, so the base check comes before the
    // multiplication route.
    for (const char *text : { "0^2", "(-2)^2", "(-2)^-1", "0^-1", "10^5000" }) {
        SCOPED_TRACE(text);
        parse(QString::fromUtf8(text));
        EXPECT_TRUE(parser.MathError());
    }
}

TEST_F(MathParserTest, ComputesInExtendedPrecision)
{
    // In double, 1+1E-18 would round back to 1 and the result would be 0. In long double the 1E-18
    // survives.
    parse(QStringLiteral("1+1E-18-1"));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_NEAR(double(parser.ParseResult()), 1e-18, 1e-19);
    // 1E4000 is beyond double range but inside long double, which reaches about 1.19E4932.
    parse(QStringLiteral("1E4000/1E3999"));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_NEAR(double(parser.ParseResult()), 10, 1e-12);
}

// The quick conversion (integer mantissa times an exact power of ten) must round exactly
// as the C library's correctly rounded conversion does.
TEST_F(MathParserTest, NumbersConvertCorrectlyRounded)
{
    // A fixed seed makes the 20000 generated numbers the same on every run.
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 20000; ++i) {
        // Between 1 and 22 digits, with an optional point and an optional exponent from -40 to 39.
        const int digits = 1 + int(random() % 22);
        QString text;
        for (int d = 0; d < digits; ++d)
            text += QChar(u'0' + int(random() % 10));
        if (random() % 2)
            text.insert(int(random() % (digits + 1)), u'.');
        if (random() % 3 == 0)
            text += QStringLiteral("E%1").arg(int(random() % 80) - 40);
        // A lone point, or a point followed by an exponent, is a syntax error (see "."), so such
        // texts are skipped.
        if (text == QStringLiteral(".") || text.startsWith(QStringLiteral(".E")))
            continue;
        SCOPED_TRACE(text.toStdString());
        parse(text);
        ASSERT_FALSE(parser.ParseFailed());
        // The result must equal strtold exactly, not just come close.
        EXPECT_EQ(parser.ParseResult(), std::strtold(text.toLatin1().constData(), nullptr));
    }
}

// position is the 1-based ScanPosition once the parse stops.
struct SyntaxCase
{
    const char *text;
    int code;
    qsizetype position;
};

TEST_F(MathParserTest, ReportsSyntaxErrorsWithCodeAndPosition)
{
    // Codes 3, 4, 5 and 7 behave as the cases other tests name OperandExpected, OperatorExpected,
    // OpenBracketExpected and DivisionByZero. Blanks are skipped before the error is placed, so "
    // " stops at 4. Division by zero is placed after the token that follows the divisor: 1/0+5
    // stops at 5, past the +.
    const SyntaxCase cases[] = {
        { "", 3, 1 },
        { "   ", 3, 4 },
        { "2+", 3, 3 },
        { "2+ ", 3, 4 },
        { "(2", 6, 3 },
        { "2)", 4, 2 },
        { "SIN 30", 5, 5 },
        { "SIN", 5, 4 },
        { "--3", 3, 2 },
        { "-+3", 3, 2 },
        { "+3", 3, 1 },
        { "1.2.3", 4, 4 },
        { ".", 3, 1 },
        { "2+.", 3, 3 },
        { "2E12345", 4, 7 },
        { "()", 3, 2 },
        { "2 3", 4, 3 },
        { "2(3)", 4, 2 },
        { "1\t2", 4, 2 },
        { "\t", 3, 1 },
        { "(1\t", 6, 3 },
        { "(1+2", 6, 5 },
        { "SIN(30", 6, 7 },
        { "SIN(30 2)", 6, 8 },
        { "2*x", 3, 4 }, // unknown name: position just after it
        { "2 abc", 4, 6 },
        { "(2 abc", 6, 7 },
        { "x1 x1", 4, 4 }, // a known name is a token of its own length
        { "2 SIN(1)", 4, 3 },
        { "-!", 3, 2 },
        { "2!", 4, 2 },
        { "(2!", 6, 3 },
        { "3%", 4, 2 },
        { "[1]", 3, 1 },
        { "SQRT(-1)+(2", 6, 12 }, // a math error does not stop the parse
        { "sqrt2+", 3, 6 },
        { "1/0", 7, 4 },
        { "1/0+5", 7, 5 },
        { "1/(2-2)", 7, 8 },
        { "1/-0", 7, 5 },
    };
    for (const SyntaxCase &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        EXPECT_TRUE(parser.ParseFailed());
        EXPECT_EQ(parser.ParseResult(), 0);
        EXPECT_EQ(parser.ErrorCode(), c.code);
        EXPECT_EQ(parser.ScanPosition(), c.position);
        EXPECT_EQ(events, std::vector<int> { c.code });
    }
}

TEST_F(MathParserTest, FlagsMathErrorsWithoutAnEvent)
{
    // -2^2 is a math error, so the sign binds to the 2 before ^ and the base is negative. An
    // incomplete exponent such as 1E or 1E+ is a math error, not a syntax error. Each entry that
    // holds "!" stops the parse without a code.
    const char *cases[] = {
        "-2^2",
        "(-2)^2",
        "0^2",
        "(-8)^(1/3)",
        "10^5000",
        "1E",
        "1E+",
        "2*1e-",
        "SQRT(-1)",
        "ArcCos(2)",
        "ArcSin(-1.5)",
        "LN(0)",
        "Log(-1)",
        "EXP(11357)",
        "ROUND(2E9)",
        "TRUNC(-1E10)",
        "FRAC(1E10)",
        "Int(1E19)",
        "SIN(1E19)",
        "COS(-1E19)",
        "TAN(1E19)",
        "SQR(1E2467)",
        "FAK(214748365)",
        "FAK(171)",
        "Cube(1E19)",
        "!",
        "!)",
        "1+!",
        "(!",
        "2^!",
        "SIN(!",
        "3*!+x",
        "9E9999",
        "AVG(1E400)",
        "1E4000*1E4000",
        "1E4932+1E4932",
        "-1E4932-1E4932",
        "1E4000/1E-4000",
        "SQR(1E2466)*10",
        "inf",
        "1/SQRT(-1)",
        "1/(0^2)",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        parse(QString::fromUtf8(text));
        EXPECT_TRUE(parser.ParseFailed());
        EXPECT_TRUE(parser.MathError());
        EXPECT_EQ(parser.ParseResult(), 0);
        EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(MathParserTest, DomainLimitsThemselvesAreInside)
{
    // Each entry is the last value inside a limit its neighbor in the math-error test crosses.
    // EXP(11356) passes where 11357 fails, ROUND(1E9) where 2E9 fails, and FAK(170) where 171
    // fails.
    const char *cases[]
        = { "EXP(11356)", "EXP(-11356)", "ROUND(1E9)", "TRUNC(-1E9)", "FRAC(1E9)", "Int(9E18)", "SIN(-9E18)",
              "COS(9E18)", "TAN(9E18)", "SQR(-1E2466)", "FAK(170)", "Cube(9E18)", "ArcSin(1)", "ArcCos(-1)",
              "FAK(-214748364)", "SQRT(0)", "2^-3.5", "1E-4000", "ATAN(1E4000)", "1E-4000/1E4000" };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        parse(QString::fromUtf8(text));
        EXPECT_FALSE(parser.ParseFailed());
        EXPECT_TRUE(std::isfinite(parser.ParseResult()));
    }
    parse(QStringLiteral("FAK(170)"));
    // 170! is about 7.2574E306.
    EXPECT_NEAR(double(parser.ParseResult()) / 7.257415615307994e306, 1.0, 1e-14);
    parse(QStringLiteral("FAK(214748364)")); // overflows after a few dozen factors, at once
    EXPECT_TRUE(parser.MathError());
}

TEST_F(MathParserTest, StopMarkEndsTheParseWithoutScanningFurther)
{
    // "!" stops the parse at once: only the first x1 is looked up and the scan ends at 4, just
    // past it, with no code.
    parse(QStringLiteral("x1+!+x1"));
    EXPECT_TRUE(parser.ParseFailed());
    EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
    EXPECT_EQ(lookups, QStringList { QStringLiteral("x1") });
    EXPECT_EQ(parser.ScanPosition(), 4);
}

TEST_F(MathParserTest, MathErrorsKeepScanningButSyntaxErrorsStop)
{
    // A math error lets the scan go on, so both names are still looked up.
    parse(QStringLiteral("SQRT(-1)+x1*a.b"));
    EXPECT_TRUE(parser.ParseFailed());
    EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
    EXPECT_EQ(lookups, (QStringList { QStringLiteral("x1"), QStringLiteral("a.b") }));

    // A syntax error stops the scan before a.b.
    parse(QStringLiteral("x1 2+a.b"));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::OperatorExpected);
    EXPECT_EQ(lookups, QStringList { QStringLiteral("x1") });

    // The division error stops the parse before x1 is reached.
    parse(QStringLiteral("1/0+x1"));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::DivisionByZero);
    EXPECT_TRUE(lookups.isEmpty());
}

TEST_F(MathParserTest, ResolvesNamesThroughTheHandlerAsWritten)
{
    // "SQRT2" has no bracket after it, so it is looked up as a name rather than run as a function.
    const ValueCase cases[] = {
        { "x1*a.b", 6 },
        { "{L}+1", 5 },
        { "SQRT2", 5 }, // not a function: the run goes on
        { "sin1", 6 },
        { "墙长*2", 14 },
        { "长_1.{a}", 8 },
        { "x1^2", 4 },
        { "SQRT(x1+{L}+a.b+墙长)", 4 },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(parser.ParseFailed());
        EXPECT_NEAR(double(parser.ParseResult()), double(c.expected), 1e-15);
    }

    parse(QStringLiteral("x1+a.b*x1"));
    EXPECT_EQ(lookups, (QStringList { QStringLiteral("x1"), QStringLiteral("a.b"), QStringLiteral("x1") }));
    // Lookups are case-sensitive: X1 is not in the table, so the parse stops with OperandExpected
    // at 3.
    parse(QStringLiteral("X1+a.b"));
    EXPECT_EQ(lookups, QStringList { QStringLiteral("X1") });
    EXPECT_EQ(parser.ErrorCode(), TMathParser::OperandExpected);
    EXPECT_EQ(parser.ScanPosition(), 3);

    // A function name is matched on the run of letters, digits and "_" alone.
    parse(QStringLiteral("sin{x}"));
    // The letters "sin" are taken as the function. The rest, {x}, is still offered to the handler,
    // and the missing bracket is reported at 7, past it.
    EXPECT_EQ(parser.ErrorCode(), TMathParser::OpenBracketExpected);
    EXPECT_EQ(parser.ScanPosition(), 7);
    EXPECT_EQ(lookups, QStringList { QStringLiteral("{x}") });
}

TEST_F(MathParserTest, NamesFailWithoutAHandler)
{
    // With no handler every name fails, but functions need no handler.
    TMathParser bare;
    bare.ParseString = QStringLiteral("2+x1");
    bare.Parse();
    EXPECT_TRUE(bare.ParseFailed());
    EXPECT_EQ(bare.ErrorCode(), TMathParser::OperandExpected);
    EXPECT_EQ(bare.ScanPosition(), 5);
    bare.ParseString = QStringLiteral("SIN(30)");
    bare.Parse();
    EXPECT_FALSE(bare.ParseFailed());
}

TEST_F(MathParserTest, NumbersAreCutAfterEightyCharacters)
{
    // 80 ones still form one number of about 1.1111E79.
    parse(QString(80, u'1'));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_NEAR(double(parser.ParseResult()) / 1.1111111111111111e79, 1.0, 1e-15);
    // The 81st digit starts a new number, so the parse stops with OperatorExpected at 81.
    parse(QString(81, u'1'));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::OperatorExpected);
    EXPECT_EQ(parser.ScanPosition(), 81);
    // The exponent letter as the 80th character leaves a number without exponent digits.
    parse(QString(79, u'1') + QStringLiteral("E+5"));
    EXPECT_TRUE(parser.MathError());
    EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
    EXPECT_NEAR(double(parser.ParseResult()), 0, 0);
}

TEST_F(MathParserTest, NestingUpToTheStackLimit)
{
    auto nested = [](int pairs) { return QString(pairs, u'(') + u'1' + QString(pairs, u')'); };
    // 252 nested bracket pairs pass and 253 overflow, raising StackOverflow as an event.
    parse(nested(252));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseResult(), 1);
    parse(nested(253));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::StackOverflow);
    EXPECT_EQ(events, std::vector<int> { TMathParser::StackOverflow });

    auto chain = [](int powers) { return QStringLiteral("1") + QStringLiteral("^1").repeated(powers); };
    // 126 chained powers pass and 127 overflow.
    parse(chain(126));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseResult(), 1);
    parse(chain(127));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::StackOverflow);
}

TEST_F(MathParserTest, LongAndStrangeTextsEndCleanly)
{
    constexpr int Mb = 1 << 20;
    // 524288 additions of 1 to 1 give 524289.
    parse(QStringLiteral("1+").repeated(Mb / 2) + u'1');
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseResult(), Mb / 2 + 1);

    // Without the final operand, the error lands at Mb+1, one past the end.
    parse(QStringLiteral("1+").repeated(Mb / 2));
    EXPECT_EQ(parser.ErrorCode(), TMathParser::OperandExpected);
    EXPECT_EQ(parser.ScanPosition(), Mb + 1); // far beyond a 16-bit position

    const QString texts[] = {
        QString(Mb, u'('),
        QString(Mb, u')'),
        QString(Mb, u'-'),
        QString(Mb, u'9'),
        QString(Mb, u'.'),
        QString(Mb, u'x'),
        QString(Mb, u'!'),
        QString(Mb, QChar(0x4E2D)),
        QString(Mb, QChar(0)),
        QStringLiteral("(-").repeated(Mb / 2),
        QStringLiteral("SIN(").repeated(Mb / 4),
        QStringLiteral("2^").repeated(Mb / 2) + u'2',
        QString(Mb, u' '),
        QString(1, QChar(0xD800)),
    };
    // For each text the parse must fail with a position from 1 to one past the end, and with at
    // most one lookup.
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(8).toStdString());
        parse(text);
        EXPECT_TRUE(parser.ParseFailed());
        EXPECT_GE(parser.ScanPosition(), 1);
        EXPECT_LE(parser.ScanPosition(), text.size() + 1);
        EXPECT_LE(lookups.size(), 1); // a 1 MB name is one name, looked up once
    }
    parse(QString(Mb, QChar(0x4E2D)));
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups.front().size(), Mb);
    EXPECT_EQ(parser.ScanPosition(), Mb + 1);
}

// Each Parse clears the failure, math-error and code state left by the parse before it.
TEST_F(MathParserTest, EachParseStartsAfresh)
{
    parse(QStringLiteral("1/0"));
    ASSERT_TRUE(parser.ParseFailed());
    parse(QStringLiteral("SQRT(-1)"));
    ASSERT_TRUE(parser.MathError());
    parse(QStringLiteral("2*x1"));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_FALSE(parser.MathError());
    EXPECT_EQ(parser.ErrorCode(), TMathParser::NoError);
    EXPECT_EQ(parser.ParseResult(), 4);
    EXPECT_EQ(parser.ScanPosition(), 5);
}

TEST_F(MathParserTest, HandlerMayReassignTheTextDuringAParse)
{
    // Reassigning the text mid-parse does not change the running parse: x+x*2 still reads as 3+3*2
    // = 9.
    parser.OnGetVar = [this](TMathParser *, const QString &, long double &value, bool &found) {
        parser.ParseString = QStringLiteral("something else entirely");
        value = 3;
        found = true;
    };
    parse(QStringLiteral("x+x*2"));
    EXPECT_FALSE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseResult(), 9);
}

TEST_F(MathParserTest, HandlerThatParsesOnTheSameInstanceIsRefused)
{
    std::vector<bool> innerFailed;
    // The nested Parse on the same instance is refused. It fails once for each of the two x, and
    // the refusal raises no event, since events stays empty.
    parser.OnGetVar = [&](TMathParser *sender, const QString &, long double &value, bool &found) {
        sender->ParseString = QStringLiteral("((((1+2");
        sender->Parse();
        innerFailed.push_back(sender->ParseFailed());
        value = 3;
        found = true;
    };
    parse(QStringLiteral("((x))*(x+1)^2"));
    EXPECT_FALSE(parser.ParseFailed());
    // Each x is 3, so ((3))*(3+1)^2 = 3*16 = 48.
    EXPECT_EQ(parser.ParseResult(), 48);
    EXPECT_EQ(innerFailed, (std::vector<bool> { true, true }));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace jss
