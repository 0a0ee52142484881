#pragma once

#include <QStringView>

namespace jss {

// The multiplier at the front of a unit of measure: "100m3" -> 100, "m3" -> 1, "0.5t" -> 0.5.
// Never 0 or negative: a unit without a readable leading number has the factor 1.
double UnitFactor(QStringView unit);

} // namespace jss
