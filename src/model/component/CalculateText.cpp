#include "model/component/CalculateText.h"

#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"

#include <algorithm>
#include <cmath>

namespace jss {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// How many leading characters form a number: an optional sign, digits with an optional
// point (digits may be missing on either side of it), an optional exponent with at least
// one digit. `whole` tells whether the whole non-empty text was taken.
qsizetype readNumber(QStringView s, bool &whole)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool mantissa = false;
    while (i < n && isDigit(s[i])) {
        ++i;
        mantissa = true;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        mantissa = true;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (!mantissa) {
        whole = false;
        return 0;
    }
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && isDigit(s[j])) {
            while (j < n && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    whole = i == n;
    return i;
}

// Intermediate results in plain decimal notation: the operand finding reads no exponents.
QString plainText(double v)
{
    const QString general = FloatToText(v);
    if (!general.contains(u'E') && !general.contains(u'e'))
        return general;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    QString t = QString::number(v, 'f', std::clamp(14 - exponent, 0, 340));
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

struct Operands
{
    qsizetype leftStart = 0;
    qsizetype rightEnd = 0;
    double left = 0;
    double right = 0;
    bool ok = false;
};

// Operands of the operator at index i; in the additive pass a minus sign just before the
// left operand belongs to it.
Operands findOperands(const QString &s, qsizetype i, bool additive)
{
    Operands o;
    const QString reversed = ReverseText(s.left(i));
    bool whole = false;
    const qsizetype taken = readNumber(reversed, whole);
    o.leftStart = whole ? 0 : i - taken;
    if (additive && o.leftStart > 0 && s[o.leftStart - 1] == u'-')
        --o.leftStart;
    const qsizetype rightTaken = readNumber(QStringView(s).mid(i + 1), whole);
    o.rightEnd = i + 1 + rightTaken;
    o.ok = ReadFiniteNumber(QStringView(s).mid(o.leftStart, i - o.leftStart), o.left)
        && ReadFiniteNumber(QStringView(s).mid(i + 1, rightTaken), o.right);
    return o;
}

void replaceOperation(QString &s, const Operands &o, double result)
{
    s = s.left(o.leftStart) + plainText(result) + s.mid(o.rightEnd);
}

bool isNumberWhole(const QString &s)
{
    bool whole = false;
    readNumber(s, whole);
    return whole;
}

Failure bracketFailure()
{
    return fail(ErrorKind::Invalid, QStringLiteral("括号不匹配！"));
}

} // namespace

QString ReverseText(const QString &text)
{
    QString r = text;
    std::reverse(r.begin(), r.end());
    return r;
}

// Each reduction starts the scan again from the front, so operators group from the left.
// The first operator whose operands are not numbers ends the pass: what is left in the text
// makes the final result fail.
bool MulDivPass(QString &text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != u'*' && text[i] != u'/')
            continue;
        const Operands o = findOperands(text, i, false);
        if (!o.ok)
            return true;
        const double result = text[i] == u'*' ? o.left * o.right : o.left / o.right;
        // 0/0 and results beyond the range of a double fail like a division by zero.
        if ((text[i] == u'/' && o.right == 0) || !std::isfinite(result))
            return false;
        replaceOperation(text, o, result);
        i = 0;
    }
    return true;
}

QString AddSubPass(const QString &text)
{
    QString s = text;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] != u'+' && s[i] != u'-')
            continue;
        const Operands o = findOperands(s, i, true);
        if (!o.ok)
            continue;
        const double result = s[i] == u'+' ? o.left + o.right : o.left - o.right;
        if (!std::isfinite(result))
            continue;
        replaceOperation(s, o, result);
        i = 0;
    }
    return s;
}

Expected<double> CalculateText(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            s.append(c);

    auto reduce = [](QString part) {
        if (MulDivPass(part))
            part = AddSubPass(part);
        return part;
    };

    for (;;) {
        const qsizetype open = s.lastIndexOf(u'(');
        if (open < 0) {
            if (s.contains(u')'))
                return bracketFailure();
            s = reduce(s);
            break;
        }
        const qsizetype close = s.indexOf(u')', open);
        if (close < 0 || close == open + 1)
            return bracketFailure();
        const QString inner = reduce(s.mid(open + 1, close - open - 1));
        // A bracket that does not reduce to a number is marked so that it is not found
        // again; its content stays, and the result fails.
        if (isNumberWhole(inner)) {
            qsizetype start = open;
            QString value = inner;
            // A unary minus before a bracket that gave a negative number: the signs cancel.
            if (value.startsWith(u'-') && start > 0 && s[start - 1] == u'-'
                && (start == 1 || QStringLiteral("+-*/(\n").contains(s[start - 2]))) {
                --start;
                value.remove(0, 1);
            }
            s = s.left(start) + value + s.mid(close + 1);
        } else
            s = s.left(open) + u'\n' + inner + u'\r' + s.mid(close + 1);
    }

    s.replace(u'\r', u')');
    s.replace(u'\n', u'(');
    // A negated negative bracket, -(-5), ends as two leading minus signs: they cancel.
    if (s.startsWith(QStringLiteral("--")))
        s.remove(0, 2);

    const auto notANumber
        = [&text] { return fail(ErrorKind::Failed, QStringLiteral("\"%1\"算不出一个数值").arg(text)); };
    for (QChar c : s)
        if (!isDigit(c) && c != u'.' && c != u'-')
            return notANumber();
    double value = 0;
    if (!ReadFiniteNumber(s, value))
        return notANumber();
    return value;
}

} // namespace jss
