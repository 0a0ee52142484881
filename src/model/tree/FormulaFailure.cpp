/*
 * Explains why a formula fails by evaluating it again for the item and then reading the parser's
 * state. Causes are checked in a fixed order: an unknown name, a parse error code, a math error,
 * then a result beyond the double range. Whatever failure is left is reported as the formula
 * reaching itself through names. syntaxReason turns a parse error code into text placed at the
 * parser's scan position.
 */
#include "model/tree/FormulaFailure.h"

#include "model/formula/TMathParser.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <cmath>
#include <limits>

namespace jss {

namespace {

QString syntaxReason(const TMathParser &parser, const QString &evaluated)
{
    // The position text is built for every case, but stack overflow and division by 0 leave it
    // out.
    const QString at = QStringLiteral("“%1”的第 %2 个字符处").arg(evaluated).arg(parser.ScanPosition());
    switch (parser.ErrorCode()) {
    case TMathParser::StackOverflow:
        return QStringLiteral("括号或运算嵌套太深。");
    case TMathParser::OperandExpected:
        return at + QStringLiteral("缺少数字。");
    case TMathParser::OperatorExpected:
        return at + QStringLiteral("缺少运算符。");
    case TMathParser::OpenBracketExpected:
        return at + QStringLiteral("缺少左括号。");
    case TMathParser::CloseBracketExpected:
        return at + QStringLiteral("缺少右括号。");
    case TMathParser::DivisionByZero:
        return QStringLiteral("除数为 0。");
    default:
        return at + QStringLiteral("有无法识别的字符。");
    }
}

} // namespace

QString FormulaFailureReason(TDXGCItem *project, const xml::XmlNode *item, QStringView formula)
{
    if (!project)
        return {};
    const QString prefix = QStringLiteral("计算式无法计算：");
    const bool line = dynamic_cast<const TGSItem *>(item) != nullptr;
    // A line left without a formula is 0 and sound; a bill without one is not.
    if (!project->prepareFormula(formula))
        return line ? QString() : prefix + QStringLiteral("没有计算式。");
    TMathParser &parser = *project->Parser();
    // The text is taken after preparing and before evaluating, so the message shows what the
    // evaluator actually read.
    const QString evaluated = parser.ParseString;
    const Expected<double> value = project->evaluateFor(item);
    if (value)
        return {};
    if (!parser.UnknownName().isEmpty())
        return prefix + QStringLiteral("找不到部位名称“%1”。").arg(parser.UnknownName());
    if (parser.ErrorCode() != TMathParser::NoError)
        return prefix + syntaxReason(parser, evaluated);
    if (parser.MathError())
        return prefix + QStringLiteral("函数的参数超出范围，或结果太大（“%1”）。").arg(evaluated);
    // The negated comparison also counts a NaN result as too large.
    if (!(std::fabs(parser.ParseResult()) <= static_cast<long double>(std::numeric_limits<double>::max())))
        return prefix + QStringLiteral("结果太大（“%1”）。").arg(evaluated);
    return prefix + QStringLiteral("计算式经过部位名称引用了它自己。");
}

} // namespace jss
