/*
 * Rewrites the ToUnicode maps of a PDF written by Qt so that copied or searched text matches what
 * was drawn. mendPdfTextLayer finds each uncompressed stream holding an Identity-UCS CMap. It
 * names the stream's font through fontsByMap, which also reads the font's highest glyph code from
 * its descendant's /W array. mendCMap then expands the map into single-code entries, mends each
 * target from the hints or the radical table, and adds the glyphs the map left out. Each changed
 * map becomes a Splice, and all splices are applied in one forward copy while the cross-reference
 * offsets and startxref are shifted by the size changes before them. Any shape the parsing does
 * not expect returns the input unchanged.
 */
#include "report/core/PdfTextLayer.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <vector>

namespace jss::report {

namespace {

// One radical code unit and its ideograph. The table of these must stay sorted by radical,
// ascending, because ideographOfRadical binary-searches it.
struct Radical
{
    char16_t radical;
    char16_t ideograph;
};

// The unified ideograph each CJK radical and stroke stands for (Unicode's
// EquivalentUnifiedIdeograph.txt, targets in the basic plane).
constexpr Radical radicals[] = {
    { 0x2E81, 0x5382 },
    { 0x2E82, 0x4E5B },
    { 0x2E83, 0x4E5A },
    { 0x2E84, 0x4E59 },
    { 0x2E85, 0x4EBB },
    { 0x2E86, 0x5182 },
    { 0x2E88, 0x5200 },
    { 0x2E89, 0x5202 },
    { 0x2E8A, 0x535C },
    { 0x2E8B, 0x353E },
    { 0x2E8C, 0x5C0F },
    { 0x2E8D, 0x5C0F },
    { 0x2E8E, 0x5140 },
    { 0x2E8F, 0x5C23 },
    { 0x2E90, 0x5C22 },
    { 0x2E92, 0x5DF3 },
    { 0x2E93, 0x5E7A },
    { 0x2E94, 0x5F51 },
    { 0x2E96, 0x5FC4 },
    { 0x2E97, 0x5FC3 },
    { 0x2E98, 0x624C },
    { 0x2E99, 0x6535 },
    { 0x2E9B, 0x65E1 },
    { 0x2E9C, 0x65E5 },
    { 0x2E9D, 0x6708 },
    { 0x2E9E, 0x6B7A },
    { 0x2E9F, 0x6BCD },
    { 0x2EA0, 0x6C11 },
    { 0x2EA1, 0x6C35 },
    { 0x2EA2, 0x6C3A },
    { 0x2EA3, 0x706C },
    { 0x2EA4, 0x722B },
    { 0x2EA5, 0x722B },
    { 0x2EA6, 0x4E2C },
    { 0x2EA7, 0x725B },
    { 0x2EA8, 0x72AD },
    { 0x2EA9, 0x738B },
    { 0x2EAB, 0x76EE },
    { 0x2EAC, 0x793A },
    { 0x2EAD, 0x793B },
    { 0x2EAF, 0x7CF9 },
    { 0x2EB0, 0x7E9F },
    { 0x2EB1, 0x7F53 },
    { 0x2EB2, 0x7F52 },
    { 0x2EB3, 0x34C1 },
    { 0x2EB4, 0x5197 },
    { 0x2EB6, 0x7F8A },
    { 0x2EB9, 0x8002 },
    { 0x2EBA, 0x8080 },
    { 0x2EBB, 0x807F },
    { 0x2EBC, 0x8089 },
    { 0x2EBE, 0x8279 },
    { 0x2EBF, 0x8279 },
    { 0x2EC0, 0x8279 },
    { 0x2EC1, 0x864E },
    { 0x2EC2, 0x8864 },
    { 0x2EC3, 0x8980 },
    { 0x2EC4, 0x897F },
    { 0x2EC5, 0x89C1 },
    { 0x2EC6, 0x89D2 },
    { 0x2EC8, 0x8BA0 },
    { 0x2EC9, 0x8D1D },
    { 0x2ECB, 0x8F66 },
    { 0x2ECC, 0x8FB6 },
    { 0x2ECD, 0x8FB6 },
    { 0x2ECE, 0x8FB6 },
    { 0x2ECF, 0x9091 },
    { 0x2ED0, 0x9485 },
    { 0x2ED1, 0x9577 },
    { 0x2ED2, 0x9578 },
    { 0x2ED3, 0x957F },
    { 0x2ED4, 0x95E8 },
    { 0x2ED6, 0x961D },
    { 0x2ED7, 0x96E8 },
    { 0x2ED8, 0x9752 },
    { 0x2ED9, 0x97E6 },
    { 0x2EDA, 0x9875 },
    { 0x2EDB, 0x98CE },
    { 0x2EDC, 0x98DE },
    { 0x2EDD, 0x98DF },
    { 0x2EDF, 0x98E0 },
    { 0x2EE0, 0x9963 },
    { 0x2EE2, 0x9A6C },
    { 0x2EE3, 0x9AA8 },
    { 0x2EE4, 0x9B3C },
    { 0x2EE5, 0x9C7C },
    { 0x2EE6, 0x9E1F },
    { 0x2EE7, 0x5364 },
    { 0x2EE8, 0x9EA6 },
    { 0x2EE9, 0x9EC4 },
    { 0x2EEA, 0x9EFE },
    { 0x2EEB, 0x6589 },
    { 0x2EEC, 0x9F50 },
    { 0x2EED, 0x6B6F },
    { 0x2EEE, 0x9F7F },
    { 0x2EEF, 0x7ADC },
    { 0x2EF0, 0x9F99 },
    { 0x2EF1, 0x9F9C },
    { 0x2EF2, 0x4E80 },
    { 0x2EF3, 0x9F9F },
    { 0x2F00, 0x4E00 },
    { 0x2F01, 0x4E28 },
    { 0x2F02, 0x4E36 },
    { 0x2F03, 0x4E3F },
    { 0x2F04, 0x4E59 },
    { 0x2F05, 0x4E85 },
    { 0x2F06, 0x4E8C },
    { 0x2F07, 0x4EA0 },
    { 0x2F08, 0x4EBA },
    { 0x2F09, 0x513F },
    { 0x2F0A, 0x5165 },
    { 0x2F0B, 0x516B },
    { 0x2F0C, 0x5182 },
    { 0x2F0D, 0x5196 },
    { 0x2F0E, 0x51AB },
    { 0x2F0F, 0x51E0 },
    { 0x2F10, 0x51F5 },
    { 0x2F11, 0x5200 },
    { 0x2F12, 0x529B },
    { 0x2F13, 0x52F9 },
    { 0x2F14, 0x5315 },
    { 0x2F15, 0x531A },
    { 0x2F16, 0x5338 },
    { 0x2F17, 0x5341 },
    { 0x2F18, 0x535C },
    { 0x2F19, 0x5369 },
    { 0x2F1A, 0x5382 },
    { 0x2F1B, 0x53B6 },
    { 0x2F1C, 0x53C8 },
    { 0x2F1D, 0x53E3 },
    { 0x2F1E, 0x56D7 },
    { 0x2F1F, 0x571F },
    { 0x2F20, 0x58EB },
    { 0x2F21, 0x5902 },
    { 0x2F22, 0x590A },
    { 0x2F23, 0x5915 },
    { 0x2F24, 0x5927 },
    { 0x2F25, 0x5973 },
    { 0x2F26, 0x5B50 },
    { 0x2F27, 0x5B80 },
    { 0x2F28, 0x5BF8 },
    { 0x2F29, 0x5C0F },
    { 0x2F2A, 0x5C22 },
    { 0x2F2B, 0x5C38 },
    { 0x2F2C, 0x5C6E },
    { 0x2F2D, 0x5C71 },
    { 0x2F2E, 0x5DDB },
    { 0x2F2F, 0x5DE5 },
    { 0x2F30, 0x5DF1 },
    { 0x2F31, 0x5DFE },
    { 0x2F32, 0x5E72 },
    { 0x2F33, 0x5E7A },
    { 0x2F34, 0x5E7F },
    { 0x2F35, 0x5EF4 },
    { 0x2F36, 0x5EFE },
    { 0x2F37, 0x5F0B },
    { 0x2F38, 0x5F13 },
    { 0x2F39, 0x5F50 },
    { 0x2F3A, 0x5F61 },
    { 0x2F3B, 0x5F73 },
    { 0x2F3C, 0x5FC3 },
    { 0x2F3D, 0x6208 },
    { 0x2F3E, 0x6236 },
    { 0x2F3F, 0x624B },
    { 0x2F40, 0x652F },
    { 0x2F41, 0x6534 },
    { 0x2F42, 0x6587 },
    { 0x2F43, 0x6597 },
    { 0x2F44, 0x65A4 },
    { 0x2F45, 0x65B9 },
    { 0x2F46, 0x65E0 },
    { 0x2F47, 0x65E5 },
    { 0x2F48, 0x66F0 },
    { 0x2F49, 0x6708 },
    { 0x2F4A, 0x6728 },
    { 0x2F4B, 0x6B20 },
    { 0x2F4C, 0x6B62 },
    { 0x2F4D, 0x6B79 },
    { 0x2F4E, 0x6BB3 },
    { 0x2F4F, 0x6BCB },
    { 0x2F50, 0x6BD4 },
    { 0x2F51, 0x6BDB },
    { 0x2F52, 0x6C0F },
    { 0x2F53, 0x6C14 },
    { 0x2F54, 0x6C34 },
    { 0x2F55, 0x706B },
    { 0x2F56, 0x722A },
    { 0x2F57, 0x7236 },
    { 0x2F58, 0x723B },
    { 0x2F59, 0x723F },
    { 0x2F5A, 0x7247 },
    { 0x2F5B, 0x7259 },
    { 0x2F5C, 0x725B },
    { 0x2F5D, 0x72AC },
    { 0x2F5E, 0x7384 },
    { 0x2F5F, 0x7389 },
    { 0x2F60, 0x74DC },
    { 0x2F61, 0x74E6 },
    { 0x2F62, 0x7518 },
    { 0x2F63, 0x751F },
    { 0x2F64, 0x7528 },
    { 0x2F65, 0x7530 },
    { 0x2F66, 0x758B },
    { 0x2F67, 0x7592 },
    { 0x2F68, 0x7676 },
    { 0x2F69, 0x767D },
    { 0x2F6A, 0x76AE },
    { 0x2F6B, 0x76BF },
    { 0x2F6C, 0x76EE },
    { 0x2F6D, 0x77DB },
    { 0x2F6E, 0x77E2 },
    { 0x2F6F, 0x77F3 },
    { 0x2F70, 0x793A },
    { 0x2F71, 0x79B8 },
    { 0x2F72, 0x79BE },
    { 0x2F73, 0x7A74 },
    { 0x2F74, 0x7ACB },
    { 0x2F75, 0x7AF9 },
    { 0x2F76, 0x7C73 },
    { 0x2F77, 0x7CF8 },
    { 0x2F78, 0x7F36 },
    { 0x2F79, 0x7F51 },
    { 0x2F7A, 0x7F8A },
    { 0x2F7B, 0x7FBD },
    { 0x2F7C, 0x8001 },
    { 0x2F7D, 0x800C },
    { 0x2F7E, 0x8012 },
    { 0x2F7F, 0x8033 },
    { 0x2F80, 0x807F },
    { 0x2F81, 0x8089 },
    { 0x2F82, 0x81E3 },
    { 0x2F83, 0x81EA },
    { 0x2F84, 0x81F3 },
    { 0x2F85, 0x81FC },
    { 0x2F86, 0x820C },
    { 0x2F87, 0x821B },
    { 0x2F88, 0x821F },
    { 0x2F89, 0x826E },
    { 0x2F8A, 0x8272 },
    { 0x2F8B, 0x8278 },
    { 0x2F8C, 0x864D },
    { 0x2F8D, 0x866B },
    { 0x2F8E, 0x8840 },
    { 0x2F8F, 0x884C },
    { 0x2F90, 0x8863 },
    { 0x2F91, 0x897E },
    { 0x2F92, 0x898B },
    { 0x2F93, 0x89D2 },
    { 0x2F94, 0x8A00 },
    { 0x2F95, 0x8C37 },
    { 0x2F96, 0x8C46 },
    { 0x2F97, 0x8C55 },
    { 0x2F98, 0x8C78 },
    { 0x2F99, 0x8C9D },
    { 0x2F9A, 0x8D64 },
    { 0x2F9B, 0x8D70 },
    { 0x2F9C, 0x8DB3 },
    { 0x2F9D, 0x8EAB },
    { 0x2F9E, 0x8ECA },
    { 0x2F9F, 0x8F9B },
    { 0x2FA0, 0x8FB0 },
    { 0x2FA1, 0x8FB5 },
    { 0x2FA2, 0x9091 },
    { 0x2FA3, 0x9149 },
    { 0x2FA4, 0x91C6 },
    { 0x2FA5, 0x91CC },
    { 0x2FA6, 0x91D1 },
    { 0x2FA7, 0x9577 },
    { 0x2FA8, 0x9580 },
    { 0x2FA9, 0x961C },
    { 0x2FAA, 0x96B6 },
    { 0x2FAB, 0x96B9 },
    { 0x2FAC, 0x96E8 },
    { 0x2FAD, 0x9751 },
    { 0x2FAE, 0x975E },
    { 0x2FAF, 0x9762 },
    { 0x2FB0, 0x9769 },
    { 0x2FB1, 0x97CB },
    { 0x2FB2, 0x97ED },
    { 0x2FB3, 0x97F3 },
    { 0x2FB4, 0x9801 },
    { 0x2FB5, 0x98A8 },
    { 0x2FB6, 0x98DB },
    { 0x2FB7, 0x98DF },
    { 0x2FB8, 0x9996 },
    { 0x2FB9, 0x9999 },
    { 0x2FBA, 0x99AC },
    { 0x2FBB, 0x9AA8 },
    { 0x2FBC, 0x9AD8 },
    { 0x2FBD, 0x9ADF },
    { 0x2FBE, 0x9B25 },
    { 0x2FBF, 0x9B2F },
    { 0x2FC0, 0x9B32 },
    { 0x2FC1, 0x9B3C },
    { 0x2FC2, 0x9B5A },
    { 0x2FC3, 0x9CE5 },
    { 0x2FC4, 0x9E75 },
    { 0x2FC5, 0x9E7F },
    { 0x2FC6, 0x9EA5 },
    { 0x2FC7, 0x9EBB },
    { 0x2FC8, 0x9EC3 },
    { 0x2FC9, 0x9ECD },
    { 0x2FCA, 0x9ED1 },
    { 0x2FCB, 0x9EF9 },
    { 0x2FCC, 0x9EFD },
    { 0x2FCD, 0x9F0E },
    { 0x2FCE, 0x9F13 },
    { 0x2FCF, 0x9F20 },
    { 0x2FD0, 0x9F3B },
    { 0x2FD1, 0x9F4A },
    { 0x2FD2, 0x9F52 },
    { 0x2FD3, 0x9F8D },
    { 0x2FD4, 0x9F9C },
    { 0x2FD5, 0x9FA0 },
    { 0x31CF, 0x4E40 },
    { 0x31D0, 0x4E00 },
    { 0x31D1, 0x4E28 },
    { 0x31D2, 0x4E3F },
    { 0x31D3, 0x4E3F },
    { 0x31D4, 0x4E36 },
    { 0x31D6, 0x4E5B },
    { 0x31DA, 0x4E85 },
    { 0x31DD, 0x4E40 },
    { 0x31DF, 0x4E5A },
    { 0x31E0, 0x4E59 },
};

// One replacement in the input: oldSize bytes from `at` become `bytes`. Splices are pushed in
// increasing `at` order as the stream matches run forward, which the copy loop and shift both rely
// on.
struct Splice
{
    qsizetype at; // where the old bytes started
    // Length of the replaced span; with bytes.size() it gives how far every later offset moves.
    qsizetype oldSize;
    QByteArray bytes;
};

// The predicate run over the first ten bytes of a cross-reference line to recognise an entry.
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Upper-case hex padded to four digits, e.g. 0x41 gives "0041". A value above 0xFFFF is not cut,
// so it gives more than four digits.
QByteArray hex4(uint v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

// The hex strings <....> of `text`, in order.
QList<QByteArray> hexTokens(const QByteArray &text)
{
    QList<QByteArray> out;
    qsizetype i = 0;
    while ((i = text.indexOf('<', i)) >= 0) {
        const qsizetype end = text.indexOf('>', i + 1);
        // An unclosed '<' ends the scan; the tokens found before it are kept.
        if (end < 0)
            break;
        // The token excludes the brackets, so "<>" yields an empty token.
        out << text.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    return out;
}

// Four hex digits per UTF-16 code unit, so a character beyond the basic plane (a surrogate pair)
// gives eight, as a ToUnicode target requires.
QByteArray hexOf(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += hex4(c.unicode());
    return out;
}

// Target text of one mapping: what was drawn with the glyph when the drawing side says, else
// the ideograph of a radical.
QByteArray mendedTarget(const QByteArray &target, const PdfFontText *drawn, bool &changed)
{
    // Only one-code-unit targets are mended; longer targets such as multi-character texts pass
    // through untouched.
    if (target.size() != 4)
        return target;
    bool ok = false;
    const uint v = target.toUInt(&ok, 16);
    if (!ok)
        return target;
    // When the font has hints they alone decide: a code with no hint keeps its target and gets no
    // radical fallback.
    if (drawn) {
        const auto it = drawn->drawnFor.constFind(static_cast<char16_t>(v));
        if (it == drawn->drawnFor.cend() || it->isEmpty())
            return target;
        // `changed` is only ever set, never cleared, so it tells the caller whether any entry of
        // the whole map differs.
        changed = true;
        return hexOf(*it);
    }
    // A code not in the table comes back equal, and the target is kept.
    const char16_t m = ideographOfRadical(static_cast<char16_t>(v));
    if (m == v)
        return target;
    changed = true;
    return hex4(m);
}

// The highest glyph code a CIDFont's width array /W [...] names; -1 when there is none.
qint64 lastCodeOf(const QByteArray &widths)
{
    // Width arrays mix "c [w1 w2 ...]" (widths for c onward) and "cfirst clast w" triples. E.g. "3
    // [500 600] 10 20 700" gives 3+2-1 = 4 from the list, then 20 from the triple, so 20.
    qint64 last = -1;
    QList<qint64> numbers; // the numbers since the last bracketed list
    qsizetype i = 0;
    while (i < widths.size()) {
        const char c = widths[i];
        if (c == '[') {
            const qsizetype close = widths.indexOf(']', i + 1);
            // An unclosed list, or a list with no code before it, makes the result unknown rather
            // than a guess.
            if (close < 0 || numbers.isEmpty())
                return -1;
            // The widths inside the brackets are counted by splitting the whitespace-normalised
            // text on single spaces.
            const qint64 count = widths.mid(i + 1, close - i - 1).simplified().split(' ').size();
            last = std::max(last, numbers.back() + count - 1);
            numbers.clear();
            i = close + 1;
        } else if (c >= '0' && c <= '9') {
            qsizetype end = i;
            // Digits and dots are read as one token, so a fractional width still counts as a
            // single number.
            while (end < widths.size() && ((widths[end] >= '0' && widths[end] <= '9') || widths[end] == '.'))
                ++end;
            numbers << widths.mid(i, end - i).toLongLong();
            // Three loose numbers form a range triple whose second number is its last code.
            if (numbers.size() == 3) { // first last width
                last = std::max(last, numbers[1]);
                numbers.clear();
            }
            i = end;
        } else {
            ++i;
        }
    }
    return last;
}

// The ToUnicode map rebuilt with single-code entries, or empty when nothing in it changes.
// `lastCode` is the font's highest glyph code, for glyphs the map leaves out (-1: unknown).
QByteArray mendCMap(const QByteArray &cmap, const PdfFontText *drawn, qint64 lastCode)
{
    // One source code and its hex target; every bfrange is expanded into these so the map can be
    // rewritten as bfchar only.
    struct Entry
    {
        uint code;
        QByteArray target;
    };
    std::vector<Entry> entries;
    bool changed = false;
    // Walks every begin…end section of one kind, passing each non-blank line to `each`. It reports
    // false on an unclosed section or on a line `each` rejects, which makes the whole mend give
    // up.
    const auto block = [&](const char *begin, const char *end, auto each) {
        qsizetype from = 0;
        while ((from = cmap.indexOf(begin, from)) >= 0) {
            const qsizetype to = cmap.indexOf(end, from);
            if (to < 0)
                return false;
            // Parsing starts after the line holding the begin keyword, so its "n beginbf…" count
            // is not read as an entry.
            const qsizetype lineStart = cmap.indexOf('\n', from) + 1;
            for (const QByteArray &line : cmap.mid(lineStart, to - lineStart).split('\n'))
                if (!line.trimmed().isEmpty() && !each(line))
                    return false;
            from = to;
        }
        return true;
    };
    // A bfchar line must hold exactly two hex tokens: source code and target.
    const bool chars = block("beginbfchar", "endbfchar", [&](const QByteArray &line) {
        const QList<QByteArray> t = hexTokens(line);
        if (t.size() != 2)
            return false;
        entries.push_back({ t[0].toUInt(nullptr, 16), mendedTarget(t[1], drawn, changed) });
        return true;
    });
    const bool ranges = block("beginbfrange", "endbfrange", [&](const QByteArray &line) {
        const QList<QByteArray> t = hexTokens(line);
        if (t.size() < 3)
            return false;
        const uint first = t[0].toUInt(nullptr, 16), last = t[1].toUInt(nullptr, 16);
        // Rejects reversed ranges and ranges of more than 65536 codes, which bounds the expansion.
        if (last < first || last - first > 0xFFFF)
            return false;
        // Array form: one target per code. E.g. "<0010> <0012> [<0041> <0042> <0043>]" has 5
        // tokens, and 5-2 = 3 = 0x12-0x10+1.
        if (line.contains('[')) {
            if (t.size() - 2 != static_cast<qsizetype>(last - first + 1))
                return false;
            for (uint c = first; c <= last; ++c)
                entries.push_back(
                    { c, mendedTarget(t[static_cast<qsizetype>(c - first + 2)], drawn, changed) });
            return true;
        }
        // A run of consecutive code points from one start (the last byte pair counts up).
        bool ok = false;
        // Run form: the start must be one four-digit code unit. E.g. "<0005> <0007> <0041>" gives
        // 0005→0041, 0006→0042 and 0007→0043.
        const uint start = t[2].toUInt(&ok, 16);
        if (!ok || t[2].size() != 4)
            return false;
        for (uint c = first; c <= last; ++c)
            entries.push_back({ c, mendedTarget(hex4(start + (c - first)), drawn, changed) });
        return true;
    });
    // A malformed section of either kind leaves the map as it was.
    if (!chars || !ranges)
        return {};
    // The glyphs the map leaves out, in code order, are the unnamed texts in the order drawn;
    // when the counts differ the drawing was not what the hints describe, and nothing is guessed.
    if (drawn && !drawn->unnamed.isEmpty() && lastCode > 0 && lastCode <= 0xFFFF) {
        // Flags for codes 0..lastCode; lastCode is capped at 0xFFFF by the check above, so this
        // stays bounded.
        std::vector<bool> named(static_cast<size_t>(lastCode) + 1, false);
        for (const Entry &e : entries)
            if (e.code <= lastCode)
                named[e.code] = true;
        std::vector<uint> unnamed;
        // Code 0 is never counted as missing. E.g. lastCode 5 with entries for 1, 2 and 4 leaves 3
        // and 5; two hinted texts then go to 3 and 5, in that order.
        for (uint code = 1; code <= lastCode; ++code)
            if (!named[code])
                unnamed.push_back(code);
        if (unnamed.size() == static_cast<size_t>(drawn->unnamed.size())) {
            for (size_t i = 0; i < unnamed.size(); ++i)
                entries.push_back({ unnamed[i], hexOf(drawn->unnamed[static_cast<qsizetype>(i)]) });
            changed = true;
            // Sorting puts the added codes among the others, so the output blocks run in code
            // order.
            std::sort(entries.begin(), entries.end(),
                [](const Entry &a, const Entry &b) { return a.code < b.code; });
        }
    }
    if (!changed)
        return {};
    // Everything through endcodespacerange and everything from endcmap on is kept. All old bfchar
    // and bfrange sections between them are replaced.
    const qsizetype headEnd = cmap.indexOf("endcodespacerange");
    const qsizetype tail = cmap.indexOf("endcmap");
    if (headEnd < 0 || tail < 0)
        return {};
    QByteArray out = cmap.left(headEnd + qsizetype(qstrlen("endcodespacerange"))) + '\n';
    // Blocks of at most 100 entries, the most one bf section may hold. E.g. 250 entries give
    // blocks of 100, 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            out += '<' + hex4(entries[k].code) + "> <" + entries[k].target + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.mid(tail);
    return out;
}

// The body of object `number` ("n 0 obj ... endobj"), or empty.
QByteArray objectText(const QByteArray &pdf, const QByteArray &number)
{
    // The leading newline anchors the header at a line start, so looking for "12 0 obj" cannot hit
    // "112 0 obj".
    const QByteArray head = '\n' + number + " 0 obj";
    const qsizetype at = pdf.indexOf(head);
    if (at < 0)
        return {};
    // The body runs to the first "endobj" after the header.
    const qsizetype end = pdf.indexOf("endobj", at);
    return end < 0 ? QByteArray() : pdf.mid(at + head.size(), end - at - head.size());
}

// The font's PostScript name and the highest glyph code its /W names, -1 when unknown.
struct FontOfMap
{
    QByteArray name;
    qint64 lastCode = -1;
};

// The fonts whose ToUnicode maps are the given objects, by the maps' object numbers.
QHash<QByteArray, FontOfMap> fontsByMap(const QByteArray &pdf, const QString &latin)
{
    // Only Type0 Identity-H fonts whose keys come in exactly this order and spacing are matched.
    // The captures are the name, the descendant font object and the ToUnicode object; a map whose
    // font is not matched is mended with no hints and no last code.
    static const QRegularExpression type0(
        QStringLiteral("/Subtype /Type0\\s*/BaseFont /([^\\s/]+)\\s*/Encoding "
                       "/Identity-H\\s*/DescendantFonts \\[(\\d+) 0 R\\]\\s*/ToUnicode (\\d+) 0 R"));
    QHash<QByteArray, FontOfMap> out;
    for (auto it = type0.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        FontOfMap f;
        f.name = m.captured(1).toLatin1();
        const QByteArray descendant = objectText(pdf, m.captured(2).toLatin1());
        if (const qsizetype w = descendant.indexOf("/W ["); w >= 0) {
            // The array ends at the bracket that closes its first one.
            int depth = 0;
            // w+3 is the '[' of "/W [", so depth becomes 1 there and returns to 0 at its matching
            // ']'.
            qsizetype end = w + 3;
            for (; end < descendant.size(); ++end) {
                depth += descendant[end] == '[' ? 1 : descendant[end] == ']' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            // Only the text between the outer brackets is passed on.
            f.lastCode = lastCodeOf(descendant.mid(w + 4, end - w - 4));
        }
        // Keyed by the ToUnicode object number, the same number the stream header's first capture
        // gives.
        out.insert(m.captured(3).toLatin1(), f);
    }
    return out;
}

} // namespace

// Binary search by radical; any code not in the table comes back unchanged.
char16_t ideographOfRadical(char16_t c)
{
    const auto it = std::lower_bound(std::begin(radicals), std::end(radicals), c,
        [](const Radical &r, char16_t v) { return r.radical < v; });
    return it != std::end(radicals) && it->radical == c ? it->ideograph : c;
}

QByteArray mendPdfTextLayer(const QByteArray &pdf, const PdfTextHints &hints)
{
    // Qt writes each ToUnicode map uncompressed, as "n 0 obj\n<< /Length n >>\nstream\n".
    static const QRegularExpression streamHead(
        QStringLiteral("(\\d+) 0 obj\\r?\\n(<< /Length (\\d+) >>\\r?\\nstream\\r?\\n)"));
    std::vector<Splice> splices;
    // fromLatin1 turns each byte into one QChar, so match positions in `latin` are byte offsets in
    // `pdf`.
    const QString latin = QString::fromLatin1(pdf);
    const QHash<QByteArray, FontOfMap> fonts = fontsByMap(pdf, latin);
    for (auto it = streamHead.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Stream data starts right after the "stream" line; its byte count comes from /Length.
        const qsizetype body = m.capturedEnd();
        const qsizetype length = m.captured(3).toLongLong();
        // A length running past the file means the file is not of the expected shape, and nothing
        // is changed.
        if (body + length > pdf.size())
            return pdf;
        const QByteArray content = pdf.mid(body, length);
        // Only Identity-UCS CMaps are touched; other streams are skipped.
        if (!content.contains("begincmap") || !content.contains("Adobe-Identity-UCS"))
            continue;
        // A map no font was matched to gets an empty name and lastCode -1.
        const FontOfMap font = fonts.value(m.captured(1).toLatin1());
        const auto drawn = hints.constFind(font.name);
        const QByteArray mended
            = mendCMap(content, drawn == hints.cend() ? nullptr : &drawn.value(), font.lastCode);
        if (mended.isEmpty())
            continue;
        // The splice runs from the dictionary through the end of the stream data, and "endstream"
        // stays after it. The new /Length is the mended size, so the stream stays consistent.
        splices.push_back({ m.capturedStart(2), body + length - m.capturedStart(2),
            "<< /Length " + QByteArray::number(mended.size()) + " >>\nstream\n" + mended });
    }
    if (splices.empty())
        return pdf;
    // An offset moves by the summed size change of every splice starting before it. E.g. a splice
    // at 1000 that grows by 40 moves offset 5000 to 5040 and leaves 900 where it is.
    const auto shift = [&](qsizetype offset) {
        qsizetype delta = 0;
        for (const Splice &s : splices)
            if (s.at < offset)
                delta += s.bytes.size() - s.oldSize;
        return offset + delta;
    };
    // The cross-reference table: "xref\n0 n\n" and n entries of 20 bytes, then startxref.
    const qsizetype xref = pdf.lastIndexOf("\nxref");
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (xref < 0 || start < xref)
        return pdf;
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    for (const Splice &s : splices) {
        // Copies the bytes between splices and then each splice's new bytes; this needs the
        // splices in order and non-overlapping.
        out += pdf.mid(from, s.at - from) + s.bytes;
        from = s.at + s.oldSize;
    }
    // Copies up to and including the newline before "xref", which is where the table's rewriting
    // starts.
    out += pdf.mid(from, xref + 1 - from);
    qsizetype pos = xref + 1;
    const qsizetype tableEnd = pdf.indexOf("trailer", pos);
    if (tableEnd < 0)
        return pdf;
    for (const QByteArray &line : pdf.mid(pos, tableEnd - pos).split('\n')) {
        // In-use entries have ten digits, a space and end in 'n'. Free entries and the subsection
        // line "0 n" fail this test and are copied as they are.
        if (line.size() >= 18 && line[10] == ' ' && std::all_of(line.begin(), line.begin() + 10, isHex)
            && line.trimmed().endsWith('n')) {
            const qsizetype offset = line.left(10).toLongLong();
            // The new offset is padded back to ten digits and the rest of the line is kept, so the
            // entry keeps its width.
            out += QByteArray::number(shift(offset)).rightJustified(10, '0') + line.mid(10);
        } else {
            out += line;
        }
        out += '\n';
    }
    // Drops the newline added after the last piece, the text just before "trailer", which already
    // ends where the source did.
    out.chop(1);
    const QByteArray rest = pdf.mid(tableEnd);
    const qsizetype at = rest.indexOf("startxref");
    const qsizetype numberStart = rest.indexOf('\n', at) + 1;
    const qsizetype numberEnd = rest.indexOf('\n', numberStart);
    if (at < 0 || numberStart <= 0 || numberEnd < 0)
        return pdf;
    // The number after startxref becomes the shifted position of "xref" (xref+1); the text around
    // it is kept.
    out += rest.left(numberStart) + QByteArray::number(shift(xref + 1)) + rest.mid(numberEnd);
    return out;
}

} // namespace jss::report
