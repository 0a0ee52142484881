#pragma once

#include <QString>

namespace jss {

// The four bracket characters of the settings that NormalizeFormula gives a meaning to:
// calculation brackets become round brackets, note brackets enclose text that is dropped.
struct FormulaBrackets
{
    QChar calcOpen = u'{';
    QChar calcClose = u'}';
    QChar noteOpen = u'[';
    QChar noteClose = u']';

    // From the settings' bracket texts: the first and the last character of each. An empty text
    // (or one that starts or ends inside a surrogate pair) keeps the default pair.
    static FormulaBrackets fromSettings(const QString &calcBrackets, const QString &noteBrackets);
};

// Turns a formula as the estimator typed it (full-width brackets and operators, × and ÷,
// Chinese function names, blanks, notes, calculation brackets) into the evaluator's syntax.
// Never fails; the result may be empty.
QString NormalizeFormula(QStringView formula, const FormulaBrackets &brackets = {});
// The same written into `into`, whose storage is reused when it is large enough.
void NormalizeFormula(QStringView formula, const FormulaBrackets &brackets, QString &into);

} // namespace jss
