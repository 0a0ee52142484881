#include "model/formula/NormalizeFormula.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>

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

// The Chinese function name `rest` starts with, if any.
const Word *chineseWordAt(std::u16string_view rest)
{
    for (const Word &w : chineseWords)
        if (rest.starts_with(w.from))
            return &w;
    return nullptr;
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

bool isLetterA(char16_t c)
{
    return c == u'a' || c == u'A';
}

// Full-width signs and Chinese function names to their evaluator spelling. True when the
// result holds an "a" or "A", where a Latin function word may start.
bool replaceChinese(QStringView in, Buffer &out)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(in.utf16());
    const char16_t *end = p + in.size();
    bool letterA = false;
    out.resize(in.size());
    char16_t *o = out.data();
    // Plain ASCII, the most of every formula, is copied as it is.
    for (; p < end && *p < 0x80; ++p, ++o) {
        *o = *p;
        letterA = letterA || isLetterA(*p);
    }
    out.resize(o - out.data());
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            letterA = letterA || isLetterA(c);
            out.append(c);
            ++p;
            continue;
        }
        if (const char16_t sign = plainSign(c)) {
            letterA = letterA || isLetterA(sign);
            out.append(sign);
            ++p;
            continue;
        }
        if (startsChineseWord(c)) {
            const Word *hit = chineseWordAt(std::u16string_view(p, std::size_t(end - p)));
            if (hit) {
                letterA = letterA || hit->to.find(u'a') != std::u16string_view::npos;
                append(out, hit->to);
                p += hit->from.size();
                continue;
            }
        }
        out.append(c);
        ++p;
    }
    return letterA;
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

// A letter in both cases: ASCII without a table, any other character through Qt's.
char16_t lowerCase(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? lowerAscii(u) : c.toLower().unicode();
}
char16_t upperCase(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= u'a' && u <= u'z' ? char16_t(u - 32) : u) : c.toUpper().unicode();
}

class Walker
{
public:
    // Brackets configured in full-width form meet the text after its full-width forms became
    // ASCII, so they are compared in their ASCII form too.
    explicit Walker(const FormulaBrackets &b)
        : m_noteOpen(halfWidth(b.noteOpen.unicode()))
        , m_noteClose(halfWidth(b.noteClose.unicode()))
        , m_calcOpen { halfWidth(lowerCase(b.calcOpen)), halfWidth(upperCase(b.calcOpen)) }
        , m_calcClose { halfWidth(lowerCase(b.calcClose)), halfWidth(upperCase(b.calcClose)) }
    {
        for (char16_t c : { char16_t(u' '), char16_t(u'\r'), char16_t(u'\n'), m_noteOpen, m_noteClose,
                 m_calcOpen[0], m_calcOpen[1], m_calcClose[0], m_calcClose[1] })
            if (c < 0x80)
                m_special[c / 64] |= std::uint64_t(1) << (c % 64);
    }

    // One character on the walk begun by begin().
    void step(char16_t c)
    {
        // A plain ASCII character stands for itself outside notes.
        if (c < 0x80 && !(m_special[c / 64] & (std::uint64_t(1) << (c % 64)))) {
            if (m_depth == 0)
                *m_out++ = c;
        } else {
            put(c);
        }
    }
    void begin(char16_t *out)
    {
        m_out = out;
        m_depth = 0;
    }
    char16_t *end() const { return m_out; }

    // Writes the walked `text` to `out`, which has room for all of it; the characters written.
    // Every opening note bracket is taken to be closed: when one is not, unclosed() is true
    // afterwards and the text must be walked again with walkKeeping.
    qsizetype walk(const Buffer &text, char16_t *out)
    {
        begin(out);
        for (const char16_t c : text)
            step(c);
        return m_out - out;
    }

    bool unclosed() const { return m_depth > 0; }

    // The same walk that keeps the opening note brackets nothing closes.
    qsizetype walkKeeping(const Buffer &text, char16_t *out)
    {
        m_out = out;
        m_depth = 0;
        QVarLengthArray<qsizetype, 8> unclosed;
        findUnclosed(text, unclosed);
        qsizetype next = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (next < unclosed.size() && unclosed[next] == i) {
                // An opening note bracket that nothing closes stays in the text, as a stray
                // closing one does: the evaluator then flags the formula instead of the rest of
                // it vanishing unnoticed.
                *m_out++ = text[i];
                ++next;
            } else {
                put(text[i]);
            }
        }
        return m_out - out;
    }

private:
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
            *m_out++ = c;
            return;
        }
        if (m_depth > 0)
            return;
        if (c == m_calcOpen[0] || c == m_calcOpen[1])
            *m_out++ = u'(';
        else if (c == m_calcClose[0] || c == m_calcClose[1])
            *m_out++ = u')';
        // Chinese words beside the numbers ("长3.6*宽2.4") are explanations, not part of the sum.
        else if (c < 0x80)
            *m_out++ = c;
    }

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

    char16_t m_noteOpen;
    char16_t m_noteClose;
    char16_t m_calcOpen[2];
    char16_t m_calcClose[2];
    // The ASCII characters put() has a rule for.
    std::uint64_t m_special[2] = {};
    char16_t *m_out = nullptr;
    int m_depth = 0;
};

// The whole normalisation in one walk over the typed text, for the usual formula: no Latin
// function word can start in it (no "a" or "A" once its Chinese words are replaced) and no
// opening note bracket is left open. False, with `into` undefined, for any other text.
bool normalizeInOneWalk(QStringView in, Walker &walker, QString &into)
{
    // A Chinese word of two characters becomes at most five letters ("取整", "trunc").
    into.resize(in.size() * 5 / 2 + 1);
    char16_t *const out = reinterpret_cast<char16_t *>(into.data());
    walker.begin(out);
    const char16_t *p = reinterpret_cast<const char16_t *>(in.utf16());
    const char16_t *const end = p + in.size();
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (isLetterA(c))
                return false;
            walker.step(c);
            ++p;
            continue;
        }
        if (const char16_t sign = plainSign(c)) {
            if (isLetterA(sign))
                return false;
            walker.step(sign);
            ++p;
            continue;
        }
        if (startsChineseWord(c)) {
            const Word *hit = chineseWordAt(std::u16string_view(p, std::size_t(end - p)));
            if (hit) {
                if (hit->to.find(u'a') != std::u16string_view::npos)
                    return false;
                for (const char16_t letter : hit->to)
                    walker.step(letter);
                p += hit->from.size();
                continue;
            }
        }
        walker.step(c);
        ++p;
    }
    if (walker.unclosed())
        return false;
    into.resize(walker.end() - out);
    return true;
}

// True when `text` lies in the storage of `into`, which a walk straight into it would overwrite.
bool overlaps(QStringView text, const QString &into)
{
    const auto first = reinterpret_cast<std::uintptr_t>(into.constData());
    const auto last = first + std::uintptr_t(into.capacity()) * sizeof(QChar);
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    return begin < last && begin + std::uintptr_t(text.size()) * sizeof(QChar) > first;
}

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
    Walker walker(brackets);
    if (!overlaps(formula, into) && normalizeInOneWalk(formula, walker, into))
        return;

    Buffer replaced;
    const bool letterA = replaceChinese(formula, replaced);

    // What the walk sees: the text with its function words in the evaluator's spelling.
    Buffer words;
    if (letterA) {
        for (qsizetype i = 0; i < replaced.size();) {
            const char16_t c = replaced[i];
            if (isLetterA(c)) {
                if (const Word *w = latinWordAt(replaced, i)) {
                    append(words, w->to);
                    i += qsizetype(w->from.size());
                    continue;
                }
            }
            words.append(c);
            ++i;
        }
    }
    const Buffer &text = letterA ? words : replaced;

    // Written over the target's own text: a caller that normalises formula after formula into
    // one string allocates only when a longer formula outgrows it. The walk never writes more
    // characters than it reads.
    into.resize(text.size());
    char16_t *out = reinterpret_cast<char16_t *>(into.data());
    qsizetype written = walker.walk(text, out);
    if (walker.unclosed())
        written = walker.walkKeeping(text, out);
    into.resize(written);
}

} // namespace jss
