#include "model/formula/NormalizeFormula.h"

#include <QVarLengthArray>

#include <algorithm>

#include <string_view>

namespace jss {

namespace {

using Buffer = QVarLengthArray<char16_t, 256>;

struct Word
{
    std::u16string_view from;
    std::u16string_view to;
};

// Longer names come before the shorter ones they contain.
constexpr Word chineseWords[] = {
    { u"平方根", u"sqrt" },
    { u"平方", u"sqr" },
    { u"反正弦", u"arcsin" },
    { u"反余弦", u"arccos" },
    { u"正弦", u"sin" },
    { u"余弦", u"cos" },
    { u"绝对值", u"abs" },
    { u"取整", u"trunc" },
    { u"反正切", u"atan" },
};

// Matched as whole words only, so that a name such as "basin" keeps its letters.
constexpr Word latinWords[] = {
    { u"arctan", u"atan" },
    { u"asin", u"arcsin" },
    { u"acos", u"arccos" },
};

bool startsChineseWord(char16_t c)
{
    return c == u'平' || c == u'反' || c == u'正' || c == u'余' || c == u'绝' || c == u'取';
}

// An input method in full-width mode types every ASCII sign and digit in its full-width form
// (U+FF01 to U+FF5E, and U+3000 for the blank); dropping them with the Chinese text would
// silently change the value ("１２+1" would be 1).
char16_t halfWidth(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFF01 + 0x21);
    return c == 0x3000 ? u' ' : c;
}

char16_t plainSign(char16_t c)
{
    if (const char16_t h = halfWidth(c); h < 0x80)
        return h;
    switch (c) {
    case u'×':
        return u'*';
    case u'÷':
        return u'/';
    default:
        return 0;
    }
}

void append(Buffer &out, std::u16string_view text)
{
    out.append(text.data(), qsizetype(text.size()));
}

// Full-width signs and Chinese function names to their evaluator spelling.
void replaceChinese(QStringView in, Buffer &out)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(in.utf16());
    const char16_t *end = p + in.size();
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            out.append(c);
            ++p;
            continue;
        }
        if (const char16_t sign = plainSign(c)) {
            out.append(sign);
            ++p;
            continue;
        }
        if (startsChineseWord(c)) {
            const std::u16string_view rest(p, std::size_t(end - p));
            const Word *hit = nullptr;
            for (const Word &w : chineseWords) {
                if (rest.starts_with(w.from)) {
                    hit = &w;
                    break;
                }
            }
            if (hit) {
                append(out, hit->to);
                p += hit->from.size();
                continue;
            }
        }
        out.append(c);
        ++p;
    }
}

bool isWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'.';
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The whole word of `latinWords` at text[i], if any.
const Word *latinWordAt(const Buffer &text, qsizetype i)
{
    if (i > 0 && isWordChar(text[i - 1]))
        return nullptr;
    for (const Word &w : latinWords) {
        const qsizetype n = qsizetype(w.from.size());
        if (i + n > text.size() || (i + n < text.size() && isWordChar(text[i + n])))
            continue;
        qsizetype k = 0;
        while (k < n && lowerAscii(text[i + k]) == w.from[k])
            ++k;
        if (k == n)
            return &w;
    }
    return nullptr;
}

class Walker
{
public:
    // Brackets configured in full-width form meet the text after its full-width forms became
    // ASCII, so they are compared in their ASCII form too.
    Walker(const FormulaBrackets &b, Buffer &out)
        : m_noteOpen(halfWidth(b.noteOpen.unicode()))
        , m_noteClose(halfWidth(b.noteClose.unicode()))
        , m_calcOpen { halfWidth(b.calcOpen.toLower().unicode()), halfWidth(b.calcOpen.toUpper().unicode()) }
        , m_calcClose { halfWidth(b.calcClose.toLower().unicode()),
            halfWidth(b.calcClose.toUpper().unicode()) }
        , m_out(out)
    {
    }

    void put(char16_t c)
    {
        if (c == u' ' || c == u'\r' || c == u'\n')
            return;
        // A closing bracket is tested first, so one character set as both brackets encloses.
        if (c == m_noteClose && m_depth > 0) {
            --m_depth;
            return;
        }
        if (c == m_noteOpen) {
            ++m_depth;
            return;
        }
        if (c == m_noteClose) {
            // A closing note bracket without its opening one stays in the text: the evaluator then
            // flags the formula instead of the rest of it vanishing unnoticed.
            m_out.append(c);
            return;
        }
        if (m_depth > 0)
            return;
        if (c == m_calcOpen[0] || c == m_calcOpen[1])
            m_out.append(u'(');
        else if (c == m_calcClose[0] || c == m_calcClose[1])
            m_out.append(u')');
        // Chinese words beside the numbers ("长3.6*宽2.4") are explanations, not part of the sum.
        else if (c < 0x80)
            m_out.append(c);
    }

    // An opening note bracket that nothing closes stays in the text, as a stray closing one
    // does: the evaluator then flags the formula instead of the rest of it vanishing unnoticed.
    void keep(char16_t c) { m_out.append(c); }

    // Positions of the opening note brackets of `text` that no closing one matches, in order.
    void findUnclosed(const Buffer &text, QVarLengthArray<qsizetype, 8> &unclosed) const
    {
        unclosed.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == m_noteClose && !unclosed.isEmpty())
                unclosed.removeLast();
            else if (text[i] == m_noteOpen)
                unclosed.append(i);
        }
    }

private:
    char16_t m_noteOpen;
    char16_t m_noteClose;
    char16_t m_calcOpen[2];
    char16_t m_calcClose[2];
    Buffer &m_out;
    int m_depth = 0;
};

QChar firstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() || text.front().isSurrogate() ? fallback : text.front();
}

QChar lastChar(const QString &text, QChar fallback)
{
    return text.isEmpty() || text.back().isSurrogate() ? fallback : text.back();
}

} // namespace

FormulaBrackets FormulaBrackets::fromSettings(const QString &calcBrackets, const QString &noteBrackets)
{
    FormulaBrackets b;
    b.calcOpen = firstChar(calcBrackets, b.calcOpen);
    b.calcClose = lastChar(calcBrackets, b.calcClose);
    b.noteOpen = firstChar(noteBrackets, b.noteOpen);
    b.noteClose = lastChar(noteBrackets, b.noteClose);
    return b;
}

QString NormalizeFormula(QStringView formula, const FormulaBrackets &brackets)
{
    QString result;
    NormalizeFormula(formula, brackets, result);
    return result;
}

void NormalizeFormula(QStringView formula, const FormulaBrackets &brackets, QString &into)
{
    Buffer replaced;
    replaceChinese(formula, replaced);

    // What the walk sees: the text with its function words in the evaluator's spelling.
    Buffer words;
    for (qsizetype i = 0; i < replaced.size();) {
        const char16_t c = replaced[i];
        if (c == u'a' || c == u'A') {
            if (const Word *w = latinWordAt(replaced, i)) {
                append(words, w->to);
                i += qsizetype(w->from.size());
                continue;
            }
        }
        words.append(c);
        ++i;
    }

    Buffer out;
    Walker walker(brackets, out);
    QVarLengthArray<qsizetype, 8> unclosed;
    walker.findUnclosed(words, unclosed);
    qsizetype next = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (next < unclosed.size() && unclosed[next] == i) {
            walker.keep(words[i]);
            ++next;
        } else {
            walker.put(words[i]);
        }
    }
    // Written over the target's own text: a caller that normalises formula after formula into
    // one string allocates only when a longer formula outgrows it.
    into.resize(out.size());
    std::copy(out.constData(), out.constData() + out.size(), reinterpret_cast<char16_t *>(into.data()));
}

} // namespace jss
