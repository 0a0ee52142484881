// The start-up repair finishes what a kill interrupted: an added project file gets its row,
// a half-done delete is completed.
#include "StoreFixture.h"

#include "services/store/FinishInterrupted.h"
#include "services/store/ProjectArchive.h"

#include <QFileInfo>

using namespace jss;

namespace {

using FinishInterrupted = test::StoreFixture;

// Each case builds one leftover state, and FinishInterruptedChanges must report the given count
// and leave the given number of Manage rows. A listed row counts as a half-done delete only when
// its file is missing and a listed archive with its own prefix is on disk. The archive
// 甲乙00030001.zqv does not belong to 甲.
TEST_F(FinishInterrupted, AnAddedFileGetsItsRowAndAHalfDoneDeleteIsCompleted)
{
    const struct
    {
        const char *what;
        const char *rowFile; // the listed project's file (never written); none when empty
        const char *projectFile; // a project file no row lists; none when empty
        const char *strayFile; // a ".qv" that is no project file; none when empty
        const char *archive; // listed in DeleteFile; none when empty
        bool archiveOnDisk;
        // The count the repair must return for this case.
        int changed;
        // The Manage rows expected after the repair.
        int rowsAfter;
    } cases[] = {
        { "an added file without its row", "", "新建0005.qv", "", "", false, 1, 1 },
        { "a file that is no project is left alone", "", "", "坏0006.qv", "", false, 0, 0 },
        { "a delete killed before its row went", "甲0003.qv", "", "", "甲00030001.zqv", true, 1, 0 },
        { "a missing file with no archive is not a delete", "甲0003.qv", "", "", "", false, 0, 1 },
        { "an archive listed but not there is not a delete", "甲0003.qv", "", "", "甲00030001.zqv", false, 0,
            1 },
        { "another project's archive is not this one's", "甲0003.qv", "", "", "甲乙00030001.zqv", true, 0,
            1 },
        { "an archive no row lists goes", "", "", "", "", false, 1, 0 },
    };
    // The recycle folder is made beforehand because archives are written straight into it.
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("工程文件/删除文件")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString rowFile = QString::fromUtf8(c.rowFile);
        if (!rowFile.isEmpty()) {
            addRow(QStringLiteral("甲"), QStringLiteral("0003"), rowFile);
            // Each listed row gets a backup, so the check below can tell whether the backup went
            // with the row.
            ASSERT_TRUE(test::writeAll(backupPath(rowFile), "backup"));
        }
        if (*c.projectFile)
            writeProject(projectPath(QString::fromUtf8(c.projectFile)), QStringLiteral("新建"),
                QStringLiteral("0001"), true);
        if (*c.strayFile) {
            ASSERT_TRUE(test::writeAll(projectPath(QString::fromUtf8(c.strayFile)), "not a project"));
        }
        if (*c.archive) {
            DM->ddManage.execute(
                QStringLiteral("Insert into DeleteFile (GC_NA, FileName) Values ('甲', '%1')")
                    .arg(QString::fromUtf8(c.archive)));
            if (c.archiveOnDisk) {
                ASSERT_TRUE(test::writeAll(
                    appPath(QStringLiteral("工程文件/删除文件/")) + QString::fromUtf8(c.archive), "zip"));
            }
        }

        // An archive no DeleteFile row lists. It is written only in the last case, which has no
        // row, project or stray file, and its removal is that case's one change. It must be absent
        // after every case.
        const QString unlistedArchive = appPath(QStringLiteral("工程文件/删除文件/乙00040001.zqv"));
        if (!*c.rowFile && !*c.projectFile && !*c.strayFile) {
            ASSERT_TRUE(test::writeAll(unlistedArchive, "zip"));
        }
        const Expected<int> r = FinishInterruptedChanges();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(*r, c.changed);
        EXPECT_EQ(rowCount(QStringLiteral("Manage")), c.rowsAfter);
        if (*c.projectFile) {
            jet::Query q(DM->ddManage);
            q.setSql(QStringLiteral("Select * from Manage"));
            q.open();
            ASSERT_FALSE(q.eof());
            EXPECT_EQ(q.fieldByName(QStringLiteral("FilePath")).asString(), QString::fromUtf8(c.projectFile));
            // The new row takes GC_NO 0005 from the file name, not the 0001 passed to
            // writeProject, and GC_NA from the header's name.
            EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0005"));
            EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QStringLiteral("新建"));
        }
        if (!rowFile.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(backupPath(rowFile)), c.rowsAfter == 1)
                << "the backup goes with its row";
        }
        EXPECT_FALSE(QFileInfo::exists(unlistedArchive));
        // A second start finds nothing more to do.
        const Expected<int> again = FinishInterruptedChanges();
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, 0);

        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        DM->ddManage.execute(QStringLiteral("Delete from DeleteFile"));
        // All files in the three folders are removed between cases, and the folders themselves
        // stay.
        for (const char *folder : { "工程文件", "工程文件/删除文件", "工程文件/备份文件" })
            for (const QString &f : QDir(appPath(QString::fromUtf8(folder))).entryList(QDir::Files))
                QFile::remove(appPath(QString::fromUtf8(folder)) + QLatin1Char('/') + f);
    }
}

} // namespace

namespace {

// A recycled archive whose content matches a project file now present is a leftover of a restore:
// the archive and its DeleteFile row go. If the restored file differs, the archive is kept.
TEST_F(FinishInterrupted, AnArchiveWhoseProjectIsListedUnchangedIsLeftOverFromARestore)
{
    const struct
    {
        const char *what;
        bool listed; // the restored file has its row
        // Whether the restored file is written with the same arguments as the archived one.
        bool sameContent;
        // Whether the archive file and its DeleteFile row must survive.
        bool archiveStays;
    } cases[] = {
        { "restored and listed, archive not yet removed", true, true, false },
        { "restored, killed before its row", false, true, false },
        { "the project changed since: the archive is another version", true, false, true },
    };
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("工程文件/删除文件")));
    const QString recycled = appPath(QStringLiteral("工程文件/删除文件/甲00030001.zqv"));
    const QString source = appPath(QStringLiteral("甲0003.qv"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeProject(source, QStringLiteral("甲"), QStringLiteral("0003"), false);
        // The archive is made from a file outside the project folder, with header number 0003.
        // sameContent writes 甲0007.qv from the same arguments.
        ASSERT_TRUE(ZipOneFile(source, recycled).ok());
        DM->ddManage.execute(
            QStringLiteral("Insert into DeleteFile (GC_NA, FileName) Values ('甲', '甲00030001.zqv')"));
        const QString restored = projectPath(QStringLiteral("甲0007.qv"));
        writeProject(restored, QStringLiteral("甲"),
            c.sameContent ? QStringLiteral("0003") : QStringLiteral("0009"), false);
        if (c.listed)
            addRow(QStringLiteral("甲"), QStringLiteral("0007"), QStringLiteral("甲0007.qv"));

        const Expected<int> r = FinishInterruptedChanges();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // There is one row in every case, so an unlisted restored file is given its row.
        EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
        EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), c.archiveStays ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(recycled), c.archiveStays);

        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        DM->ddManage.execute(QStringLiteral("Delete from DeleteFile"));
        QFile::remove(recycled);
        QFile::remove(restored);
    }
}

} // namespace

namespace {

// The backup 旧名0007.qv names no row. With exactly one row whose file name ends in 0007, the backup
// takes that name. With no such row and a listed archive 旧名00070001.zqv, it is removed. With no
// match, or two matches, it is left alone.
TEST_F(FinishInterrupted, ABackupNoRowNamesFollowsItsRenamedRowOrGoesWithItsDeletedProject)
{
    const struct
    {
        const char *what;
        std::vector<const char *> rows; // their files are there, their backups not
        const char *archive; // listed and there; none when empty
        const char *backupAfter; // the backup's name afterwards; empty when removed
    } cases[] = {
        { "renamed, backup still under the old name", { "新名0007.qv" }, "", "新名0007.qv" },
        { "deleted, backup not yet removed", {}, "旧名00070001.zqv", "" },
        { "no row and no archive: left alone", { "别的0008.qv" }, "", "旧名0007.qv" },
        { "two rows with its number: nothing is guessed", { "甲0007.qv", "乙0007.qv" }, "", "旧名0007.qv" },
    };
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("工程文件/删除文件")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *row : c.rows) {
            addRow(QStringLiteral("x"), QStringLiteral("0007"), QString::fromUtf8(row));
            writeProject(
                projectPath(QString::fromUtf8(row)), QStringLiteral("x"), QStringLiteral("0007"), true);
        }
        if (*c.archive) {
            DM->ddManage.execute(
                QStringLiteral("Insert into DeleteFile (GC_NA, FileName) Values ('旧名', '%1')")
                    .arg(QString::fromUtf8(c.archive)));
            ASSERT_TRUE(test::writeAll(
                appPath(QStringLiteral("工程文件/删除文件/")) + QString::fromUtf8(c.archive), "zip"));
        }
        // The stray backup is written after the rows and the archive, under the old name in every
        // case.
        ASSERT_TRUE(test::writeAll(backupPath(QStringLiteral("旧名0007.qv")), "backup"));

        const Expected<int> r = FinishInterruptedChanges();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // The backup folder must then hold exactly the expected single name, or nothing.
        const QStringList backups = QDir(appPath(QStringLiteral("工程文件/备份文件"))).entryList(QDir::Files);
        EXPECT_EQ(
            backups, *c.backupAfter ? QStringList { QString::fromUtf8(c.backupAfter) } : QStringList {});

        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        DM->ddManage.execute(QStringLiteral("Delete from DeleteFile"));
        for (const char *folder : { "工程文件", "工程文件/删除文件", "工程文件/备份文件" })
            for (const QString &f : QDir(appPath(QString::fromUtf8(folder))).entryList(QDir::Files))
                QFile::remove(appPath(QString::fromUtf8(folder)) + QLatin1Char('/') + f);
    }
}

} // namespace
