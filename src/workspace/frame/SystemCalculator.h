#pragma once

#include <QString>
#include <QStringList>

namespace jss {

// The calculators the desktop may have, in the order they are preferred.
const QStringList &CalculatorPrograms();

// The full path of the first of CalculatorPrograms() found in `searchPaths` (the system's
// PATH when empty); empty when the system has none of them.
QString FindCalculator(const QStringList &searchPaths = {});

} // namespace jss
