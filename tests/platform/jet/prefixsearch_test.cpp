// The library tree clicks search by code prefix ("QD_NO Like 'c*' or QD_NO Like '闽c*'"): the
// rows must be exactly Jet's, and the search must go through the column's index.
#include "JetFixture.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/Query.h"

#include <sqlite3.h>

using namespace jss;
using namespace jss::jet;

namespace {

// Each test works on its own copy of the library fixture, which SetUp extends.
class PrefixSearch : public test::FixtureDatabase
{
protected:
    PrefixSearch()
        : FixtureDatabase(QStringLiteral("清单库.mdb"), false)
    {
    }

    // The extra rows probe the edges of a prefix search: both letter cases, '@' and '[' next to
    // the letters, a text with non-ASCII bytes after "a", and a NULL code. A second table, Codes,
    // has its own index and an integer column.
    void SetUp() override
    {
        // The base SetUp must finish without fatal failure before the file is changed. Otherwise
        // runSql would write to a file that was never prepared.
        ASSERT_NO_FATAL_FAILURE(FixtureDatabase::SetUp());
        test::runSql(path,
            "CREATE INDEX QDK_QD_NO ON QDK (QD_NO);"
            "CREATE TABLE Codes (id INTEGER PRIMARY KEY, code TEXT, n INTEGER);"
            "CREATE INDEX Codes_code ON Codes (code);"
            "INSERT INTO QDK (QD_NO, QD_NA) VALUES ('A01', 'a'), ('a02', 'b'), ('B01', 'c'), ('a', 'd'),"
            " ('A', 'e'), ('@1', 'f'), ('[1', 'g'), ('a\xF0\x9F\x98\x80', 'h'), ('ab', 'i'), ('b', 'j'), "
            "(NULL, 'k');"
            "INSERT INTO Codes (code, n) VALUES ('Ab1', 10), ('ab2', 12), ('AC', 1), ('a', 2), ('1', 13);");
        // The connection opens only after the extra schema and rows are written.
        db.setDatabaseName(path);
        db.open();
    }

    // Returns the named field's text for every row, in the statement's own order.
    QStringList column(const QString &sql, const QString &field)
    {
        Query q(db);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(field).asString();
        return out;
    }

    // Every row of the table whose field matches the pattern by Jet's rules, checked row by row.
    QStringList matching(const QString &table, const QString &field, const QString &pattern)
    {
        // The expected rows come from JetLikePattern applied in C++ to every row in rowid order.
        // The SQL Like being tested plays no part in building them.
        const JetLikePattern like(pattern.toStdString());
        QStringList out;
        Query q(db);
        q.setSql(QStringLiteral("Select * from %1 Order by rowid").arg(table));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const Field f = q.fieldByName(field);
            // A NULL field never matches, so the NULL-coded row never appears even for "*".
            if (!f.isNull() && like.matches(f.asString().toStdString()))
                out << f.asString();
        }
        return out;
    }

    // Prepends EXPLAIN QUERY PLAN to the same SQL that db.translate gives a Query. It collects
    // each plan row's detail text (column 3), one per line.
    QString plan(const QString &jetSql)
    {
        const QByteArray sql = ("EXPLAIN QUERY PLAN " + db.translate(jetSql).sql).toUtf8();
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sql.constData();
        QString out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + u'\n';
        sqlite3_finalize(stmt);
        return out;
    }
};

// Each case is checked twice, bare and inside parentheses, so the rewrite of Like must work in
// both places. Both results are in rowid order to line up with the reference list.
TEST_F(PrefixSearch, GivesExactlyTheRowsJetsLikeGives)
{
    const struct
    {
        const char *table, *field, *pattern;
    } cases[] = {
        { "QDK", "QD_NO", "0101*" }, { "QDK", "QD_NO", "010101*" }, { "QDK", "QD_NO", "闽0101*" },
        { "QDK", "QD_NO", "a*" }, { "QDK", "QD_NO", "A0*" }, { "QDK", "QD_NO", "@*" },
        { "QDK", "QD_NO", "a**" }, { "QDK", "QD_NO", "*" }, { "QDK", "QD_NO", "[1*" },
        { "QDK", "QD_NO", "a#*" }, { "QDK", "QD_NO", "a" }, { "QDK", "QD_NA", "挖*" },
        { "Codes", "code", "ab*" }, // a text column compared without its own collation
        { "Codes", "n", "1*" }, // a number column: "12" and "13" match as Jet's texts do
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field + " Like " + c.pattern);
        const QString table = QString::fromUtf8(c.table);
        const QString field = QString::fromUtf8(c.field);
        const QString pattern = QString::fromUtf8(c.pattern);
        const QStringList expected = matching(table, field, pattern);
        EXPECT_EQ(column(QStringLiteral("Select * from %1 Where %2 Like '%3' Order by rowid")
                             .arg(table, field, pattern),
                      field),
            expected);
        EXPECT_EQ(column(QStringLiteral("Select * from %1 Where (%2 Like '%3') Order by rowid")
                             .arg(table, field, pattern),
                      field),
            expected);
    }
    // Codes from both Like branches come back in QD_ID order, including the duplicate "010101001".
    // This shows an "or" of two prefixes neither loses nor repeats rows.
    EXPECT_EQ(
        column(QStringLiteral("Select * from QDK Where QD_NO Like '01010100*' or QD_NO Like '闽01010100*'"
                              " Order by QD_ID"),
            QStringLiteral("QD_NO")),
        (QStringList { QStringLiteral("010101001"), QStringLiteral("010101002"), QStringLiteral("010101003"),
            QStringLiteral("闽010101004"), QStringLiteral("010101001") }));
    // Not Like drops every text starting with "a" in either case. That leaves only the texts whose
    // first character is b or B.
    EXPECT_EQ(column(QStringLiteral(
                         "Select * from QDK Where QD_NO Not Like 'a*' and QD_NO Like '[ab]*' Order by QD_ID"),
                  QStringLiteral("QD_NO")),
        (QStringList { QStringLiteral("B01"), QStringLiteral("b") }));
}

// The index name must appear in the plan both for an "or" of two prefixes and alongside another
// condition with an order by.
TEST_F(PrefixSearch, UsesTheColumnsIndex)
{
    EXPECT_TRUE(plan(QStringLiteral("Select * from QDK Where QD_NO Like 'c*' or QD_NO Like '闽c*'"))
                    .contains(QStringLiteral("INDEX QDK_QD_NO")));
    EXPECT_TRUE(
        plan(QStringLiteral("Select * from QDK Where QDLB='2013' and QD_NO Like '0101*' Order by QD_NO"))
            .contains(QStringLiteral("INDEX QDK_QD_NO")));
    // A pattern that is no plain prefix stays a scan.
    EXPECT_FALSE(
        plan(QStringLiteral("Select * from QDK Where QD_NO Like '*01*'")).contains(QStringLiteral("INDEX")));
}

} // namespace
