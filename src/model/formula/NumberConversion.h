#pragma once

#include <QStringView>

#include <optional>

namespace jss::formula {

// The value of a number token: digits with at most one ".", optionally followed by "E" or
// "e", an optional sign and exponent digits. "." is the decimal separator in any locale.
// nullopt when the exponent has no digits or the value overflows; correctly rounded.
std::optional<long double> convertNumber(QStringView text);

} // namespace jss::formula
