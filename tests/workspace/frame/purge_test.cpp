/*
 * Exercises PurgeDeletedFiles on a catalogue built from the shipped manage.sql, a recycle folder
 * of archives and a settings file, all inside one temporary folder per test. recycled() seeds
 * DeleteFile rows dated against the fixed now, and each test then checks the count returned, the
 * rows and archives left and the last purge date kept in the settings. The tests expect a first
 * start only to record the date, a new day to remove what is older than the kept days just once,
 * and a closed catalogue to fail with nothing removed.
 */
#include "TestSupport.h"

#include "platform/jet/Database.h"
#include "platform/jet/DateTimeText.h"
#include "platform/jet/Query.h"
#include "services/config/TSysConfig.h"
#include "workspace/frame/PurgeDeletedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;

namespace {

class PurgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash lets recycle + name form a file path directly.
        recycle = m_dir.filePath(QStringLiteral("删除文件/"));
        QDir().mkpath(recycle);
        const QString db = m_dir.filePath(QStringLiteral("Manage.mdb"));
        test::runSql(db, test::readAll(test::dataPath(QStringLiteral("../../data/sql/manage.sql"))));
        catalogue.setDatabaseName(db);
        catalogue.open();
        // The settings file does not exist yet, so no purge date is stored until a test sets one.
        config = std::make_unique<TSysConfig>(m_dir.filePath(QStringLiteral("系统设置.ini")));
    }

    // A recycled project deleted `daysAgo` days before `now`, with its archive.
    void recycled(const QString &name, int daysAgo, bool withArchive = true)
    {
        // The date goes between # signs, the Jet form of a date literal, written as
        // jet::storedDateTimeText gives it.
        catalogue.execute(
            QStringLiteral("Insert into DeleteFile (GC_NA, DeleteDate, FileName) Values ('%1', #%2#, '%3')")
                .arg(name, jet::storedDateTimeText(now.addDays(-daysAgo)),
                    QStringLiteral("C:\\jss\\工程文件\\删除文件\\") + name + QStringLiteral(".zqv")));
        if (withArchive) {
            ASSERT_TRUE(test::writeAll(recycle + name + QStringLiteral(".zqv"), "PK"));
        }
    }

    QStringList rows()
    {
        jet::Query q(catalogue);
        q.setSql(QStringLiteral("Select GC_NA from DeleteFile order by GC_ID"));
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.fieldByName(QStringLiteral("GC_NA")).asString();
        return names;
    }

    QStringList archives() const { return QDir(recycle).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QString recycle;
    jet::Database catalogue;
    std::unique_ptr<TSysConfig> config;
    // A fixed time keeps the day counts independent of the clock; only the first test uses the
    // real time, since it compares the stored date with today.
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
};

} // namespace

TEST_F(PurgeTest, FirstStartStoresTheDateAndPurgesNothing)
{
    recycled(QStringLiteral("旧工程"), 30);
    const Expected<int> purged = PurgeDeletedFiles(*config, catalogue, recycle, QDateTime::currentDateTime());
    ASSERT_TRUE(purged.ok()) << purged.message().toStdString();
    EXPECT_EQ(*purged, 0);
    EXPECT_EQ(rows(), QStringList { QStringLiteral("旧工程") });
    EXPECT_EQ(config->GetLastPurgeDate().date(), QDate::currentDate());
}

TEST_F(PurgeTest, NewDayRemovesRowsAndArchivesOlderThanTheKeptDaysOnce)
{
    config->SetKeepDeletedDays(7);
    config->SetLastPurgeDate(now.addDays(-1));
    recycled(QStringLiteral("十天前"), 10);
    recycled(QStringLiteral("八天前"), 8);
    recycled(QStringLiteral("七天前"), 7);
    recycled(QStringLiteral("昨天"), 1);
    recycled(QStringLiteral("没有存档"), 9, false);
    ASSERT_TRUE(test::writeAll(recycle + QStringLiteral("别的文件.zqv"), "PK"));

    const Expected<int> purged = PurgeDeletedFiles(*config, catalogue, recycle, now);
    ASSERT_TRUE(purged.ok()) << purged.message().toStdString();
    // With 7 kept days, the rows 10, 9 and 8 days old go and the one exactly 7 days old stays; the
    // count of 3 is rows, as the 9-day row had no archive, and 别的文件.zqv has no row and stays.
    EXPECT_EQ(*purged, 3);
    EXPECT_EQ(rows(), QStringList({ "七天前", "昨天" }));
    EXPECT_EQ(archives(), QStringList({ "七天前.zqv", "别的文件.zqv", "昨天.zqv" }));
    EXPECT_EQ(config->GetLastPurgeDate(), now);

    // Later the same day: nothing more goes, even a row that has become old enough.
    recycled(QStringLiteral("同一天再来"), 20);
    const Expected<int> again = PurgeDeletedFiles(*config, catalogue, recycle, now.addSecs(3600));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 0);
    EXPECT_TRUE(rows().contains(QStringLiteral("同一天再来")));
}

TEST_F(PurgeTest, WithoutCatalogueNothingIsDeletedAndTheDateStays)
{
    config->SetLastPurgeDate(now.addDays(-3));
    recycled(QStringLiteral("十天前"), 10);
    catalogue.close();
    const Expected<int> purged = PurgeDeletedFiles(*config, catalogue, recycle, now);
    EXPECT_FALSE(purged.ok());
    EXPECT_EQ(archives(), QStringList { QStringLiteral("十天前.zqv") });
    EXPECT_EQ(config->GetLastPurgeDate().date(), now.addDays(-3).date());
}
