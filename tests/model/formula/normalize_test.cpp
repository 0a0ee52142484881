/*
 * Checks NormalizeFormula, which turns typed formula text into what TMathParser reads. It turns
 * full-width signs into ASCII and Chinese function names into their Latin names. It renames
 * whole-word Latin aliases, drops blanks and note-bracket text, and turns calculation brackets
 * into parentheses. Most tests run typed/expected pairs through expectAll with default brackets
 * unless a FormulaBrackets set is given. Two final tests check that the parser accepts the output,
 * and that writing into a reused string or the input itself matches a fresh result.
 */
#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"

#include <gtest/gtest.h>

#include <cmath>

using jss::FormulaBrackets;
using jss::NormalizeFormula;

namespace {

// One typed/expected pair, both UTF-8 literals converted with QString::fromUtf8 before comparing.
struct Case
{
    const char *typed;
    const char *normal;
};

// Every pair uses the same brackets; streaming c.typed labels a failing EXPECT_EQ with its input
// while the loop goes on to the next case.
void expectAll(std::initializer_list<Case> cases, const FormulaBrackets &brackets = {})
{
    for (const Case &c : cases)
        EXPECT_EQ(NormalizeFormula(QString::fromUtf8(c.typed), brackets), QString::fromUtf8(c.normal))
            << c.typed;
}

} // namespace

// Chinese names are matched back to back, so 正弦反正切平方平方根 gives sinatansqrsqrt, while a prefix with
// no entry of its own, such as 反正 or 平, is dropped with the other Chinese text.
TEST(NormalizeFormula, FullWidthSignsAndChineseFunctionNames)
{
    expectAll({
        { "（2＋3）×4", "(2+3)*4" },
        { "10÷4", "10/4" },
        { "5－1", "5-1" },
        { "平方根(16)", "sqrt(16)" },
        { "平方(3)", "sqr(3)" },
        { "反正弦(0.5)", "arcsin(0.5)" },
        { "反余弦(1)", "arccos(1)" },
        { "正弦(30)", "sin(30)" },
        { "余弦(60)", "cos(60)" },
        { "绝对值(-2)", "abs(-2)" },
        { "取整(2.7)", "trunc(2.7)" },
        { "反正切(1)", "atan(1)" },
        { "平方根（平方（3）＋平方（4））", "sqrt(sqr(3)+sqr(4))" },
        { "正弦反正切平方平方根", "sinatansqrsqrt" },
        { "反正(1)", "(1)" },
        { "平(2)", "(2)" },
    });
}

// In a正弦(1) the Chinese name is replaced first, so a followed by sin forms asin, which then
// becomes arcsin; removed text before a word, as in 长asin or [n]acos, leaves it a whole word.
TEST(NormalizeFormula, LatinFunctionWordsAreReplacedOnlyAsWholeWords)
{
    expectAll({
        { "ARCTAN(1)", "atan(1)" },
        { "arctan(1)", "atan(1)" },
        { "asin(0.5)", "arcsin(0.5)" },
        { "ASin(0.5)+acos(1)", "arcsin(0.5)+arccos(1)" },
        { "2*acos (1)", "2*arccos(1)" },
        { "basin", "basin" },
        { "asinx", "asinx" },
        { "x.acos", "x.acos" },
        { "a_asin", "a_asin" },
        { "asin1", "asin1" },
        { "长asin(1)", "arcsin(1)" },
        { "[n]acos(1)", "arccos(1)" },
        { "ArcSin(0.5)", "ArcSin(0.5)" },
        { "arcsin(0.5)", "arcsin(0.5)" },
        { "atan(1)", "atan(1)" },
        { "a正弦(1)", "arcsin(1)" },
    });
}

// Nested notes go with their outer note, a note left unclosed stays as typed, spaces, CR and LF
// are removed while a tab survives, and an emoji is dropped.
TEST(NormalizeFormula, BlanksNotesAndCalculationBrackets)
{
    expectAll({
        { "{2+3}*4[墙厚]", "(2+3)*4" },
        { "3.6[外墙[含门]]*2", "3.6*2" },
        { "1 2", "12" },
        { "1\r\n+ 2", "1+2" },
        { "长3.6*宽2.4", "3.6*2.4" },
        { "[note]", "" },
        { "", "" },
        { "{L}*2", "(L)*2" },
        { "2[a]+[b]3", "2+3" },
        { "2[unclosed+3", "2[unclosed+3" },
        { "1\t+2", "1\t+2" },
        { "２+3", "2+3" },
        { "😀1+1", "1+1" },
    });
}

// Full-width digits, letters and signs are what an input method in full-width mode types; they
// must reach the evaluator as their ASCII forms, never vanish with the Chinese text.
TEST(NormalizeFormula, EveryFullWidthAsciiFormBecomesItsAsciiCharacter)
{
    // A full-width space is removed like an ASCII one, and full-width braces and square brackets
    // act as the default brackets once converted.
    expectAll({
        { "１２+1", "12+1" }, { "2＊3", "2*3" }, { "８／４", "8/4" }, { "２＾３", "2^3" },
        { "３．６×２", "3.6*2" }, { "１　２", "12" }, { "ＳＩＮ（３０）", "SIN(30)" },
        { "ａｓｉｎ(1)", "arcsin(1)" }, { "１２［墙厚］＋１", "12+1" }, { "｛２＋３｝＊４", "(2+3)*4" },
        { "～！＠＃", "~!@#" },
        { "\xef\xbc\x80"
          "1\xef\xbd\x9f",
            "1" }, // U+FF00 and U+FF5F lie outside the range
    });
}

TEST(NormalizeFormula, StrayClosingNoteBracketStaysSoTheFormulaIsFlagged)
{
    // In [a]]1 the first ] closes the note and the second has nothing to close, so it stays and
    // the result cannot parse.
    expectAll({ { "2]+3", "2]+3" }, { "[a]]1", "]1" }, { "1+2]*3[x]", "1+2]*3" } });
}

TEST(NormalizeFormula, UnclosedOpeningNoteBracketStaysSoTheFormulaIsFlagged)
{
    // Pairs match innermost first: 2[a+[b]3 drops only [b] and keeps the outer [ with the text
    // after it, and 3.6*2[墙+5 loses 墙 only as Chinese text.
    expectAll({ { "3.6*2[墙+5", "3.6*2[+5" }, { "2[a+[b]3", "2[a+3" }, { "[a[b]", "[a" },
        { "1[x]+2[y", "1+2[y" }, { "[[a]", "[" }, { "2[a]]+[b", "2]+[b" } });
    const FormulaBrackets cn = FormulaBrackets::fromSettings(u"〔〕"_qs, u"【】"_qs);
    expectAll({ { "2【墙+3", "2【+3" }, { "2【墙】+3【", "2+3【" } }, cn);
    // One character set as both brackets opens and closes in turn.
    const FormulaBrackets same = FormulaBrackets::fromSettings(u"{}"_qs, u"#"_qs);
    // With # as both note brackets, the first # opens and the next closes, so in 2#x#+3#y the
    // third # is left open.
    expectAll({ { "2#x#+3", "2+3" }, { "2#x#+3#y", "2+3#y" } }, same);
}

TEST(NormalizeFormula, BracketsComeFromTheSettings)
{
    const FormulaBrackets cn = FormulaBrackets::fromSettings(u"〔〕"_qs, u"【】"_qs);
    // Once the settings give other brackets, { } and [ ] are ordinary characters, and a stray 【
    // close is kept as the default one is.
    expectAll({ { "〔2+3〕*4【墙厚】", "(2+3)*4" }, { "{2}[x]", "{2}[x]" }, { "2】+3", "2】+3" } }, cn);
    const FormulaBrackets letters = FormulaBrackets::fromSettings(u"ab"_qs, u"<>"_qs);
    // Letter brackets match in either case, so A and B act as a and b, and the a of asin turns
    // into a parenthesis before any alias is renamed.
    expectAll({ { "A2+3B*4<x>", "(2+3)*4" }, { "asin(1)", "(rcsin(1)" } }, letters);
    const FormulaBrackets empty = FormulaBrackets::fromSettings({}, {});
    EXPECT_EQ(empty.calcOpen, u'{');
    EXPECT_EQ(empty.calcClose, u'}');
    EXPECT_EQ(empty.noteOpen, u'[');
    EXPECT_EQ(empty.noteClose, u']');
    // The input is converted to ASCII first, so a full-width setting also matches the ASCII
    // brackets typed.
    const FormulaBrackets fullWidth = FormulaBrackets::fromSettings(u"｛｝"_qs, u"＜＞"_qs);
    expectAll({ { "｛２+3｝*4＜墙厚＞", "(2+3)*4" }, { "{2+3}*4<x>", "(2+3)*4" } }, fullWidth);
    const FormulaBrackets single = FormulaBrackets::fromSettings(u"|"_qs, u"#"_qs);
    // With one character for the calculation brackets, each | becomes an opening parenthesis,
    // unlike the alternating note bracket.
    expectAll({ { "|1+2|*3#x#", "(1+2(*3" } }, single);
}

// The trigonometry results show 正弦(30) read in degrees while 反正弦(1)*2 gives pi, and basin*2 fails
// since basin is no alias.
TEST(NormalizeFormula, TheEvaluatorReadsWhatItProduces)
{
    const struct
    {
        const char *typed;
        double value; // NaN: the evaluator flags the formula
    } cases[] = {
        { "（2＋3）×4[墙厚]", 20 },
        { "{12.5-0.24}*{6.6-0.24}", 77.9736 },
        { "平方根(16)+平方(3)", 13 },
        { "取整(2.7)+绝对值(-1)", 3 },
        { "正弦(30)", 0.5 },
        { "反正弦(1)*2", 3.14159265358979 },
        { "ASIN(1)*2", 3.14159265358979 },
        { "反余弦(1)", 0 },
        { "arctan(0)", 0 },
        { "长3.6*宽2.4", 8.64 },
        { "1 2÷4", 3 },
        { "１２+1", 13 },
        { "2＊3", 6 },
        { "2]+3", std::nan("") },
        { "3.6[外墙]]*2", std::nan("") },
        { "3.6*2[墙+5", std::nan("") },
        { "2[a+[b]3", std::nan("") },
        { "[墙厚", std::nan("") },
        { "basin*2", std::nan("") },
    };
    // One parser serves every case, so the loop relies on each Parse replacing the previous
    // string's result and failure.
    jss::TMathParser parser;
    for (const auto &c : cases) {
        parser.ParseString = NormalizeFormula(QString::fromUtf8(c.typed));
        parser.Parse();
        if (std::isnan(c.value)) {
            EXPECT_TRUE(parser.ParseFailed()) << c.typed;
        } else {
            EXPECT_FALSE(parser.ParseFailed()) << c.typed;
            EXPECT_NEAR(double(parser.ParseResult()), c.value, 1e-9) << c.typed;
        }
    }
}

// The calculation normalises into one string formula after formula, and a caller may hand in
// the string that holds the typed text itself: both give what a fresh result gives.
TEST(NormalizeFormula, WritingIntoAReusedStringOrTheTypedTextItself)
{
    const char *const typed[] = { "取整(25÷0.2)+1[根数]", "平方根（平方（3）＋平方（4））", "3.6*2[墙+5",
        "asin(0.5)+平方(2)", "长3.6×宽2.4", "1" };
    QString reused;
    for (const char *t : typed) {
        const QString text = QString::fromUtf8(t);
        const QString expected = NormalizeFormula(text);
        // Empty braces pass the default brackets to the overload that writes into its third
        // argument.
        NormalizeFormula(text, {}, reused);
        EXPECT_EQ(reused, expected) << t;
        QString self = text;
        // The spare capacity lets the in-place call write into a buffer that already holds its
        // input; the result must still match.
        self.reserve(256);
        NormalizeFormula(self, {}, self);
        EXPECT_EQ(self, expected) << t;
    }
}
