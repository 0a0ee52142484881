#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// Jet's Like: "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]", "[!abc]" one
// character of (or not of) a set; letters compared without regard to case; "%" and "_" are
// plain characters. A "[" without its "]" is taken as itself, so no search text is an error.
// Works on UTF-8 bytes, folding the ASCII letters (Chinese text has no case).
namespace jss::jet {

class JetLikePattern
{
public:
    explicit JetLikePattern(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    enum class Op { Literal, Any, Digit, Set };
    struct Element
    {
        Op op;
        std::string literal; // Literal: folded bytes
        std::vector<std::pair<char32_t, char32_t>> ranges; // Set: folded code point ranges
        bool negated = false;
    };
    using Segment = std::vector<Element>;

    bool matchSegmentAt(const Segment &seg, std::string_view text, size_t pos, size_t &end) const;
    size_t findSegment(const Segment &seg, std::string_view text, size_t from, size_t &end) const;

    std::vector<Segment> m_segments; // separated by "*"
    bool m_leadingStar = false;
    bool m_trailingStar = false;
};

// Replaces the connection's like() so that "x Like 'pattern'" follows Jet's rules and is never
// true when x is NULL.
void registerJetLike(sqlite3 *db);

} // namespace jss::jet
