#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Formulas as estimators type them into the calculation sheet, for the formula benchmarks.
namespace jss::bench {

struct CorpusVariable
{
    const char *name;
    double value;
};

// At least 200 typed formulas: dimensions multiplied, full-width brackets, × and ÷, notes,
// calculation brackets, Chinese function names, variables, line breaks. Deterministic.
QStringList FormulaCorpus();

// The variables the corpus refers to (names as they reach the evaluator) and their values.
const std::vector<CorpusVariable> &CorpusVariables();

// One line of the common kind: a wall's volume less its openings, with notes.
QString TypicalFormula();

} // namespace jss::bench
