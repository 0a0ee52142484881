#pragma once

// Turning a component's formulas into calculation lines: parameter values are written into
// each formula text, the text is evaluated, and the result is stored back in the library.

#include "model/formula/NormalizeFormula.h"
#include "platform/base/Expected.h"
#include "workspace/components/ComponentLibrary.h"

#include <QList>
#include <QString>

namespace jss {

class TQNXmlNode;
class TGSItem;

struct ComponentGenerationOptions
{
    // 注释参数: each value is preceded by its explanation inside the note characters.
    bool noteParameters = false;
    QString noteOpen = QStringLiteral("[");
    QString noteClose = QStringLiteral("]");
    // The bracket characters formula normalisation knows (notes are dropped before evaluating).
    FormulaBrackets brackets;
};

// The function names that stay as they are during substitution, longest first where one
// contains another. They come out in lower case.
const QStringList &componentFunctionNames();

// One left-to-right pass over the formula: at each position the longest of the function names
// (any case), "pi" (any case, becomes 3.1416) and the parameter names (exact case) that starts
// there is replaced, and scanning goes on after it, so an inserted value is never scanned again
// and a short name never breaks a longer one. On a tie a function name, then pi, wins.
QString SubstituteComponentParameters(
    const QString &formula, const QList<GJParameter> &parameters, const ComponentGenerationOptions &options);

// Value of a substituted text: normalised, then computed textually when it holds only numbers
// and operators, or by the project's evaluator when it calls functions. Raises "括号不匹配！"
// for unmatched brackets; anything else that cannot be computed gives 0.
double EvaluateComponentText(const QString &text, const FormulaBrackets &brackets);

// The text as the sheet shows it: "×" and "÷" for "*" and "/", no outer blanks.
QString ComponentDisplayText(QString text);

// A typed parameter value: a number or a small calculation ("3*4" is 12). Anything that is not
// an arithmetic expression is refused (Invalid), so the stored value stays; so is a division by
// zero, said as such.
Expected<double> ParseParameterValue(const QString &typed);

// Regenerates every formula of the component and stores generated_gs and result row by row.
// `valueCellShowsZero`: a value cell reads exactly "0"; then nothing is written (the texts of
// the last generation stay). Unmatched brackets stop the run with "括号不匹配！": rows written
// before keep their new texts.
Status GenerateGJFormulas(ComponentLibrary &library, qint64 gjid, const ComponentGenerationOptions &options,
    bool valueCellShowsZero);

// Why no line is added while a parameter's value is 0.
QString zeroParameterMessage();

// Adds a calculation line for a generated formula after the focused item of the sheet: at the
// end of a quota item's lines, or right after a focused line. A bill item (or anything else)
// is refused with "请定位到定额或子目项,然后增加" and nothing changes. The line is evaluated
// through the project's parser and its quota item recalculated.
Expected<TGSItem *> AddComponentLine(TQNXmlNode *focused, const GJFormula &formula);

} // namespace jss
