// The recycle area: archives that never overwrite one another, and no project lost on the way.
#include "StoreFixture.h"

#include "model/file/HeaderReader.h"
#include "platform/base/Error.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/Folders.h"
#include "services/store/RecycleArea.h"

#include <QFileInfo>

using namespace jss;

namespace {

using Recycle = test::StoreFixture;

TEST_F(Recycle, ArchiveNamesFollowTheHighestKeyAndSkipTakenNames)
{
    const QString file = projectPath(QStringLiteral("工程0003.qv"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030001.zqv"));

    DM->ddManage.execute(QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (6, 'x')"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030007.zqv"));

    // Keys come back after a purge; the archives of those days may still lie there.
    ASSERT_TRUE(ForceDirs(GetRecyclePath()));
    ASSERT_TRUE(test::writeAll(GetRecyclePath() + QStringLiteral("工程00030007.zqv"), "older"));
    ASSERT_TRUE(test::writeAll(GetRecyclePath() + QStringLiteral("工程00030008.ZQV"), "older, other case"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030009.zqv"));

    DM->ddManage.execute(QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (12344, 'x')"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程000312345.zqv"));

    // The largest key a damaged table can hold: no number past it, and no wrap to negatives.
    DM->ddManage.execute(
        QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (9223372036854775807, 'x')"));
    const QString last = GetRecyclePath() + QStringLiteral("工程00039223372036854775807.zqv");
    EXPECT_EQ(RecycleFileName(file), last);
    ASSERT_TRUE(test::writeAll(last, "taken"));
    EXPECT_THROW(RecycleFileName(file), Error);
}

TEST_F(Recycle, TwoProjectsInARowAreArchivedWithConsecutiveNumbersThenDeleted)
{
    const struct
    {
        const char *file;
        const char *name;
        bool encrypted;
        const char *archive;
    } cases[] = {
        { "综合楼0001.qv", "综合楼", true, "综合楼00010001.zqv" },
        { "办公楼0002.qv", "办公楼", false, "办公楼00020002.zqv" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = projectPath(QString::fromUtf8(c.file));
        writeProject(file, QString::fromUtf8(c.name), QStringLiteral("0001"), c.encrypted);
        const QByteArray bytes = test::readAll(file);

        const RecycleResult r = RecycleProjectFile(file);
        ASSERT_EQ(r.outcome, RecycleResult::Recycled) << r.message.toStdString();
        EXPECT_EQ(r.archivePath, GetRecyclePath() + QString::fromUtf8(c.archive));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(zip::firstEntryName(r.archivePath), QString::fromUtf8(c.file));
        const QString back = appPath(QStringLiteral("back.qv"));
        ASSERT_TRUE(zip::extractFirstEntry(r.archivePath, back).ok);
        EXPECT_EQ(test::readAll(back), bytes);

        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from DeleteFile Order by GC_ID"));
        q.open();
        q.last();
        EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QString::fromUtf8(c.name));
        EXPECT_EQ(q.fieldByName(QStringLiteral("FileName")).asString(), QString::fromUtf8(c.archive));
        EXPECT_LE(qAbs(q.fieldByName(QStringLiteral("DeleteDate"))
                           .asDateTime()
                           .secsTo(QDateTime::currentDateTime())),
            60);
    }
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 2);
}

TEST_F(Recycle, AnArchiveAlreadyUnderTheNextNameIsKept)
{
    const QString file = projectPath(QStringLiteral("工程0003.qv"));
    writeProject(file, QStringLiteral("工程"), QStringLiteral("0003"), true);
    ASSERT_TRUE(ForceDirs(GetRecyclePath()));
    const QString older = GetRecyclePath() + QStringLiteral("工程00030001.zqv");
    ASSERT_TRUE(test::writeAll(older, "an archive of earlier days"));

    const RecycleResult r = RecycleProjectFile(file);
    ASSERT_EQ(r.outcome, RecycleResult::Recycled) << r.message.toStdString();
    EXPECT_EQ(r.archivePath, GetRecyclePath() + QStringLiteral("工程00030002.zqv"));
    EXPECT_EQ(test::readAll(older), QByteArray("an archive of earlier days"));
}

TEST_F(Recycle, AFileWhoseHeaderCannotBeReadIsRecycledUnderItsFileName)
{
    const QString file = projectPath(QStringLiteral("坏文件0009.qv"));
    ASSERT_TRUE(test::writeAll(file, "<jsswj gcmc=\"unclosed"));
    const RecycleResult r = RecycleProjectFile(file);
    ASSERT_EQ(r.outcome, RecycleResult::Recycled) << r.message.toStdString();
    jet::Query q(DM->ddManage);
    q.setSql(QStringLiteral("Select * from DeleteFile"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QStringLiteral("坏文件"));
}

TEST_F(Recycle, NothingIsLostWhenTheArchiveCannotBeWritten)
{
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    const QByteArray bytes = test::readAll(file);
    ASSERT_TRUE(QFile::copy(file, backupPath(QStringLiteral("综合楼0001.qv"))));
    const qint64 row
        = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));

    // A file where the recycle folder belongs: the folder can be neither made nor written
    // (permissions would not stop a test that runs as root).
    ASSERT_TRUE(test::writeAll(appPath(QStringLiteral("工程文件/删除文件")), "in the way"));
    const RecycleResult r = RecycleProjectFile(file);
    EXPECT_EQ(r.outcome, RecycleResult::Failed);
    EXPECT_EQ(r.message, QStringLiteral("无法创建回收站文件夹“%1”。").arg(GetRecyclePath()));
    EXPECT_EQ(test::readAll(file), bytes);
    EXPECT_EQ(test::readAll(backupPath(QStringLiteral("综合楼0001.qv"))), bytes);
    EXPECT_EQ(
        rowValue(QStringLiteral("Manage"), row, QStringLiteral("FilePath")), QStringLiteral("综合楼0001.qv"));
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    EXPECT_EQ(test::readAll(appPath(QStringLiteral("工程文件/删除文件"))), QByteArray("in the way"));
}

TEST_F(Recycle, NothingIsLostWhenTheRowCannotBeWritten)
{
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    DM->ddManage.execute(QStringLiteral("Drop table DeleteFile"));
    const RecycleResult r = RecycleProjectFile(file);
    EXPECT_EQ(r.outcome, RecycleResult::Failed);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(GetRecyclePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Recycle, AMissingFileChangesNothing)
{
    const RecycleResult r = RecycleProjectFile(projectPath(QStringLiteral("无此文件0001.qv")));
    EXPECT_EQ(r.outcome, RecycleResult::NoFile);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    EXPECT_FALSE(QFileInfo::exists(GetRecyclePath()));
    // A folder under the name is no project file either.
    ASSERT_TRUE(QDir().mkpath(projectPath(QStringLiteral("folder0001.qv"))));
    EXPECT_EQ(
        RecycleProjectFile(projectPath(QStringLiteral("folder0001.qv"))).outcome, RecycleResult::NoFile);
}

} // namespace
