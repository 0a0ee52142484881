/*
 * Finds a desktop calculator by trying a fixed list of program names in order and returning the
 * first full path that QStandardPaths::findExecutable resolves. An empty search list means the
 * system PATH is searched.
 */
#include "workspace/frame/SystemCalculator.h"

#include <QStandardPaths>

namespace jss {

const QStringList &CalculatorPrograms()
{
    // Built once, on the first call, and shared by every later call.
    static const QStringList programs
        = { QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
              QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc") };
    return programs;
}

QString FindCalculator(const QStringList &searchPaths)
{
    for (const QString &program : CalculatorPrograms()) {
        const QString found = QStandardPaths::findExecutable(program, searchPaths);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace jss
