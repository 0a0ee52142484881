#include "model/formula/UnitFactor.h"

#include <QVarLengthArray>

#include <charconv>

namespace jss {

double UnitFactor(QStringView unit)
{
    QVarLengthArray<char, 32> run;
    for (QChar c : unit) {
        if (c != u'.' && !(c >= u'0' && c <= u'9'))
            break;
        run.append(char(c.unicode()));
    }
    double factor = 0;
    const char *end = run.constData() + run.size();
    const auto res = std::from_chars(run.constData(), end, factor, std::chars_format::fixed);
    // A run beyond the range of a double reads as no factor, like any run that does not convert.
    if (run.isEmpty() || res.ec != std::errc() || res.ptr != end || factor == 0)
        return 1;
    return factor;
}

} // namespace jss
