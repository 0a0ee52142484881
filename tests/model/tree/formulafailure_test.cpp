// Why a formula does not calculate, as the estimator is told it: the evaluator's reason with
// the text it evaluated, found as the calculation finds it.
#include "model/tree/FormulaFailure.h"
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

TEST(FormulaFailure, EachFailureIsToldWithItsReason)
{
    ProjectFixture p;
    TDEItem *quota = addQuota(addBill(addDivision(addUnit(p.dx)), QStringLiteral("10")));
    addLine(quota, QStringLiteral("3.6×2"), QStringLiteral("L1"));
    const struct
    {
        const char *formula;
        const char *reason; // empty: it calculates
    } cases[] = {
        { "L1×2.5", "" },
        { "长3.6×宽2", "" },
        { "", "" }, // an empty line is 0 and sound
        { "3.6×(2.4+", "缺少" },
        { "3.6×(2.4+1))", "“3.6*(2.4+1))”的第 12 个字符处" },
        { "2.4+*3", "缺少数字" },
        { "10/(2-2)", "除数为 0" },
        { "L9×2", "找不到部位名称“L9”" },
        { "sqrt(-4)", "函数的参数超出范围" },
        { "10^9999", "结果太大" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        TGSItem *line = addLine(quota, QString::fromUtf8(c.formula));
        quota->Calculate(true);
        const QString reason = line->CalcErrorReason();
        EXPECT_EQ(line->IsCalcError(), *c.reason != 0);
        if (*c.reason == 0) {
            EXPECT_EQ(reason, QString());
        } else {
            EXPECT_TRUE(reason.startsWith(QStringLiteral("计算式无法计算："))) << reason.toStdString();
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        }
        // Explaining changes nothing.
        EXPECT_EQ(line->MC(), QString::fromUtf8(c.formula));
    }
}

TEST(FormulaFailure, AFormulaReachingItsOwnItemAndABillWithoutOneAreTold)
{
    ProjectFixture p;
    TFBItem *division = addDivision(addUnit(p.dx));
    TQDItem *bill = addBill(division, QString());
    TDEItem *quota = addQuota(bill);
    TGSItem *a = addLine(quota, QStringLiteral("B+1"), QStringLiteral("A"));
    addLine(quota, QStringLiteral("A×2"), QStringLiteral("B"));
    p.dx->CalculateAll();
    ASSERT_TRUE(a->IsCalcError());
    EXPECT_TRUE(a->CalcErrorReason().contains(QStringLiteral("引用了它自己")))
        << a->CalcErrorReason().toStdString();
    ASSERT_TRUE(bill->IsCalcError());
    EXPECT_TRUE(bill->CalcErrorReason().contains(QStringLiteral("没有计算式")))
        << bill->CalcErrorReason().toStdString();
    // The same formula typed into another item is told as it would be there.
    EXPECT_EQ(FormulaFailureReason(p.dx, bill, QStringLiteral("5*2")), QString());
}

} // namespace
