// A database another program holds locked, and a row another connection deleted meanwhile.
#include "JetFixture.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/jet/Transaction.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace jss;
using namespace jss::jet;

namespace {

// Another program's connection holding the file's exclusive lock until release().
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram()
    {
        release();
        sqlite3_close(m_db);
    }
    void release() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    void exec(const char *sql) { EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3 *m_db = nullptr;
};

class Locking : public test::FixtureDatabase
{
protected:
    Locking()
        : FixtureDatabase(QStringLiteral("Manage.mdb"), false)
    {
    }
};

// The lock goes while the open waits for it: the open must wait instead of failing at once
// on its first read.
TEST_F(Locking, OpeningWaitsForALockThatIsReleased)
{
    OtherProgram other(path);
    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.release();
    });
    EXPECT_NO_THROW(db.open());
    releaser.join();
    EXPECT_TRUE(db.isOpen());
}

TEST_F(Locking, ALockThatStaysFailsClearlyAndTheNextStatementOpensAgain)
{
    db.setBusyTimeout(50);
    {
        OtherProgram other(path);
        try {
            db.open();
            ADD_FAILURE() << "opened a locked file";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("正被其他程序使用"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Manage.mdb"))) << e.what();
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_THROW(db.execute(QStringLiteral("Delete from DeleteFile")), Error);
    }
    EXPECT_EQ(db.execute(QStringLiteral("Delete from DeleteFile")), 2);
    EXPECT_TRUE(db.isOpen());

    // A database closed on purpose stays closed.
    db.close();
    EXPECT_THROW(db.execute(QStringLiteral("Delete from DeleteFile")), Error);
}

TEST_F(Locking, EditingARowAnotherConnectionDeletedFailsAndWritesNothing)
{
    db.open();
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=2"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("GC_NA")).setAsString(QStringLiteral("改名"));
    {
        OtherProgram other(path);
        other.exec("DELETE FROM Manage WHERE GC_ID=2");
    }
    try {
        q.post();
        ADD_FAILURE() << "posted into a deleted row";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已被其他用户删除"))) << e.what();
    }
    EXPECT_EQ(q.state(), Query::State::Edit);
    q.cancel();
    Query check(db);
    check.setSql(QStringLiteral("Select * from Manage Where GC_NA='改名' or GC_ID=2"));
    check.open();
    EXPECT_EQ(check.recordCount(), 0);
}

} // namespace

// Another program reading the file keeps its shared lock through our commit: the commit fails,
// writes nothing, and says so in the user's words with the file's name.
TEST_F(Locking, ACommitRefusedBecauseAnotherProgramReadsSaysSoInChinese)
{
    db.open();
    db.setBusyTimeout(50);
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT * FROM DeleteFile", -1, &reading, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    {
        Transaction work(db);
        db.execute(QStringLiteral("Delete from DeleteFile"));
        try {
            work.commit();
            ADD_FAILURE() << "committed under a reader";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("正被其他程序使用"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Manage.mdb"))) << e.what();
        }
    }
    sqlite3_finalize(reading);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(db.execute(QStringLiteral("Delete from DeleteFile")), 2);
}
