#pragma once

#include <optional>
#include <string_view>

// A plain recursive-descent evaluator of the normalised formula text, the peer our table-driven
// parser is measured against. The same grammar: + and - over * and / over a right-associative
// ^, a unary minus before an operand, numbers, brackets, the built-in functions and the
// corpus variables; numbers read by std::from_chars, long double arithmetic with the same
// built-in function values.
namespace jss::bench {

class DescentEvaluator
{
public:
    // The value of `text`; nullopt for a syntax error or a math error.
    std::optional<long double> evaluate(std::string_view text);

private:
    long double expression();
    long double term();
    long double factor();
    long double operand();
    long double primary();
    long double number();
    long double name();
    void skipSpaces();
    bool take(char c);
    void fail() { m_failed = true; }

    const char *m_at = nullptr;
    const char *m_end = nullptr;
    int m_depth = 0;
    bool m_failed = false;
};

} // namespace jss::bench
