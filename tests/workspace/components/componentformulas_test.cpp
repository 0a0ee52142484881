// Formula generation of components: substitution, evaluation, typed values, generation into
// the library and lines added to the sheet's items.
#include "ComponentFixture.h"
#include "model/tree/TreeFixture.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "workspace/components/ComponentFormulas.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// Each parameter gets id 0, the given name and value, and the explanation "说明" followed by its
// name, in the order listed.
QList<GJParameter> params(std::initializer_list<std::pair<const char *, double>> list)
{
    QList<GJParameter> out;
    for (const auto &[name, value] : list)
        out.append({ 0, QString::fromUtf8(name), QStringLiteral("说明") + QString::fromUtf8(name), value });
    return out;
}

} // namespace

TEST(ComponentFormulas, SubstitutionIsOneLongestFirstPass)
{
    struct Case
    {
        const char *formula;
        QList<GJParameter> parameters;
        const char *expected;
    };
    const Case cases[] = {
        // A longer name is never broken by a shorter one it contains.
        { "L1*L", params({ { "L", 3 }, { "L1", 2 } }), "2*3" },
        // Function names survive a parameter whose name they contain.
        { "sin(s)*abs(s)", params({ { "s", 2 } }), "sin(2)*abs(2)" },
        { "SQRT(a)", params({ { "a", 9 } }), "sqrt(9)" },
        // Names are case-sensitive.
        { "H*h", params({ { "H", 4 } }), "4*h" },
        // pi in any case is the constant, yet a longer parameter starting with it wins.
        { "PI*D+pipe", params({ { "D", 2 }, { "pipe", 5 } }), "3.1416*2+5" },
        // Inserted text is never scanned again: a value's E or a name inside another value's
        // note stays as it is.
        { "a+b",
            { { 0, QStringLiteral("a"), QStringLiteral("b"), 1 }, { 0, QStringLiteral("b"), QString(), 2 } },
            "1+2" },
        { "x*y", params({ { "x", 0.00001 }, { "y", 2 } }), "1E-5*2" },
        // A parameter named like a function loses to the function.
        { "sin*2", params({ { "sin", 7 } }), "sin*2" },
    };
    // Every case uses default options, so no notes are added; the formula is printed when a case
    // fails.
    for (const Case &c : cases)
        EXPECT_EQ(SubstituteComponentParameters(QString::fromUtf8(c.formula), c.parameters, {}),
            QString::fromUtf8(c.expected))
            << c.formula;
}

TEST(ComponentFormulas, NotesCarryTheExplanationAndDoNotChangeTheValue)
{
    // With notes on, each value is preceded by its bracketed explanation: 长 = 2.5 with explanation
    // 长度 gives "[长度]2.5*2".
    ComponentGenerationOptions options;
    options.noteParameters = true;
    const QList<GJParameter> p = { { 0, QStringLiteral("长"), QStringLiteral("长度"), 2.5 } };
    const QString text = SubstituteComponentParameters(QStringLiteral("长*2"), p, options);
    EXPECT_EQ(text, QStringLiteral("[长度]2.5*2"));
    // Only the display form turns "*" into "×"; the stored text keeps "*".
    EXPECT_EQ(ComponentDisplayText(text), QStringLiteral("[长度]2.5×2"));
    // The bracketed note is skipped when evaluating, so the value is 2.5*2 = 5.
    EXPECT_DOUBLE_EQ(EvaluateComponentText(text, options.brackets), 5);
}

TEST(ComponentFormulas, EvaluationUsesTheEvaluatorForFunctions)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // A division by zero and a dangling "sqrt(" both evaluate to 0 instead of raising, while
    // "(1+2" raises the bracket error checked below.
    const Case cases[] = {
        { "2+3*4", 14 },
        { "(2+3)*4", 20 },
        { "sqrt(9)+1", 4 },
        { "abs(-2)*3", 6 },
        { "3.1416*2*2/4", 3.1416 },
        { "1/0", 0 },
        { "sqrt(", 0 },
    };
    // A tolerance is used because "3.1416*2*2/4" is worked out in floating point.
    for (const Case &c : cases)
        EXPECT_NEAR(EvaluateComponentText(QString::fromUtf8(c.text), {}), c.value, 1e-9) << c.text;
    EXPECT_EQ(test::errorOf([] { (void)EvaluateComponentText(QStringLiteral("(1+2"), {}); }),
        QStringLiteral("括号不匹配！"));
}

TEST(ComponentFormulas, TypedValuesMustBeArithmetic)
{
    struct Case
    {
        const char *typed;
        bool ok;
        double value;
    };
    // Accepted: a plain number, a product, surrounding spaces, zero and a negative. Refused:
    // letters, empty text, a division by zero, an open bracket and a number followed by a unit.
    const Case cases[] = {
        { "2.5", true, 2.5 },
        { "3*4", true, 12 },
        { " 2*1.5 ", true, 3 },
        { "0", true, 0 },
        { "-1.2", true, -1.2 },
        { "abc", false, 0 },
        { "", false, 0 },
        { "1/0", false, 0 },
        { "(1+2", false, 0 },
        { "2米", false, 0 },
    };
    for (const Case &c : cases) {
        const Expected<double> v = ParseParameterValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(v.ok(), c.ok) << c.typed;
        // The value is compared only when success was both expected and obtained.
        if (v.ok() && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.typed;
        }
        if (!v.ok()) {
            // Every refusal reports ErrorKind::Invalid.
            EXPECT_EQ(v.kind(), ErrorKind::Invalid);
        }
    }
}

using GenerationTest = test::ComponentLibraryTest;

TEST_F(GenerationTest, GeneratedTextsAndResultsAreStored)
{
    ComponentLibrary library(db);
    // Component 2 has L=10, L1=2, B=1.5 and H=2, so "B*H*(L+L1)" becomes 1.5×2×(10+2) = 36 and
    // "sqrt(B*B+H*H)" gives sqrt(6.25) = 2.5.
    ASSERT_TRUE(GenerateGJFormulas(library, 2, {}, false).ok());
    const QList<GJFormula> f = library.formulas(2);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].generated, QStringLiteral("1.5×2×(10+2)"));
    EXPECT_DOUBLE_EQ(f[0].result, 36);
    EXPECT_EQ(f[1].generated, QStringLiteral("sqrt(1.5×1.5+2×2)"));
    EXPECT_DOUBLE_EQ(f[1].result, 2.5);

    // A value cell reading "0" leaves the last generation in place.
    library.storeParameterValue(1, 20);
    // L is now 20 (parameter 1), yet with the last argument true the stored result stays 36; with
    // false it is regenerated to 1.5×2×(20+2) = 66.
    ASSERT_TRUE(GenerateGJFormulas(library, 2, {}, true).ok());
    EXPECT_DOUBLE_EQ(library.formulas(2)[0].result, 36);
    ASSERT_TRUE(GenerateGJFormulas(library, 2, {}, false).ok());
    EXPECT_DOUBLE_EQ(library.formulas(2)[0].result, 66);
}

TEST_F(GenerationTest, UnmatchedBracketsStopAfterTheRowsBefore)
{
    ComponentLibrary library(db);
    ASSERT_TRUE(library.storeFormulaText(2, QStringLiteral("GS"), QStringLiteral("(B+H")));
    // Generation stops on the second formula: the first keeps its 36 and the third, "(B+H)*L", is
    // never reached and keeps an empty generated text.
    const Status s = GenerateGJFormulas(library, 2, {}, false);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), QStringLiteral("括号不匹配！"));
    const QList<GJFormula> f = library.formulas(2);
    EXPECT_DOUBLE_EQ(f[0].result, 36);
    EXPECT_EQ(f[2].generated, QString());
}

TEST_F(GenerationTest, RenamedParameterIsSubstitutedUnderItsNewName)
{
    ComponentLibrary library(db);
    // Parameter 3 (B) is renamed W; writing its "Value" column as text is refused.
    ASSERT_TRUE(library.storeParameterText(3, QStringLiteral("CSMC"), QStringLiteral("W")));
    EXPECT_FALSE(library.storeParameterText(3, QStringLiteral("Value"), QStringLiteral("9")));
    ASSERT_TRUE(library.storeFormulaText(3, QStringLiteral("gs"), QStringLiteral("(W+B)*L")));
    ASSERT_TRUE(GenerateGJFormulas(library, 2, {}, false).ok());
    // W now carries the value 1.5 and no parameter is named B any more, so B stays literal:
    // "(1.5+B)×10".
    EXPECT_EQ(library.formulas(2)[2].generated, QStringLiteral("(1.5+B)×10"));
}

TEST(ComponentLines, AddedAfterTheFocusedItemAndEvaluated)
{
    test::ProjectFixture project;
    // A quota item under a bill, with lines "1" and "2" calculated, so the quota holds 1 + 2.
    TFBItem *fb = test::addDivision(test::addUnit(project.dx));
    TQDItem *qd = test::addBill(fb, QStringLiteral("1"));
    TDEItem *de = test::addQuota(qd);
    TGSItem *first = test::addLine(de, QStringLiteral("1"));
    test::addLine(de, QStringLiteral("2"))->Calculate();
    first->Calculate();
    GJFormula formula;
    formula.gsmc = QStringLiteral("土方");
    formula.generated = QStringLiteral("1.5×2×(10+2)");
    formula.result = 99; // stale: the line takes the parser's value

    // Given a line, the new line goes right after it, at index 1.
    const Expected<TGSItem *> afterLine = AddComponentLine(first, formula);
    ASSERT_TRUE(afterLine.ok());
    ASSERT_EQ(de->GetGSList()->childCount(), 3);
    EXPECT_EQ(de->GetGSList()->GetItem(1), *afterLine);
    EXPECT_EQ((*afterLine)->BH(), QStringLiteral("土方"));
    EXPECT_DOUBLE_EQ((*afterLine)->SL(), 36); // the stored result is replaced by the parser's

    // Given the quota itself, the line is appended at index 3, and the quota total becomes 1 + 36
    // + 2 + 36 = 75.
    const Expected<TGSItem *> atEnd = AddComponentLine(de, formula);
    ASSERT_TRUE(atEnd.ok());
    EXPECT_EQ(de->GetGSList()->GetItem(3), *atEnd);
    EXPECT_DOUBLE_EQ(de->SL(), 1 + 36 + 2 + 36);

    // A bill item is refused with the message checked next; a null item is refused too, and
    // neither adds a line.
    const Expected<TGSItem *> onBill = AddComponentLine(qd, formula);
    ASSERT_FALSE(onBill.ok());
    EXPECT_EQ(onBill.message(), QStringLiteral("请定位到定额或子目项,然后增加"));
    EXPECT_FALSE(AddComponentLine(nullptr, formula).ok());
    EXPECT_EQ(de->GetGSList()->childCount(), 4);
}
