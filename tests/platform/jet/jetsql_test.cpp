/*
 * Checks that Jet statements are rewritten into SQLite text and that Jet Like patterns match as
 * Jet matches them. Each test is table-driven, and SCOPED_TRACE names the failing input.
 * translated() and the later tests pass an attach callback that turns any file named in an In
 * clause into the alias "aux1". The tests cover exact output text, statements that must be refused
 * with Error, the base table an updatable select reports, and a fixed random mix of awkward
 * tokens. That mix must either translate without opening a comment or be refused.
 */
#include "platform/base/Error.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/JetSql.h"

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::jet;

namespace {

// Keeps only the translated SQL text. Everything else in the result is dropped, so these cases
// check spelling only.
std::string translated(const char *jet)
{
    // The callback ignores the path it gets, so every In clause maps to the same alias. This is
    // why the expected output reads "aux1.GCGK".
    const AttachFile attach = [](const QString &file) { return QStringLiteral("aux1"); };
    return translateJetSql(QString::fromUtf8(jet), attach).sql.toStdString();
}

TEST(JetSql, TranslatesJetFormsAndLeavesQuotedTextAlone)
{
    // Outputs are compared as exact strings, so spacing matters: "deid>='001'" must come out as
    // "deid >= '001'". A date with no time gets midnight. "#6/2/2024 8:05:09#" is read month
    // first, giving June 2. "a--1" outside quotes becomes two minus signs, not a comment. A
    // trailing ";" is dropped.
    const struct
    {
        const char *jet;
        const char *sqlite;
    } cases[] = {
        { "Select Top 12 * from de where deid>='001' order by deid",
            "Select * from de where deid >= '001' order by deid LIMIT 12" },
        { "select (a&'、'&b) as c from t",
            "select(coalesce(a, '') || coalesce('、', '') || coalesce(b, '')) as c from t" },
        { "select f(x)&t.y from t", "select coalesce(f(x), '') || coalesce(t.y, '') from t" },
        { "select * from t where d<#2024-1-5#", "select * from t where d < '2024-01-05 00:00:00'" },
        { "select * from t where d<#2024/6/2 8:05#", "select * from t where d < '2024-06-02 08:05:00'" },
        { "select * from t where d<#6/2/2024 8:05:09#", "select * from t where d < '2024-06-02 08:05:09'" },
        { "select len(a) from t order by len(t.[a]) desc",
            "select length(a) from t order by length(t.[a]) desc" },
        { "select * from t where a=\"x'y\"", "select * from t where a = 'x''y'" },
        { "select * from GCGK in 'C:\\a b\\system.mdb' Where blmc='GCMC'",
            "select * from aux1.GCGK Where blmc = 'GCMC'" },
        { "update t set s=True, u=False", "update t set s = -1, u = 0" },
        { "select * from t where a='Top 3 & #x# -- ; len(b) in ''f'''",
            "select * from t where a = 'Top 3 & #x# -- ; len(b) in ''f'''" },
        { "select a--1 from t", "select a - - 1 from t" },
        { "select * from t;", "select * from t" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(translated(c.jet), c.sqlite);
    }
}

// Each input has an unclosed quote or bracket, a second statement after ";", or a date that cannot
// be read. "#13/2/2024#" fails because the first number is taken as the month. Each input must
// throw jss Error specifically, not any other exception.
TEST(JetSql, RejectsWhatCouldSmuggleAStatement)
{
    for (const char *bad : { "select * from t where a='x", "select * from t; drop table t",
             "select #not a date#", "select #13/2/2024#", "select [a from t" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(translated(bad), Error);
    }
}

// With a row-id name given, baseTable names the single table that rows can be written back to. It
// stays set through Top, In clauses and order by len(). It is empty for aggregates, distinct, two
// tables and group by.
TEST(JetSql, UpdatableSelectsCarryTheRowId)
{
    const AttachFile attach = [](const QString &) { return QStringLiteral("aux1"); };
    const auto base = [&](const char *sql) {
        return translateJetSql(QString::fromUtf8(sql), attach, QStringLiteral("rid")).baseTable.toStdString();
    };
    EXPECT_EQ(base("Select * from Manage Where GC_ID=1"), "Manage");
    EXPECT_EQ(base("Select * from GCGK in 'x.mdb' Where blmc='GCMC'"), "aux1.GCGK");
    EXPECT_EQ(base("Select *,len(csmc) as n from gjcs order by len(csmc) desc"), "gjcs");
    EXPECT_EQ(base("Select Top 3 * from de"), "de");
    EXPECT_EQ(base("Select Max(GC_ID) AS ID from Manage"), "");
    EXPECT_EQ(base("Select distinct(xGroup) from Manage"), "");
    EXPECT_EQ(base("Select count(*) as cnt from QDK"), "");
    EXPECT_EQ(base("Select * from a, b"), "");
    EXPECT_EQ(base("Select a from t group by a"), "");
}

// Cases pin down the Jet rules: "*" matches any run including none, "?" one character, "#" one
// digit, "[...]" a class and "[!...]" its complement. Matching ignores letter case, as "[a-c]*"
// matching "Bx" shows. "%" and "_" are plain characters. An unclosed "[" is taken literally. The
// whole text must match, so "010102" fails on "0101021".
TEST(JetLike, FollowsJetPatterns)
{
    const struct
    {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        { "*", "", true },
        { "*", "任何", true },
        { "**", "x", true },
        { "", "", true },
        { "", "a", false },
        { "*土方*", "挖一般土方", true },
        { "*土方*", "挖一般石方", false },
        { "*c30*", "C30混凝土", true },
        { "0101*", "010101001", true },
        { "0101*", "闽010101001", false },
        { "010102", "010102", true },
        { "010102", "0101021", false },
        { "?土方", "挖土方", true },
        { "?土方", "挖挖土方", false },
        { "1-#", "1-5", true },
        { "1-#", "1-0", true }, // every digit, the first and the last of the range too
        { "1-#", "1-9", true },
        { "1-#", "1-", false },
        { "1-#", "1-10", false },
        { "1-#", "1-a", false },
        { "1-#", "1-/", false },
        { "1-#", "1-:", false },
        { "[a-c]*", "Bx", true },
        { "[!a-c]*", "bx", false },
        { "[!a-c]*", "dx", true },
        { "[*]*", "*星", true },
        { "[*]*", "星", false },
        { "*100%*", "掺量100%以内", true },
        { "*100%*", "掺量1000以内", false },
        { "*_土*", "掺量_土方", true },
        { "*_土*", "掺量x土方", false },
        { "*[特殊*", "[特殊] 项", true },
        { "*a*b*c", "xaybzc", true },
        { "*a*b*c", "xaybzcd", false },
        { "a*a", "a", false },
        { "a*a", "aa", true },
        { "*o'neil*", "O'Neil", true },
        { "*;*", "a;b", true },
        { "*--*", "a--b", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        // Patterns and texts go in as UTF-8 std::string, so Chinese characters must count as
        // single characters for "?" to match "挖".
        EXPECT_EQ(JetLikePattern(c.pattern).matches(c.text), c.match);
    }
}

} // namespace

namespace {

// Statements pieced together from the translator's awkward tokens: each one either translates
// or is refused with a message, never anything worse (the sanitizers watch the test build).
TEST(JetSql, ArbitraryTokenSoupTranslatesOrIsRefused)
{
    // Some pieces appear more than once ("(" twice, "&" three times), which makes them come up
    // more often in the mix.
    const char *pieces[] = { "select", " ", "*", "&", "(", ")", "'a'", "''", "\"b\"", "#2024-1-2#", "#",
        "[x]", "[", "top", "5", "len", "(", "in", "'f.mdb'", "--", "/*", ";", ".", ",", "from", "t", "where",
        "distinct", "true", "中文", "&", "&", "'" };
    const AttachFile attach = [](const QString &) { return QStringLiteral("aux1"); };
    // The fixed seed rebuilds the same 3000 statements on every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString sql;
        // The length comes from the seed before the next step, giving 1 to 12 pieces. The first
        // statement has 12345 % 12 = 9, so 10 pieces.
        const int len = 1 + static_cast<int>(seed % 12);
        for (int k = 0; k < len; ++k) {
            // Unsigned arithmetic wraps modulo 2^32, which is defined behaviour. Taking bits from
            // 16 upward avoids the short cycles of this generator's low bits.
            seed = seed * 1103515245u + 12345u;
            sql += QString::fromUtf8(pieces[(seed >> 16) % std::size(pieces)]);
        }
        // Only jss Error is caught. Any other exception, or a crash under the sanitizers, fails
        // the test.
        try {
            const TranslatedSql t = translateJetSql(sql, attach, QStringLiteral("rid"));
            // Outside quoted texts and bracketed names no comment can start.
            if (!sql.contains(QLatin1Char('\'')) && !sql.contains(QLatin1Char('['))
                && !sql.contains(QLatin1Char('"'))) {
                EXPECT_FALSE(t.sql.contains(QStringLiteral("--")) || t.sql.contains(QStringLiteral("/*")))
                    << sql.toStdString();
            }
        } catch (const Error &) {
        }
    }
}

} // namespace
