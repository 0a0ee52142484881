/*
 * Implements Jet's Like matching over UTF-8 bytes and installs it as SQLite's like() function. The
 * constructor compiles a pattern into segments split at "*", each a run of literal, any-character,
 * digit and set elements. matches anchors the first and last segments unless a star stands at that
 * end, and takes the leftmost match for each middle one. ASCII letters are folded in both pattern
 * and text, while other characters compare by exact bytes or decoded code points. The SQLite
 * callback caches the compiled pattern between rows.
 */
#include "platform/jet/JetLike.h"

#include <sqlite3.h>

namespace jss::jet {

namespace {

char foldByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char32_t foldCode(char32_t c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Gives the length of a UTF-8 sequence from its lead byte. A continuation byte or an invalid lead
// counts as one byte.
size_t utf8Length(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Code point at pos and its length in bytes (a broken sequence counts byte by byte).
char32_t decodeAt(std::string_view s, size_t pos, size_t &len)
{
    const auto c = static_cast<unsigned char>(s[pos]);
    len = utf8Length(c);
    if (len == 1 || pos + len > s.size()) {
        len = 1;
        return c;
    }
    // Masks off the lead byte's length bits. For a three-byte lead, 0xFF >> 4 keeps its low four
    // bits.
    char32_t cp = c & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80) {
            len = 1;
            return c;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

bool hasAsciiLetter(std::string_view s)
{
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;
    return false;
}

// Leftmost position >= from where the folded literal occurs in text.
size_t findFolded(std::string_view text, std::string_view literal, size_t from)
{
    // A literal with no letters needs no folding, so a plain byte search serves. The pattern's
    // literals are already folded, so only the text side is folded below.
    if (!hasAsciiLetter(literal))
        return text.find(literal, from);
    if (literal.size() > text.size())
        return std::string_view::npos;
    // last is the final start at which the literal still fits. For example, text of 5 bytes and a
    // literal of 2 allow starts 0 through 3.
    const size_t last = text.size() - literal.size();
    for (size_t p = from; p <= last; ++p) {
        size_t k = 0;
        while (k < literal.size() && foldByte(text[p + k]) == literal[k])
            ++k;
        if (k == literal.size())
            return p;
    }
    return std::string_view::npos;
}

} // namespace

JetLikePattern::JetLikePattern(std::string_view pattern)
{
    Segment current;
    // literal() appends to the open Literal element or starts a new one, so adjacent plain bytes
    // merge. For example, "ab?c" gives Literal "ab", Any, Literal "c".
    auto literal = [&current]() -> std::string & {
        if (current.empty() || current.back().op != Op::Literal)
            current.push_back({ Op::Literal, {}, {}, false });
        return current.back().literal;
    };
    auto closeSegment = [&]() {
        if (!current.empty())
            m_segments.push_back(std::move(current));
        current.clear();
    };
    // Stars only split segments, so these flags alone record whether anything may come before the
    // first segment or after the last. Consecutive stars leave no empty segment, because
    // closeSegment drops an empty one.
    m_leadingStar = !pattern.empty() && pattern.front() == '*';
    m_trailingStar = !pattern.empty() && pattern.back() == '*';
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '*') {
            closeSegment();
            ++i;
        } else if (c == '?') {
            current.push_back({ Op::Any, {}, {}, false });
            ++i;
        } else if (c == '#') {
            current.push_back({ Op::Digit, {}, {}, false });
            ++i;
        } else if (c == '[' && pattern.find(']', i + 2) != std::string_view::npos) {
            const size_t close = pattern.find(']', i + 2);
            Element set { Op::Set, {}, {}, false };
            size_t j = i + 1;
            // "!" means negation only when something follows it, so "[!]" is a set holding "!"
            // itself.
            if (pattern[j] == '!' && j + 1 < close) {
                set.negated = true;
                ++j;
            }
            while (j < close) {
                size_t len = 0;
                const char32_t from = foldCode(decodeAt(pattern, j, len));
                j += len;
                char32_t to = from;
                // A "-" between two characters makes a range, while a trailing one, as in "[a-]",
                // is a member.
                if (j + 1 < close && pattern[j] == '-') {
                    to = foldCode(decodeAt(pattern, j + 1, len));
                    j += 1 + len;
                }
                set.ranges.emplace_back(from, to);
            }
            current.push_back(std::move(set));
            i = close + 1;
        } else {
            // Plain bytes fold one at a time. Folding touches only ASCII capitals, so the bytes of
            // a multi-byte character pass unchanged.
            literal() += foldByte(c);
            ++i;
        }
    }
    closeSegment();
}

bool JetLikePattern::matchSegmentAt(const Segment &seg, std::string_view text, size_t pos, size_t &end) const
{
    for (const Element &e : seg) {
        if (e.op == Op::Literal) {
            if (pos + e.literal.size() > text.size())
                return false;
            for (size_t k = 0; k < e.literal.size(); ++k)
                if (foldByte(text[pos + k]) != e.literal[k])
                    return false;
            pos += e.literal.size();
            continue;
        }
        if (pos >= text.size())
            return false;
        size_t len = 0;
        // Any, Digit and Set each consume one whole code point, so "?" matches one Chinese
        // character rather than one byte.
        const char32_t cp = foldCode(decodeAt(text, pos, len));
        if (e.op == Op::Digit && !(cp >= '0' && cp <= '9'))
            return false;
        if (e.op == Op::Set) {
            bool in = false;
            for (const auto &[lo, hi] : e.ranges)
                in = in || (cp >= lo && cp <= hi);
            // Membership must differ from negation. A member fails in a negated set, and a
            // non-member fails in a plain one.
            if (in == e.negated)
                return false;
        }
        pos += len;
    }
    end = pos;
    return true;
}

size_t JetLikePattern::findSegment(const Segment &seg, std::string_view text, size_t from, size_t &end) const
{
    // A segment that opens with a literal jumps between occurrences of that literal instead of
    // trying every position.
    if (seg.front().op == Op::Literal) {
        for (size_t p = findFolded(text, seg.front().literal, from); p != std::string_view::npos;
             p = findFolded(text, seg.front().literal, p + 1))
            if (matchSegmentAt(seg, text, p, end))
                return p;
        return std::string_view::npos;
    }
    // Other segments are tried at each character start up to and including the text end. Stepping
    // one past the end stops the loop.
    for (size_t p = from; p <= text.size();
         p += p < text.size() ? utf8Length(static_cast<unsigned char>(text[p])) : 1)
        if (matchSegmentAt(seg, text, p, end))
            return p;
    return std::string_view::npos;
}

bool JetLikePattern::matches(std::string_view text) const
{
    // A pattern of only stars matches any text, while an empty pattern matches only empty text.
    if (m_segments.empty())
        return m_leadingStar || text.empty();
    size_t pos = 0;
    size_t idx = 0;
    size_t end = 0;
    // Without a leading star the first segment must match at offset 0. If it is also the only
    // segment and no star follows, it must end exactly at the text end.
    if (!m_leadingStar) {
        if (!matchSegmentAt(m_segments[0], text, 0, end))
            return false;
        if (m_segments.size() == 1 && !m_trailingStar)
            return end == text.size();
        pos = end;
        idx = 1;
    }
    const size_t lastIdx = m_segments.size() - 1;
    // Each middle segment takes its leftmost match, because a star follows it and so a later start
    // never allows more.
    for (; idx < lastIdx; ++idx) {
        if (findSegment(m_segments[idx], text, pos, end) == std::string_view::npos)
            return false;
        pos = end;
    }
    // This holds only when the single segment was anchored and a trailing star follows, so the
    // rest of the text is free.
    if (idx > lastIdx)
        return m_trailingStar || pos == text.size();
    const Segment &last = m_segments[lastIdx];
    if (m_trailingStar)
        return findSegment(last, text, pos, end) != std::string_view::npos;
    // With no trailing star the last segment must end exactly at the text end, so every start from
    // pos is tried. For example, "*ab" on "abab" fails at 0, because that match ends at 2, and
    // succeeds at 2.
    for (size_t p = pos; p <= text.size(); ++p)
        if (matchSegmentAt(last, text, p, end) && end == text.size())
            return true;
    return false;
}

namespace {

void deletePattern(void *p)
{
    delete static_cast<JetLikePattern *>(p);
}

void jetLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL
        || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Auxiliary slot 0 holds the pattern compiled from argv[0], so a constant pattern is parsed
    // once per statement rather than once per row.
    auto *pattern = static_cast<JetLikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int n = sqlite3_value_bytes(argv[0]);
        // An empty value may yield a null pointer from sqlite3_value_text, hence the "" fallback.
        pattern = new JetLikePattern(std::string_view(p ? p : "", static_cast<size_t>(n)));
        sqlite3_set_auxdata(ctx, 0, pattern, deletePattern);
        // SQLite may have freed it already when the argument is not a constant.
        pattern = static_cast<JetLikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            // When nothing was cached, the pattern is compiled on the stack for this one row only.
            JetLikePattern once(std::string_view(p ? p : "", static_cast<size_t>(n)));
            const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
            const int tn = sqlite3_value_bytes(argv[1]);
            sqlite3_result_int(
                ctx, once.matches(std::string_view(t ? t : "", static_cast<size_t>(tn))) ? 1 : 0);
            return;
        }
    }
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int tn = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, pattern->matches(std::string_view(t ? t : "", static_cast<size_t>(tn))) ? 1 : 0);
}

} // namespace

void registerJetLike(sqlite3 *db)
{
    // Only the two-argument form is replaced, so like() with ESCAPE stays SQLite's own. SQLite
    // calls like(pattern, text) for "text LIKE pattern", which is why argv[0] is the pattern.
    sqlite3_create_function(
        db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetLike, nullptr, nullptr);
}

} // namespace jss::jet
