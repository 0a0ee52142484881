/*
 * Tests MakeLikeFilter, which turns the words a user types into Jet Like clauses on a filter,
 * first as text and then by running the result against a small SQLite library through the jet
 * layer, so Jet wildcards keep their meaning while SQL pattern characters and quotes match
 * literally and never end the string. OpenDatabase is tested for a missing file, which returns
 * false and keeps the previous library attached, and for a catalogue that failed at start, which
 * later statements attach on their own. TDM's report data sets are looked up by alias.
 */
#include "platform/base/Error.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace jss;

namespace {

TEST(MakeLikeFilter, BuildsOneQuotedClausePerWord)
{
    // Words split on single spaces: two spaces give an empty word and a '**' clause, while a
    // trailing space adds none. An empty search replaces whatever filter was passed in with QD_NA
    // Like '*', and a non-empty one appends with " and ". Each quote is doubled, so O'Neil becomes
    // O''Neil inside the literal.
    const struct
    {
        const char *search;
        const char *before;
        const char *filter;
    } cases[] = {
        { "土方 开挖", "", "QD_NA Like '*土方*' and QD_NA Like '*开挖*'" },
        { "", "", "QD_NA Like '*'" },
        { "", "QDLB='2013'", "QD_NA Like '*'" },
        { "土方", "QDLB='2013'", "QDLB='2013' and QD_NA Like '*土方*'" },
        { "土方  开挖", "", "QD_NA Like '*土方*' and QD_NA Like '**' and QD_NA Like '*开挖*'" },
        { "土方 ", "", "QD_NA Like '*土方*'" },
        { "O'Neil", "", "QD_NA Like '*O''Neil*'" },
        { "x' or '1'='1", "", "QD_NA Like '*x''*' and QD_NA Like '*or*' and QD_NA Like '*''1''=''1*'" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        QString filter = QString::fromUtf8(c.before);
        // The filter is both input and output.
        MakeLikeFilter(QStringLiteral("QD_NA"), QString::fromUtf8(c.search), filter);
        EXPECT_EQ(filter.toStdString(), c.filter);
    }
}

// Builds a real SQLite file under an .mdb name and attaches it as the bill library, as the program
// would.
class LibrarySearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("清单库.mdb"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // COLLATE NOCASE lets "o'neil" find O'Neil. Rows 11 and 12 catch % or _ passed through as
        // SQL wildcards: "100%" would also find "1000 混凝土" and "c30_" would also find "C30x混凝土".
        // Row 10 has no name and must never appear, not even for an empty search.
        const char *sql
            = "CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE,"
              " QD_NA TEXT COLLATE NOCASE);"
              "INSERT INTO QDK (QD_NO, QD_NA) VALUES ('1', '挖一般土方'), ('2', '挖沟槽土方 开挖深度2m'),"
              " ('3', 'O''Neil 基础'), ('4', '掺量100% 混凝土'), ('5', 'C30_混凝土'), ('6', '[甲] 钢筋'),"
              " ('7', '星*号 材料'), ('8', '问?号'), ('9', 'a;b--c'), ('10', NULL), ('11', '1000 混凝土'),"
              " ('12', 'C30x混凝土');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(OpenDatabase(dm.ddSysQD, path));
    }

    // Builds the statement in three lines as the program does and returns the matching codes in
    // QD_ID order, joined by commas, so each expectation is one string.
    std::string search(const QString &text)
    {
        QString filter;
        MakeLikeFilter(QStringLiteral("QD_NA"), text, filter);
        jet::Query &q = dm.qrySysQD;
        q.close();
        q.clearSql();
        q.addSqlLine(QStringLiteral("Select * from QDK "));
        q.addSqlLine(QStringLiteral(" Where ") + filter);
        q.addSqlLine(QStringLiteral(" Order by QD_ID"));
        q.open();
        QStringList codes;
        for (q.first(); !q.eof(); q.next())
            codes << q.fieldByName(QStringLiteral("QD_NO")).asString();
        return codes.join(QLatin1Char(',')).toStdString();
    }

    QTemporaryDir dir;
    QString path;
    TDM dm;
};

TEST_F(LibrarySearch, TypedTextFindsWhatTheUserMeansAndNeverBreaksTheStatement)
{
    const struct
    {
        const char *text;
        const char *codes;
    } cases[] = {
        { "土方 开挖", "2" },
        { "土方", "1,2" },
        { "", "1,2,3,4,5,6,7,8,9,11,12" },
        { "o'neil", "3" },
        { "'", "3" },
        { "''", "" },
        { "100%", "4" },
        { "%", "4" },
        { "c30_", "5" },
        { "_", "5" },
        { "[甲]", "6" }, // a Jet set of one character: 甲 anywhere
        { "[", "6" },
        { "[甲", "6" },
        { "甲]", "6" },
        { "*号", "7,8" },
        { "?号", "7,8" },
        { "星*号", "7" },
        { ";", "9" },
        { "--", "9" },
        { "a;b--c", "9" },
        { "'; drop table QDK; --", "" },
        { "x' or '1'='1", "" },
    };
    // '*' and '?' stay Jet wildcards while '%' and '_' match literally: "?号" finds both 星*号 and
    // 问?号, ? taking the one character before 号, but "星*号" finds only row 7. A lone "'" finds
    // O'Neil; "''" finds nothing, as no name holds two quotes in a row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A statement the layer rejects throws; catching it records a failure for that case and
        // lets the remaining ones run.
        try {
            EXPECT_EQ(search(QString::fromUtf8(c.text)), c.codes);
        } catch (const Error &e) {
            ADD_FAILURE() << e.what();
        }
    }
    // After the injection texts the table is still there and an ordinary search works.
    EXPECT_EQ(search(QStringLiteral("钢筋")), "6");
}

TEST(OpenDatabase, AMissingFileLeavesThePreviousLibraryInUse)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("一.dek"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(first.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE de (deid TEXT); INSERT INTO de VALUES ('000001');", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    TDM dm;
    ASSERT_TRUE(OpenDatabase(dm.ddSysDE, first));
    const QString missing = dir.filePath(QStringLiteral("二.dek"));
    // A missing path returns false instead of throwing, and does not create the file.
    EXPECT_FALSE(OpenDatabase(dm.ddSysDE, missing));
    EXPECT_FALSE(QFile::exists(missing));
    // The first library stays attached and its rows still read.
    EXPECT_TRUE(dm.ddSysDE.isOpen());
    dm.qrySysDE.setSql(QStringLiteral("Select * from de"));
    dm.qrySysDE.open();
    EXPECT_EQ(dm.qrySysDE.fieldByName(QStringLiteral("deid")).asString(), QStringLiteral("000001"));

    // Another letter case and "\" find the same file.
    EXPECT_TRUE(OpenDatabase(dm.ddSysDE,
        QString(first)
            .replace(QLatin1Char('/'), QLatin1Char('\\'))
            .replace(QStringLiteral(".dek"), QStringLiteral(".DEK"))));
    EXPECT_FALSE(dm.qrySysDE.isOpen()); // re-attaching closed the queries on it
}

// The catalogue as the frame attaches it at start-up, while another program holds its lock
// or before the file is there: the first use after the cause is gone must work, and a use
// before must name the file.
TEST(OpenDatabase, ACatalogueThatFailedAtStartIsTriedAgainByTheNextStatement)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Manage.mdb"));
    test::runSql(file,
        "CREATE TABLE Manage (GC_ID INTEGER PRIMARY KEY, GC_NA TEXT);"
        "INSERT INTO Manage VALUES (1, '综合办公楼');");
    const auto count = [](TDM &dm) {
        dm.aqryManage.setSql(QStringLiteral("Select * from Manage"));
        dm.aqryManage.open();
        return dm.aqryManage.recordCount();
    };
    {
        TDM dm;
        // A short busy timeout makes the locked open fail quickly instead of waiting.
        dm.ddManage.setBusyTimeout(50);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
        // Another connection holding an exclusive transaction keeps the file locked.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        try {
            (void)OpenDatabase(dm.ddManage, file);
            ADD_FAILURE() << "a locked file opened";
        } catch (const Error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Manage.mdb"))) << e.what();
        }
        // With the lock released, the first statement on the catalogue must attach it and find the
        // one row.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(count(dm), 1);
    }
    {
        TDM dm;
        const QString later = dir.filePath(QStringLiteral("Data/Manage.mdb"));
        // A missing file returns false, and a statement before the file exists throws naming its
        // native path; once the file is copied in, the same statement works.
        EXPECT_FALSE(OpenDatabase(dm.ddManage, later));
        try {
            (void)count(dm);
            ADD_FAILURE() << "a missing file opened";
        } catch (const Error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(later))) << e.what();
        }
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
        ASSERT_TRUE(QFile::copy(file, later));
        EXPECT_EQ(count(dm), 1);
    }
}

TEST(TDM, ReportDataSetsAreFoundByAlias)
{
    TDM dm;
    // Aliases map to data set members; an unknown alias gives null.
    EXPECT_EQ(dm.reportDataSet(QStringLiteral("工程量计算式")), &dm.rmdbReportNoJSS);
    EXPECT_EQ(dm.reportDataSet(QStringLiteral("工程量计算式(竖向)")), &dm.rmdbJSSVert);
    EXPECT_EQ(dm.reportDataSet(QStringLiteral("无")), nullptr);
    EXPECT_EQ(dm.qryReportJSS.sql(), QStringLiteral("select * from jss order by 分部id,id"));
    EXPECT_EQ(dm.dsGJK.query(), &dm.qryGJK);
}

} // namespace
