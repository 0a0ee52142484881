/*
 * Evaluates arithmetic text by recursive descent. expression handles + and -, term handles * and
 * /, factor handles ^, operand handles unary minus, and primary handles brackets, numbers and
 * names. Each level calls the next, so binding grows tighter going down. A failure sets a flag
 * that stops the loops and makes later steps return 0. evaluate then discards the value. Names
 * resolve either to a formula math function or to a corpus variable.
 */
#include "DescentEvaluator.h"

#include "FormulaCorpus.h"

#include "model/formula/MathFunctions.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>

namespace jss::bench {

namespace {

// Brackets nest no deeper than the table parser's stack allows.
constexpr int MaxDepth = 120;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
}
bool isNameChar(char c)
{
    // Bytes from 0x80 up pass, so names written in multi-byte UTF-8 are read whole.
    return isWordChar(c) || c == '.' || c == '{' || c == '}' || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

std::optional<long double> DescentEvaluator::evaluate(std::string_view text)
{
    // All state is reset, so one evaluator can be reused for many texts.
    m_at = text.data();
    m_end = text.data() + text.size();
    m_depth = 0;
    m_failed = false;
    const long double value = expression();
    skipSpaces();
    // Leftover text also fails: "1+2)" stops at ')' and gives nullopt.
    if (m_failed || m_at != m_end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void DescentEvaluator::skipSpaces()
{
    while (m_at < m_end && *m_at == ' ')
        ++m_at;
}

bool DescentEvaluator::take(char c)
{
    skipSpaces();
    if (m_at < m_end && *m_at == c) {
        ++m_at;
        return true;
    }
    return false;
}

// The loop makes these operators left-associative: "8-3-2" is (8-3)-2 = 3.
long double DescentEvaluator::expression()
{
    long double value = term();
    while (!m_failed) {
        if (take('+'))
            value += term();
        else if (take('-'))
            value -= term();
        else
            break;
    }
    return value;
}

long double DescentEvaluator::term()
{
    long double value = factor();
    while (!m_failed) {
        if (take('*')) {
            value *= factor();
        } else if (take('/')) {
            const long double divisor = factor();
            // A zero divisor fails rather than giving an infinity.
            if (divisor == 0)
                fail();
            else
                value /= divisor;
        } else {
            break;
        }
    }
    return value;
}

long double DescentEvaluator::factor()
{
    const long double base = operand();
    if (m_failed || !take('^'))
        return base;
    // The exponent comes from a recursive factor(), so ^ is right-associative: 2^3^2 is 2^9. The
    // base comes from operand() with its sign, so "-2^2" raises -2.
    const std::optional<long double> result = formula::power(base, factor());
    if (!result)
        fail();
    return result.value_or(0);
}

long double DescentEvaluator::operand()
{
    return take('-') ? -primary() : primary();
}

long double DescentEvaluator::primary()
{
    skipSpaces();
    if (m_at == m_end) {
        fail();
        return 0;
    }
    if (*m_at == '(') {
        // Depth is checked before the bracket is consumed; going past MaxDepth fails instead of
        // recursing further.
        if (++m_depth > MaxDepth) {
            fail();
            return 0;
        }
        ++m_at;
        const long double value = expression();
        --m_depth;
        if (!take(')'))
            fail();
        return value;
    }
    // A leading '.' is also read as a number, as in ".5".
    if (isDigit(*m_at) || *m_at == '.')
        return number();
    return name();
}

long double DescentEvaluator::number()
{
    // Read as double: the library's fastest reader (its long double reader goes through strtold).
    double value = 0;
    // On error from_chars leaves stop at m_at, but the failure flag ends the evaluation anyway.
    const auto [stop, error] = std::from_chars(m_at, m_end, value);
    if (error != std::errc())
        fail();
    m_at = stop;
    return value;
}

long double DescentEvaluator::name()
{
    const char *start = m_at;
    while (m_at < m_end && isWordChar(*m_at))
        ++m_at;
    // A function name is a word followed by its bracket.
    const size_t length = size_t(m_at - start);
    // Only a 2–6 character word followed by '(' (spaces allowed between) is tried as a function.
    // The six-slot buffer fits the longest such word. The bytes are widened one for one, which
    // works because word characters are ASCII.
    if (length >= 2 && length <= 6 && take('(')) {
        char16_t word[6];
        for (size_t i = 0; i < length; ++i)
            word[i] = char16_t(start[i]);
        const std::optional<formula::MathFunction> function
            = formula::findMathFunction(QStringView(word, qsizetype(length)));
        if (!function || ++m_depth > MaxDepth) {
            fail();
            return 0;
        }
        const long double argument = expression();
        --m_depth;
        if (!take(')'))
            fail();
        const std::optional<long double> result = formula::applyMathFunction(*function, argument);
        if (!result)
            fail();
        return result.value_or(0);
    }
    while (m_at < m_end && isNameChar(*m_at))
        ++m_at;
    const std::string_view written(start, size_t(m_at - start));
    // A linear scan of the corpus variables; a name found nowhere fails.
    for (const CorpusVariable &v : CorpusVariables())
        if (written == v.name)
            return v.value;
    fail();
    return 0;
}

} // namespace jss::bench
