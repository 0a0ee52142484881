/*
 * Turns a component's stored formulas into values. SubstituteComponentParameters writes parameter
 * values into a formula text, EvaluateComponentText computes it, and ComponentDisplayText makes
 * the text that is shown. GenerateGJFormulas runs these steps for each formula and stores both
 * results through ComponentLibrary. Evaluation takes a textual arithmetic path when the normalised
 * text has no ASCII letters, and falls back to TMathParser otherwise. ParseParameterValue uses the
 * same two evaluators to accept or refuse a typed value, and AddComponentLine copies a generated
 * formula into a new calculation line of the sheet.
 */
#include "workspace/components/ComponentFormulas.h"

#include "model/component/CalculateText.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TGSItem.h"
#include "platform/base/Error.h"
#include "platform/util/NumberText.h"

#include <cmath>

namespace jss {

namespace {

const QString piText = QStringLiteral("3.1416");

// Only ASCII letters count, so a text of digits, operators and other characters takes the textual
// arithmetic path.
bool hasLetters(const QString &text)
{
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    return false;
}

} // namespace

const QStringList &componentFunctionNames()
{
    static const QStringList names = { QStringLiteral("arcsin"), QStringLiteral("arccos"),
        QStringLiteral("trunc"), QStringLiteral("sqrt"), QStringLiteral("asin"), QStringLiteral("atan"),
        QStringLiteral("acos"), QStringLiteral("sqr"), QStringLiteral("sin"), QStringLiteral("cos"),
        QStringLiteral("abs"), QStringLiteral("int"), QStringLiteral("tan"), QStringLiteral("exp"),
        QStringLiteral("log"), QStringLiteral("ln") };
    return names;
}

QString SubstituteComponentParameters(
    const QString &formula, const QList<GJParameter> &parameters, const ComponentGenerationOptions &options)
{
    QString out;
    // Values are usually longer than the names they replace, so twice the formula's length is
    // reserved up front.
    out.reserve(formula.size() * 2);
    const QStringView text(formula);
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView rest = text.sliced(i);
        qsizetype best = 0;
        QString replacement;
        for (const QString &name : componentFunctionNames()) {
            // A match is written back as the list's lower-case name, so "SIN" in the formula comes
            // out as "sin".
            if (name.size() > best && rest.startsWith(name, Qt::CaseInsensitive)) {
                best = name.size();
                replacement = name;
            }
        }
        // Pi applies only when no function name of two or more characters starts at this position.
        if (best < 2 && rest.startsWith(QLatin1String("pi"), Qt::CaseInsensitive)) {
            best = 2;
            replacement = piText;
        }
        for (const GJParameter &p : parameters) {
            // A parameter must be strictly longer to win, so one named like a function ties and
            // loses. With parameter s, "sin(s)" keeps sin and replaces only the s inside the
            // brackets.
            if (p.csmc.size() > best && rest.startsWith(p.csmc, Qt::CaseSensitive)) {
                best = p.csmc.size();
                replacement = FloatToText(p.value);
                if (options.noteParameters)
                    replacement = options.noteOpen + p.explain + options.noteClose + replacement;
            }
        }
        // With no match, the character is copied as it is and scanning moves on by one.
        if (best == 0) {
            out.append(text[i]);
            ++i;
        } else {
            out.append(replacement);
            i += best;
        }
    }
    return out;
}

double EvaluateComponentText(const QString &text, const FormulaBrackets &brackets)
{
    const QString normalized = NormalizeFormula(text, brackets);
    if (!hasLetters(normalized)) {
        // Unmatched brackets are the user's to mend, so they are said; any other failure of
        // the arithmetic leaves 0, as an evaluation does.
        const Expected<double> result = CalculateText(normalized);
        // Only an Invalid failure raises; every other failure falls to 0 through valueOr.
        if (!result && result.kind() == ErrorKind::Invalid)
            throw Error(result.message());
        return result.valueOr(0.0);
    }
    // Functions are beyond the textual arithmetic; the project's evaluator knows them.
    TMathParser parser;
    parser.ParseString = normalized;
    parser.Parse();
    if (parser.ParseFailed())
        return 0;
    const auto value = static_cast<double>(parser.ParseResult());
    // A non-finite result gives 0, the same as a failed parse.
    return std::isfinite(value) ? value : 0;
}

QString ComponentDisplayText(QString text)
{
    text.replace(u'*', u'×');
    text.replace(u'/', u'÷');
    return text.trimmed();
}

Expected<double> ParseParameterValue(const QString &typed)
{
    const QString text = typed.trimmed();
    // A plain number or arithmetic text is accepted here; the parser below serves only to name the
    // failure.
    if (const Expected<double> value = CalculateText(text))
        return *value;
    // An arithmetic expression whose value does not exist (1/0) is not a typing slip: it is
    // said as what it is.
    if (!hasLetters(text)) {
        TMathParser parser;
        parser.ParseString = text;
        parser.Parse();
        if (parser.ErrorCode() == TMathParser::DivisionByZero)
            return fail(
                ErrorKind::Invalid, QStringLiteral("参数值“%1”无法计算：除数为零，未保存。").arg(typed));
    }
    return fail(ErrorKind::Invalid, QStringLiteral("参数值“%1”不是数字或算式，未保存。").arg(typed));
}

Status GenerateGJFormulas(ComponentLibrary &library, qint64 gjid, const ComponentGenerationOptions &options,
    bool valueCellShowsZero)
{
    const QList<GJParameter> parameters = library.parametersLongestFirst(gjid);
    const QList<GJFormula> formulas = library.formulas(gjid);
    if (valueCellShowsZero)
        return {};
    // An Error raised by evaluation ends the loop and is returned as Invalid with the same
    // message.
    for (const GJFormula &f : formulas) {
        const QString text = SubstituteComponentParameters(f.gs, parameters, options);
        double result = 0;
        try {
            result = EvaluateComponentText(text, options.brackets);
        } catch (const Error &e) {
            return fail(ErrorKind::Invalid, e.message());
        }
        library.storeGenerated(f.id, ComponentDisplayText(text), result);
    }
    return {};
}

QString zeroParameterMessage()
{
    return QStringLiteral("有参数的值为0，公式没有按当前参数重新生成，不能增加公式。请先修改值为0的参数。");
}

Expected<TGSItem *> AddComponentLine(TQNXmlNode *focused, const GJFormula &formula)
{
    TGSItem *line = nullptr;
    if (auto *de = nodeCast<TDEItem>(focused)) {
        line = de->GetGSList()->Add();
    } else if (auto *gs = nodeCast<TGSItem>(focused)) {
        TGSList *list = gs->GetParentList();
        if (!list)
            return fail(ErrorKind::Invalid, QStringLiteral("请定位到定额或子目项,然后增加"));
        int index = 0;
        // Finds the focused line's position by a linear scan, so the new line is inserted right
        // after it.
        while (index < list->childCount() && list->GetItem(index) != gs)
            ++index;
        line = list->Insert(index + 1, std::make_unique<TGSItem>(list->document()));
    } else {
        return fail(ErrorKind::Invalid, QStringLiteral("请定位到定额或子目项,然后增加"));
    }
    // The formula's name becomes the line's code, its generated text the line's name, and its
    // result the line's quantity; the quota item is recalculated after that.
    line->SetBH(formula.gsmc);
    line->SetMC(formula.generated);
    line->SetSL(formula.result);
    line->CalculateWithDE();
    return line;
}

} // namespace jss
