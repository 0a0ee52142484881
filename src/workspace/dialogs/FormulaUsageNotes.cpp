/*
 * Builds the read-only help text of the formula dialog, one rule or example per line. The first
 * rule and its example show the configured calculation brackets and note marks. Empty settings
 * fall back to "{}" and "[]".
 */
#include "workspace/dialogs/TfrmGCLGS.h"

#include <QStringList>

namespace jss {

// Every example is written "例：<formula> = <value>", so the notes can be checked against the
// evaluator line by line.
QString FormulaUsageNotes(const QString &calcBrackets, const QString &noteBrackets)
{
    const QString calc = calcBrackets.isEmpty() ? QStringLiteral("{}") : calcBrackets;
    const QString note = noteBrackets.isEmpty() ? QStringLiteral("[]") : noteBrackets;
    // Only the first and last characters are used: "{}" gives "{" and "}", and a one-character
    // setting gives the same character to open and close. Any middle characters are dropped from
    // the example but still shown whole in the first rule.
    const QString calcOpen = calc.left(1);
    const QString calcClose = calc.right(1);
    const QString noteOpen = note.left(1);
    const QString noteClose = note.right(1);
    QStringList lines;
    // With the fallback pairs, the first example reads "{3.6+0.24}×2[外墙] = 7.68": the bracketed
    // sum 3.84 is doubled and the note is ignored.
    lines << QStringLiteral("使用说明：")
          << QStringLiteral("1、计算括号和注释符号按系统设置：现在计算括号是\"%1\"，注释符号是\"%2\"。")
                 .arg(calc, note)
          << QStringLiteral("   计算括号在计算时当作圆括号；注释符号之间的文字是说明，不参加计算，可以嵌套。")
          << QStringLiteral("   例：") + calcOpen + QStringLiteral("3.6+0.24") + calcClose
            + QStringLiteral("×2") + noteOpen + QStringLiteral("外墙") + noteClose + QStringLiteral(" = 7.68")
          << QStringLiteral("2、sin、cos、tan 的参数以度为单位；arcsin、arccos 的结果是弧度；")
          << QStringLiteral("   atan 的参数以度为单位，结果是弧度。")
          << QStringLiteral("   例：sin(30) = 0.5") << QStringLiteral("   例：arcsin(0.5) = 0.5236")
          << QStringLiteral("   例：atan(45) = 0.6658")
          << QStringLiteral("3、运算符：+ - * × / ÷ ^ ( )。^ 是乘方，从右向左计算，底数必须大于0；")
          << QStringLiteral("   负号只能紧跟数字、名称、函数或括号；没有正号。")
          << QStringLiteral("   例：2^3^2 = 512") << QStringLiteral("   例：2*-3 = -6")
          << QStringLiteral("   函数(不分大小写，参数写在圆括号里)：")
          << QStringLiteral("   (1) abs 绝对值          例：abs(-2.5) = 2.5")
          << QStringLiteral("   (2) sqr 平方            例：sqr(3) = 9")
          << QStringLiteral("   (3) sqrt 平方根         例：sqrt(16) = 4")
          << QStringLiteral("   (4) exp e的x次幂        例：exp(1) = 2.71828")
          << QStringLiteral("   (5) ln 自然对数         例：ln(100) = 4.60517")
          << QStringLiteral("   (6) log 以10为底的对数  例：log(100) = 2")
          << QStringLiteral("   (7) int 去掉小数        例：int(-2.7) = -2")
          << QStringLiteral("   (8) trunc 去掉小数      例：trunc(2.7) = 2")
          << QStringLiteral("   (9) frac 小数部分       例：frac(-2.75) = -0.75")
          << QStringLiteral("   (10) round 取整，逢五取偶  例：round(2.5) = 2")
          << QStringLiteral("   (11) fak 阶乘           例：fak(5) = 120")
          << QStringLiteral("   (12) cube 立方          例：cube(2) = 8")
          << QStringLiteral("   (13) arcsin(asin)、arccos(acos) 反正弦、反余弦  例：arccos(1) = 0")
          << QStringLiteral("   (14) avg 原值           例：avg(3) = 3")
          << QStringLiteral(
                 "   (15) 中文函数名：平方根、平方、正弦、余弦、反正弦、反余弦、绝对值、取整、反正切")
          << QStringLiteral("        例：平方根(16)+取整(3.6) = 7")
          << QStringLiteral("4、科学计数法：E后写可带正负号的指数(最多四位)。")
          << QStringLiteral("   例：2.2E-2*100 = 2.2")
          << QStringLiteral("5、名称(字母、数字、下划线和小数点)取同名部位第一个项目的工程量，如 L*2；")
          << QStringLiteral("   公式里的汉字是说明，计算时去掉；全角数字和符号按半角计算。")
          << QStringLiteral("   例：长3.6×宽２ = 7.2");
    // Lines are joined with '\n' and no trailing line break.
    return lines.join(QLatin1Char('\n'));
}

} // namespace jss
