#include "model/formula/MathFunctions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace jss::formula {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Names are at most six ASCII letters, so one upper-cased name fits in a 64-bit key.
constexpr std::uint64_t packName(const char *name)
{
    std::uint64_t key = 0;
    for (int i = 0; name[i] != '\0'; ++i)
        key |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

struct NamedFunction
{
    std::uint64_t key;
    MathFunction function;
};

constexpr std::array<NamedFunction, 19> Names = { {
    { packName("ABS"), MathFunction::Abs },
    { packName("ATAN"), MathFunction::Atan },
    { packName("COS"), MathFunction::Cos },
    { packName("EXP"), MathFunction::Exp },
    { packName("LN"), MathFunction::Ln },
    { packName("LOG"), MathFunction::Log },
    { packName("ROUND"), MathFunction::Round },
    { packName("SIN"), MathFunction::Sin },
    { packName("SQRT"), MathFunction::Sqrt },
    { packName("INT"), MathFunction::Int },
    { packName("SQR"), MathFunction::Sqr },
    { packName("TAN"), MathFunction::Tan },
    { packName("TRUNC"), MathFunction::Trunc },
    { packName("FRAC"), MathFunction::Frac },
    { packName("FAK"), MathFunction::Fak },
    { packName("CUBE"), MathFunction::Cube },
    { packName("ARCSIN"), MathFunction::ArcSin },
    { packName("ARCCOS"), MathFunction::ArcCos },
    { packName("AVG"), MathFunction::Avg },
} };

bool within(long double x, long double low, long double high)
{
    return x >= low && x <= high; // false for NaN
}

// Rounds to double as the hardware does, an out-of-range value to an infinity (a plain
// cast of such a value is undefined in C++).
long double toDouble(long double x)
{
    constexpr long double Overflow = 0x1p1024L - 0x1p970L; // DBL_MAX plus half its last unit
    if (std::isnan(x) || std::fabs(x) < Overflow)
        return static_cast<double>(x);
    return std::copysign(std::numeric_limits<long double>::infinity(), x);
}

// Degrees to radians with the full-precision pi; the radians are rounded to double as
// stored results depend on that rounding (sin(180) is not exactly 0).
long double radians(long double degrees)
{
    return toDouble(degrees * Pi / 180.0L);
}

// One multiplication per unit of x, in double; stops at the first overflow so a huge
// argument costs only a few hundred steps.
std::optional<long double> factorial(long double x)
{
    double product = 1.0;
    for (double factor = static_cast<double>(x); factor > 0.0; factor -= 1.0) {
        product *= factor;
        if (std::isinf(product))
            return std::nullopt;
    }
    return product;
}

std::optional<long double> compute(MathFunction function, long double x)
{
    constexpr long double Big = 9E18L;
    constexpr long double Billion = 1E9L;
    switch (function) {
    case MathFunction::Abs:
        return std::fabs(x);
    case MathFunction::Atan:
        // Degrees in, radians out: stored quantities depend on this.
        return std::atan(radians(x));
    case MathFunction::Cos:
        return within(x, -Big, Big) ? std::optional(std::cos(radians(x))) : std::nullopt;
    case MathFunction::Exp:
        return within(x, -11356.0L, 11356.0L) ? std::optional(std::exp(x)) : std::nullopt;
    case MathFunction::Ln:
        return x > 0 ? std::optional(std::log(x)) : std::nullopt;
    case MathFunction::Log:
        return x > 0 ? std::optional(std::log10(x)) : std::nullopt;
    case MathFunction::Round:
        // The default rounding mode sends halves to the even neighbour.
        return within(x, -Billion, Billion) ? std::optional(std::nearbyint(x)) : std::nullopt;
    case MathFunction::Sin:
        return within(x, -Big, Big) ? std::optional(std::sin(radians(x))) : std::nullopt;
    case MathFunction::Sqrt:
        return x >= 0 ? std::optional(std::sqrt(x)) : std::nullopt;
    case MathFunction::Int:
        return within(x, -Big, Big) ? std::optional(std::trunc(x)) : std::nullopt;
    case MathFunction::Sqr:
        return within(x, -1E2466L, 1E2466L) ? std::optional(x * x) : std::nullopt;
    case MathFunction::Tan:
        return within(x, -Big, Big) ? std::optional(std::tan(radians(x))) : std::nullopt;
    case MathFunction::Trunc:
        return within(x, -Billion, Billion) ? std::optional<long double>(static_cast<std::int64_t>(x))
                                            : std::nullopt;
    case MathFunction::Frac:
        return within(x, -Billion, Billion) ? std::optional(x - std::trunc(x)) : std::nullopt;
    case MathFunction::Fak:
        return within(x, -214748364.0L, 214748364.0L) ? factorial(x) : std::nullopt;
    case MathFunction::Cube: {
        if (!within(x, -Big, Big))
            return std::nullopt;
        const long double d = toDouble(x);
        return toDouble(d * d * d);
    }
    case MathFunction::ArcSin:
        return within(x, -1.0L, 1.0L) ? std::optional(std::asin(x)) : std::nullopt;
    case MathFunction::ArcCos:
        return within(x, -1.0L, 1.0L) ? std::optional(std::acos(x)) : std::nullopt;
    case MathFunction::Avg:
        return toDouble(x);
    }
    return std::nullopt;
}

} // namespace

std::optional<MathFunction> findMathFunction(QStringView word)
{
    if (word.size() < 2 || word.size() > 6)
        return std::nullopt;
    std::uint64_t key = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = word[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        key |= std::uint64_t(c) << (8 * i);
    }
    for (const NamedFunction &named : Names)
        if (named.key == key)
            return named.function;
    return std::nullopt;
}

std::optional<long double> applyMathFunction(MathFunction function, long double x)
{
    const std::optional<long double> result = compute(function, x);
    if (result && !std::isfinite(*result))
        return std::nullopt;
    return result;
}

std::optional<long double> power(long double base, long double exponent)
{
    if (!(base > 0))
        return std::nullopt;
    const long double l = exponent * std::log(base);
    if (!within(l, -11356.0L, 11356.0L))
        return std::nullopt;
    // exp(e * ln b) is off in the last place even for 13^2 (168.99999999999997), and TRUNC or
    // a comparison then sees the wrong whole number: whole exponents are multiplied out.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 64) {
        long double result = 1;
        long double factor = base;
        for (auto n = static_cast<unsigned>(std::fabs(exponent)); n != 0; n >>= 1) {
            if (n & 1U)
                result *= factor;
            factor *= factor;
        }
        return exponent < 0 ? 1 / result : result;
    }
    return std::exp(l);
}

} // namespace jss::formula
