#include "platform/util/ChineseNumber.h"

#include "platform/base/Error.h"
#include "platform/util/DecimalDigits.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace jss {

namespace {

constexpr char16_t digitWords[] = u"零一二三四五六七八九";
constexpr char16_t placeWords[] = u" 十百千";

bool readNumber(const QString &text, double &value)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)"));
    if (!pattern.match(text).hasMatch())
        return false;
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    const auto res = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    return res.ec == std::errc() && std::isfinite(value);
}

// Up to eight digits without leading zeros: thousands of 万 and the last four places. A run
// of zeros reads as one "零", written only when a non-zero digit follows it.
void appendBelowYi(QString &out, QStringView digits)
{
    bool zeroPending = false;
    bool wanGroup = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype place = digits.size() - 1 - i;
        const int d = digits[i].unicode() - u'0';
        if (place >= 4 && d != 0)
            wanGroup = true;
        if (d != 0) {
            if (zeroPending)
                out += u'零';
            zeroPending = false;
            out += QChar(digitWords[d]);
            if (place % 4 != 0)
                out += QChar(placeWords[place % 4]);
        } else if (!out.isEmpty()) {
            zeroPending = true;
        }
        if (place == 4 && wanGroup)
            out += u'万';
    }
}

// Integer digits without leading zeros; from 亿 up the leading part is read as a number of its own.
void appendInteger(QString &out, QStringView digits)
{
    if (digits.size() <= 8) {
        appendBelowYi(out, digits);
        return;
    }
    appendInteger(out, digits.first(digits.size() - 8));
    out += u'亿';
    QStringView rest = digits.last(8);
    qsizetype zeros = 0;
    while (zeros < rest.size() && rest[zeros] == u'0')
        ++zeros;
    if (zeros == rest.size())
        return;
    if (zeros > 0)
        out += u'零';
    appendBelowYi(out, rest.mid(zeros));
}

} // namespace

QString NumberToChinese(const QString &numberText)
{
    double value = 0;
    if (!readNumber(numberText, value))
        throw Error(QStringLiteral("'%1' 不是有效的数字").arg(numberText));
    util::DecimalDigits d = util::DecimalDigits::fromDouble(value);
    d.roundDecimals(2);
    QString out;
    if (d.negative && !d.isZero())
        out += u'负';
    const QString integer = d.integerDigits();
    if (integer != u"0")
        appendInteger(out, integer);
    const QString decimals = d.fractionDigits(2);
    if (decimals != u"00") {
        out += u'点';
        out += QChar(digitWords[decimals[0].unicode() - u'0']);
        if (decimals[1] != u'0')
            out += QChar(digitWords[decimals[1].unicode() - u'0']);
    }
    // Ten to nineteen are read without the leading "one"; behind a minus sign the text keeps it.
    if (out.startsWith(u"一十"))
        out.remove(0, 1);
    return out;
}

} // namespace jss
