#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

namespace jss {

// Evaluates one formula text to a number. A table-driven shift-reduce parser that computes
// at every reduction, so no tree is built and a parse allocates nothing per token.
// Usage: assign ParseString, call Parse(), then read ParseFailed() and ParseResult().
class TMathParser
{
public:
    // Name lookup: set `found` and fill `value` when the name is known. The name is passed
    // exactly as written in the text. The handler must not call Parse on the same instance.
    using TGetVarEvent
        = std::function<void(TMathParser *sender, const QString &varName, long double &value, bool &found)>;
    // Syntax error report, called once at the end of a parse that met one.
    using TParseErrorEvent = std::function<void(TMathParser *sender, int parseError)>;

    // Syntax error codes (ErrorCode(), OnParseError). Code 2 is never produced.
    static constexpr int NoError = 0;
    static constexpr int StackOverflow = 1;
    static constexpr int OperandExpected = 3;
    static constexpr int OperatorExpected = 4;
    static constexpr int OpenBracketExpected = 5;
    static constexpr int CloseBracketExpected = 6;
    static constexpr int DivisionByZero = 7;

    // Parse stack entries, the start entry included.
    static constexpr int StackSize = 255;

    TMathParser();
    TMathParser(const TMathParser &) = delete;
    TMathParser &operator=(const TMathParser &) = delete;

    QString ParseString;
    TGetVarEvent OnGetVar;
    TParseErrorEvent OnParseError;

    // Evaluates ParseString. Never throws on bad input. Called from within OnGetVar on the same
    // instance it fails at once and leaves the running parse alone.
    void Parse();

    // Value of the last parse; 0 when it failed.
    long double ParseResult() const { return m_result; }
    // True when the last parse met a syntax error or a math error.
    bool ParseFailed() const { return m_failed; }
    // 1-based character position of the scanner; after a syntax error the position of the
    // offending token (codes 3 to 6).
    qsizetype ScanPosition() const { return m_position; }
    // Syntax error code of the last parse, NoError when there was none.
    int ErrorCode() const { return m_errorCode; }
    // True when an arithmetic or conversion failure occurred during the last parse.
    bool MathError() const { return m_mathError; }
    // The first name of the last parse that was neither a function nor known to OnGetVar;
    // empty when there was none.
    const QString &UnknownName() const { return m_unknownName; }

    enum class TokenKind : std::uint8_t {
        Plus,
        Minus,
        Times,
        Divide,
        Power,
        OpenBracket,
        CloseBracket,
        Number,
        Function,
        End,
        Stop,
        Bad,
    };

private:
    void scan();
    void scanNumber();
    void scanName();
    long double reduction(int rule, int top);

    QStringView m_text;
    qsizetype m_position = 1;
    long double m_result = 0;
    bool m_failed = false;
    bool m_mathError = false;
    bool m_parsing = false;
    int m_errorCode = NoError;

    TokenKind m_tokenKind = TokenKind::End;
    long double m_tokenValue = 0;
    std::uint8_t m_tokenFunction = 0;
    qsizetype m_tokenLength = 0;

    // ParseString while a parse that looks up names runs.
    QString m_heldText;
    // Reused across calls so that a variable lookup allocates only when a name outgrows it.
    QString m_nameBuffer;
    QString m_unknownName;

    std::uint8_t m_states[StackSize];
    std::uint8_t m_functions[StackSize];
    long double m_values[StackSize];
};

} // namespace jss
