#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// The evaluator's built-in functions: recognising their names and computing them.
namespace jss::formula {

enum class MathFunction : std::uint8_t {
    Abs,
    Atan,
    Cos,
    Exp,
    Ln,
    Log,
    Round,
    Sin,
    Sqrt,
    Int,
    Sqr,
    Tan,
    Trunc,
    Frac,
    Fak,
    Cube,
    ArcSin,
    ArcCos,
    Avg,
};

// The function whose name is the whole of `word`, compared ignoring case; no allocation.
std::optional<MathFunction> findMathFunction(QStringView word);

// The function of x; nullopt when x is outside its domain or the result leaves the
// floating-point range.
std::optional<long double> applyMathFunction(MathFunction function, long double x);

// b^e; nullopt unless b > 0 and |e * ln b| <= 11356. Whole exponents up to 64 in magnitude are
// multiplied out, others computed as exp(e * ln b).
std::optional<long double> power(long double base, long double exponent);

} // namespace jss::formula
