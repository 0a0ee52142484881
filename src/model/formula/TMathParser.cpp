#include "model/formula/TMathParser.h"

#include "model/formula/MathFunctions.h"
#include "model/formula/NumberConversion.h"
#include "model/formula/ParserTables.h"

#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace jss {

using namespace formula;

namespace {

// A number token is cut after this many characters; the rest scans as a new token.
constexpr qsizetype MaxNumberLength = 80;
// Longest function name.
constexpr qsizetype MaxFunctionLength = 6;

// The value a failed computation carries on: never equal to 0, so it cannot raise a
// division error of its own.
constexpr long double Invalid = std::numeric_limits<long double>::quiet_NaN();

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Every character beyond ASCII is a double-byte (or four-byte) character in the project's
// code page and belongs to a name as a whole.
bool isWide(char16_t c)
{
    return c >= 0x80;
}
bool isWordChar(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u'_';
}
bool isNameChar(char16_t c)
{
    return isWordChar(c) || c == u'.' || c == u'{' || c == u'}' || isWide(c);
}

} // namespace

TMathParser::TMathParser() = default;

void TMathParser::Parse()
{
    // A handler that evaluates on this instance would overwrite the stack the running parse
    // stands on; such a call fails instead.
    if (m_parsing) {
        m_failed = true;
        m_result = 0;
        return;
    }
    m_parsing = true;
    const auto done = qScopeGuard([this] {
        m_parsing = false;
        m_heldText = QString();
    });
    // The text is held by the first name lookup (scanName), before a handler could assign
    // ParseString and pull it away; a formula without names pays nothing for that.
    m_text = ParseString;
    m_position = 1;
    m_errorCode = NoError;
    m_mathError = false;
    m_failed = false;
    m_unknownName.clear();
    m_tokenValue = 0;
    m_tokenFunction = 0;

    int top = 0;
    std::uint8_t state = 0;
    m_states[0] = 0;
    m_values[0] = 0;
    m_functions[0] = 0;
    scan();
    int token = int(m_tokenKind);

    for (;;) {
        const Action action = ParserTables.action[state][token];
        if (action.kind == ActionKind::Reduce) {
            const RuleShape shape = Rules[action.argument];
            if (shape.length == 1) {
                state = ParserTables.unitChain[m_states[top - 1]][state][token];
                m_states[top] = state;
                continue;
            }
            const long double value = reduction(action.argument, top);
            if (m_errorCode != NoError)
                break;
            top -= shape.length - 1;
            state = ParserTables.next[m_states[top - 1]][int(shape.lhs)];
            m_states[top] = state;
            m_values[top] = value;
        } else if (action.kind == ActionKind::Shift) {
            if (top + 1 >= StackSize) {
                m_errorCode = StackOverflow;
                break;
            }
            ++top;
            state = action.argument;
            m_states[top] = state;
            m_values[top] = m_tokenValue;
            m_functions[top] = m_tokenFunction;
            scan();
            token = int(m_tokenKind);
        } else if (action.kind == ActionKind::Fail) {
            m_errorCode = action.argument;
            m_position -= m_tokenLength;
            break;
        } else {
            m_mathError = m_mathError || action.kind == ActionKind::StopAccept;
            break;
        }
    }
    m_text = QStringView();

    if (m_errorCode != NoError && OnParseError)
        OnParseError(this, m_errorCode);
    m_failed = m_mathError || m_errorCode != NoError;
    m_result = m_failed ? 0.0L : m_values[top];
}

// The value of a reduction by a rule of more than one symbol, whose last symbol is at `top`.
long double TMathParser::reduction(int rule, int top)
{
    const long double *v = m_values;
    // A result beyond the floating-point range is a math error, never an infinity passed on.
    auto checked = [this](long double result) {
        if (!std::isfinite(result))
            m_mathError = true;
        return result;
    };
    auto defined = [this](std::optional<long double> result) {
        if (result)
            return *result;
        m_mathError = true;
        return Invalid;
    };
    switch (Rule(rule)) {
    case Rule::Add:
        return checked(v[top - 2] + v[top]);
    case Rule::Subtract:
        return checked(v[top - 2] - v[top]);
    case Rule::Multiply:
        return checked(v[top - 2] * v[top]);
    case Rule::Divide:
        if (v[top] == 0) {
            m_errorCode = DivisionByZero;
            m_mathError = true;
            return Invalid;
        }
        return checked(v[top - 2] / v[top]);
    case Rule::Power:
        return defined(power(v[top - 2], v[top]));
    case Rule::Negate:
        return -v[top];
    case Rule::Bracketed:
        return v[top - 1];
    case Rule::Call:
        return defined(applyMathFunction(MathFunction(m_functions[top - 3]), v[top - 1]));
    case Rule::TermToExpr:
    case Rule::FactorToTerm:
    case Rule::SignedToFac:
    case Rule::PrimaryToSig:
    case Rule::Operand:
        break;
    }
    return v[top];
}

void TMathParser::scan()
{
    const char16_t *s = m_text.utf16();
    const qsizetype n = m_text.size();
    qsizetype i = m_position - 1;
    while (i < n && s[i] == u' ')
        ++i;
    m_position = i + 1;
    m_tokenLength = 0;
    if (i >= n) {
        m_tokenKind = TokenKind::End;
        return;
    }
    const char16_t c = s[i];
    TokenKind op;
    switch (c) {
    case u'!':
        m_tokenKind = TokenKind::Stop;
        return;
    case u'+':
        op = TokenKind::Plus;
        break;
    case u'-':
        op = TokenKind::Minus;
        break;
    case u'*':
        op = TokenKind::Times;
        break;
    case u'/':
        op = TokenKind::Divide;
        break;
    case u'^':
        op = TokenKind::Power;
        break;
    case u'(':
        op = TokenKind::OpenBracket;
        break;
    case u')':
        op = TokenKind::CloseBracket;
        break;
    default:
        if (isDigit(c) || c == u'.')
            scanNumber();
        else if (isLetter(c) || c == u'{' || c == u'}' || isWide(c))
            scanName();
        else
            m_tokenKind = TokenKind::Bad;
        return;
    }
    m_tokenKind = op;
    m_tokenLength = 1;
    ++m_position;
}

void TMathParser::scanNumber()
{
    const char16_t *s = m_text.utf16();
    const qsizetype start = m_position - 1;
    const qsizetype limit = std::min(m_text.size(), start + MaxNumberLength);
    qsizetype i = start;
    // The value of the usual number is gathered on the way: its digits as a whole number
    // and how many of them stand after the point.
    std::uint64_t mantissa = 0;
    for (; i < limit && isDigit(s[i]); ++i)
        mantissa = mantissa * 10 + (s[i] - u'0');
    const bool point = i < limit && s[i] == u'.';
    qsizetype places = 0;
    if (point) {
        const qsizetype fraction = ++i;
        for (; i < limit && isDigit(s[i]); ++i)
            mantissa = mantissa * 10 + (s[i] - u'0');
        places = i - fraction;
    }
    // Up to 19 digits the whole number is exact.
    const bool exact = i - start - (point ? 1 : 0) <= 19;
    if (i - start == 1 && point) {
        m_tokenKind = TokenKind::Bad;
        return;
    }
    bool exponent = false;
    if (i < limit && (s[i] == u'E' || s[i] == u'e')) {
        exponent = true;
        ++i;
        if (i < limit && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        for (int written = 0; written < 4 && i < limit && isDigit(s[i]); ++written)
            ++i;
    }
    m_tokenKind = TokenKind::Number;
    m_tokenLength = i - start;
    m_position = i + 1;
    if (!exponent && exact && places <= ExactPowers) {
        m_tokenValue = mantissa == 0 ? 0.0L : static_cast<long double>(mantissa) / PowersOfTen[places];
        return;
    }
    if (const std::optional<long double> value = convertNumber(m_text.sliced(start, i - start))) {
        m_tokenValue = *value;
    } else {
        m_tokenValue = Invalid;
        m_mathError = true;
    }
}

void TMathParser::scanName()
{
    const char16_t *s = m_text.utf16();
    const qsizetype n = m_text.size();
    const qsizetype start = m_position - 1;

    qsizetype i = start;
    while (i < n && i - start <= MaxFunctionLength && isWordChar(s[i]))
        ++i;
    if (i == n || !isWordChar(s[i])) {
        if (const std::optional<MathFunction> function = findMathFunction(m_text.sliced(start, i - start))) {
            m_tokenKind = TokenKind::Function;
            m_tokenFunction = std::uint8_t(*function);
            m_tokenLength = i - start;
            m_position = i + 1;
            return;
        }
    }

    while (i < n && isNameChar(s[i]))
        ++i;
    m_position = i + 1;
    long double value = 0;
    bool found = false;
    if (OnGetVar) {
        if (m_heldText.isNull())
            m_heldText = ParseString;
        m_nameBuffer.setUnicode(reinterpret_cast<const QChar *>(s + start), i - start);
        OnGetVar(this, m_nameBuffer, value, found);
    }
    if (!found) {
        if (m_unknownName.isEmpty())
            m_unknownName = m_text.sliced(start, i - start).toString();
        m_tokenKind = TokenKind::Bad;
        return;
    }
    m_tokenKind = TokenKind::Number;
    m_tokenLength = i - start;
    m_tokenValue = value;
    if (!std::isfinite(value))
        m_mathError = true;
}

} // namespace jss
