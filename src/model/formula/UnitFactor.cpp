#include "model/formula/UnitFactor.h"

#include <charconv>

namespace jss {

double UnitFactor(QStringView unit)
{
    char run[64] {};
    qsizetype length = 0;
    for (QChar c : unit) {
        if (c != u'.' && !(c >= u'0' && c <= u'9'))
            break;
        // Longer runs are not units anybody writes; they read as no factor.
        if (length == qsizetype(sizeof run))
            return 1;
        run[length++] = char(c.unicode());
    }
    double factor = 0;
    const auto res = std::from_chars(run, run + length, factor, std::chars_format::fixed);
    if (length == 0 || res.ec != std::errc() || res.ptr != run + length || factor == 0)
        return 1;
    return factor;
}

} // namespace jss
