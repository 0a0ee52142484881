#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace jss::formula {

// The value of a number token: digits with at most one ".", optionally followed by "E" or
// "e", an optional sign and exponent digits. "." is the decimal separator in any locale.
// nullopt when the exponent has no digits or the value overflows; correctly rounded.
std::optional<long double> convertNumber(QStringView text);

// Powers of ten that are exact in the 64-bit mantissa of long double (5^27 < 2^64): a whole
// number of at most 19 digits times or over one of them is rounded once, so correctly.
inline constexpr int ExactPowers = 27;
inline constexpr std::array<long double, ExactPowers + 1> PowersOfTen = [] {
    std::array<long double, ExactPowers + 1> powers {};
    long double p = 1;
    for (int i = 0; i <= ExactPowers; ++i) {
        powers[i] = p;
        p *= 10;
    }
    return powers;
}();

} // namespace jss::formula
