// The recycle area: archives that never overwrite one another, and no project lost on the way.
#include "StoreFixture.h"

#include "model/file/HeaderReader.h"
#include "platform/base/Error.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/Folders.h"
#include "services/store/RecycleArea.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace jss;

namespace {

using Recycle = test::StoreFixture;

// The archive name is the project file's base name followed by the highest DeleteFile key plus
// one, padded to at least four digits, with the extension ".zqv". Names already in the recycle
// folder are skipped. For example, "工程0003.qv" with an empty table gives "工程0003" + "0001".
TEST_F(Recycle, ArchiveNamesFollowTheHighestKeyAndSkipTakenNames)
{
    const QString file = projectPath(QStringLiteral("工程0003.qv"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030001.zqv"));

    // With key 6 in the table the next number is 7, so the name ends in "0007".
    DM->ddManage.execute(QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (6, 'x')"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030007.zqv"));

    // Keys come back after a purge; the archives of those days may still lie there.
    ASSERT_TRUE(ForceDirs(GetRecyclePath()));
    ASSERT_TRUE(test::writeAll(GetRecyclePath() + QStringLiteral("工程00030007.zqv"), "older"));
    // Both 0007 and 0008 are taken, and 0008 only differs in letter case. Taken names are
    // therefore compared without case, and the number moves on to 9.
    ASSERT_TRUE(test::writeAll(GetRecyclePath() + QStringLiteral("工程00030008.ZQV"), "older, other case"));
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程00030009.zqv"));

    DM->ddManage.execute(QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (12344, 'x')"));
    // 12344 + 1 = 12345 has five digits; the padding only widens to four and never cuts.
    EXPECT_EQ(RecycleFileName(file), GetRecyclePath() + QStringLiteral("工程000312345.zqv"));

    // The largest key a damaged table can hold: no number past it, and no wrap to negatives.
    DM->ddManage.execute(
        QStringLiteral("Insert into DeleteFile (GC_ID, GC_NA) values (9223372036854775807, 'x')"));
    const QString last = GetRecyclePath() + QStringLiteral("工程00039223372036854775807.zqv");
    EXPECT_EQ(RecycleFileName(file), last);
    // Once the name with the largest key exists there is no further number to try, so the call
    // throws rather than returning a name.
    ASSERT_TRUE(test::writeAll(last, "taken"));
    EXPECT_THROW(RecycleFileName(file), Error);
}

// Each archive takes the next key in turn (first 0001, then 0002). Its name comes from the file
// name, not from the header number, which is "0001" for both files here.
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

        const Expected<QString> r = RecycleProjectFile(file);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(*r, GetRecyclePath() + QString::fromUtf8(c.archive));
        EXPECT_FALSE(QFileInfo::exists(file));
        // The archive holds the project under its own file name as its first entry, and extracting
        // it gives back the exact bytes.
        EXPECT_EQ(zip::firstEntryName(*r), QString::fromUtf8(c.file));
        const QString back = appPath(QStringLiteral("back.qv"));
        ASSERT_TRUE(zip::extractFirstEntry(*r, back).ok());
        EXPECT_EQ(test::readAll(back), bytes);

        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from DeleteFile Order by GC_ID"));
        q.open();
        // With the rows ordered by GC_ID, the last row is the one this recycle just added.
        q.last();
        EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QString::fromUtf8(c.name));
        EXPECT_EQ(q.fieldByName(QStringLiteral("FileName")).asString(), QString::fromUtf8(c.archive));
        // The deletion time must lie within 60 seconds of now, on either side.
        EXPECT_LE(qAbs(q.fieldByName(QStringLiteral("DeleteDate"))
                           .asDateTime()
                           .secsTo(QDateTime::currentDateTime())),
            60);
    }
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 2);
}

// An archive from earlier days already holds the name the empty table would give (0001). It is
// left untouched, and the new archive moves on to 0002.
TEST_F(Recycle, AnArchiveAlreadyUnderTheNextNameIsKept)
{
    const QString file = projectPath(QStringLiteral("工程0003.qv"));
    writeProject(file, QStringLiteral("工程"), QStringLiteral("0003"), true);
    ASSERT_TRUE(ForceDirs(GetRecyclePath()));
    const QString older = GetRecyclePath() + QStringLiteral("工程00030001.zqv");
    ASSERT_TRUE(test::writeAll(older, "an archive of earlier days"));

    const Expected<QString> r = RecycleProjectFile(file);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, GetRecyclePath() + QStringLiteral("工程00030002.zqv"));
    EXPECT_EQ(test::readAll(older), QByteArray("an archive of earlier days"));
}

// The header is cut off inside an attribute, so its name cannot be read. The row's GC_NA then
// comes from the file name without its number and extension: "坏文件0009.qv" gives "坏文件".
TEST_F(Recycle, AFileWhoseHeaderCannotBeReadIsRecycledUnderItsFileName)
{
    const QString file = projectPath(QStringLiteral("坏文件0009.qv"));
    ASSERT_TRUE(test::writeAll(file, "<jsswj gcmc=\"unclosed"));
    const Expected<QString> r = RecycleProjectFile(file);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    jet::Query q(DM->ddManage);
    q.setSql(QStringLiteral("Select * from DeleteFile"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QStringLiteral("坏文件"));
}

// Recycling fails before anything is written. The project file, its backup copy, the Manage row
// and the blocking file are all unchanged, and no DeleteFile row is added.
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
    const Expected<QString> r = RecycleProjectFile(file);
    ASSERT_FALSE(r.ok());
    // The message names the recycle folder's full path.
    EXPECT_EQ(r.message(), QStringLiteral("无法创建回收站文件夹“%1”。").arg(GetRecyclePath()));
    EXPECT_EQ(test::readAll(file), bytes);
    EXPECT_EQ(test::readAll(backupPath(QStringLiteral("综合楼0001.qv"))), bytes);
    EXPECT_EQ(
        rowValue(QStringLiteral("Manage"), row, QStringLiteral("FilePath")), QStringLiteral("综合楼0001.qv"));
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    EXPECT_EQ(test::readAll(appPath(QStringLiteral("工程文件/删除文件"))), QByteArray("in the way"));
}

// Without the DeleteFile table the row cannot be added. The project file stays, and the recycle
// folder holds no file, hidden ones included.
TEST_F(Recycle, NothingIsLostWhenTheRowCannotBeWritten)
{
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    DM->ddManage.execute(QStringLiteral("Drop table DeleteFile"));
    EXPECT_FALSE(RecycleProjectFile(file).ok());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(GetRecyclePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The archive is already in place under its final name when the row or the deletion fails:
// the project file stays whole, and neither an orphan archive nor a row is left behind.
TEST_F(Recycle, NothingIsLeftBehindWhenTheRowOrTheDeletionFailsAfterTheArchiveIsInPlace)
{
    // Each case makes exactly one step fail after the archive was written: a trigger that aborts
    // the insert, or a remove hook that reports failure.
    const struct
    {
        const char *what;
        bool refuseRow;
        bool refuseDelete;
        const char *message;
    } cases[] = {
        { "the DeleteFile row cannot be written", true, false, "refused by the table" },
        { "the project file cannot be deleted", false, true, "无法删除文件" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
        writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
        const QByteArray bytes = test::readAll(file);
        // The trigger is created through a separate connection on the same database file. Its
        // raise text is what the error message must contain.
        if (c.refuseRow)
            test::runSql(appPath(QStringLiteral("Data/Manage.mdb")),
                "Create trigger refuse before insert on DeleteFile "
                "begin select raise(abort, 'refused by the table'); end;");
        QStringList archivesWhenDeleting;
        // The hook stands in for deleting the project file. It records which archives lie in the
        // recycle folder at that moment, and deletes only when the case allows it.
        setRecycleRemoveFile([&](const QString &path) {
            archivesWhenDeleting = QDir(GetRecyclePath()).entryList(QDir::Files);
            return !c.refuseDelete && QFile::remove(path);
        });
        const Expected<QString> r = RecycleProjectFile(file);
        // The hook is reset before any assertion can return, so a failing case does not leave it
        // in place for the next case or test.
        setRecycleRemoveFile({});
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << r.message().toStdString();
        if (c.refuseDelete) {
            EXPECT_EQ(archivesWhenDeleting, QStringList { QStringLiteral("综合楼00010001.zqv") })
                << "the deletion comes only once the archive is in place";
        }
        EXPECT_EQ(test::readAll(file), bytes);
        // After the failure the archive written earlier is gone again, so the folder is empty.
        EXPECT_TRUE(QDir(GetRecyclePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
        // The trigger is dropped so the next case's insert is not refused.
        test::runSql(appPath(QStringLiteral("Data/Manage.mdb")), "Drop trigger if exists refuse;");
    }
}

// A path with no file fails as NotFound, and the recycle folder is not even created.
TEST_F(Recycle, AMissingFileChangesNothing)
{
    const Expected<QString> r = RecycleProjectFile(projectPath(QStringLiteral("无此文件0001.qv")));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), ErrorKind::NotFound);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    EXPECT_FALSE(QFileInfo::exists(GetRecyclePath()));
    // A folder or a FIFO under the name is no project file either: refused, with a message.
    ASSERT_TRUE(QDir().mkpath(projectPath(QStringLiteral("folder0001.qv"))));
    const QString fifo = projectPath(QStringLiteral("fifo0001.qv"));
    // mkfifo makes a named pipe with mode 0644 and returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString &path : { projectPath(QStringLiteral("folder0001.qv")), fifo }) {
        const Expected<QString> refused = RecycleProjectFile(path);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.kind(), ErrorKind::Invalid);
        EXPECT_TRUE(refused.message().contains(path)) << refused.message().toStdString();
    }
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
}

} // namespace
