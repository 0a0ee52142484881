// A fill of the report working database killed midway leaves its rollback journal. The
// next refresh puts a fresh copy of the blank in place; the old journal must not be rolled
// into it.
#include "workspace/reports/ReportFixture.h"

#include "workspace/reports/ReportRunner.h"

#include <sqlite3.h>

using namespace jss;

namespace {

using ReportDataJournal = test::ReportFixture;

// The journal of a transaction that was under way when its program died, with little cache
// so that the journal holds many of the pages as they were before it.
QByteArray hotJournalOf(const QString &database)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    // The fill's first part was committed; the second was under way.
    const char *work = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1;"
                       "CREATE TABLE fill(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                       "WHERE i<500) INSERT INTO fill SELECT randomblob(200) FROM n;"
                       "BEGIN; UPDATE fill SET x=randomblob(300); CREATE TABLE more(y);";
    EXPECT_EQ(sqlite3_exec(db, work, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const QByteArray journal = test::readAll(database + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return journal;
}

TEST_F(ReportDataJournal, ARefreshRemovesTheJournalAKilledFillLeft)
{
    const QString blank = appPath(QStringLiteral("报表/ReportData.rdt"));
    const QString working = appPath(QStringLiteral("报表/ReportData.mdb"));
    ASSERT_TRUE(QFile::copy(blank, working));
    const QByteArray journal = hotJournalOf(working);
    ASSERT_GT(journal.size(), 1024);
    // What the killed fill left: its database as far as it got, and the journal.
    ASSERT_TRUE(test::writeAll(working + QStringLiteral("-journal"), journal));

    ReportRunner runner(nullptr);
    const Status reset = runner.ResetReportData();
    ASSERT_TRUE(reset.ok()) << reset.message().toStdString();
    DM->ddReportData.close();

    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("-journal")));
    EXPECT_EQ(test::readAll(working), test::readAll(blank)) << "the fresh copy was changed at its first open";
}

} // namespace
