// The project manager's work on the catalogue and the files: list statements, delete to the
// recycle area, restore of a backup, in-grid edits and renames.
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/NewProjectFile.h"
#include "model/file/HeaderReader.h"
#include "model/tree/TGCInfo.h"
#include "services/store/ProjectNames.h"

using namespace jss;
using namespace jss::catalogue;

namespace {

using Manage = test::CatalogueFixture;

// projectListSql builds the statement from an optional group, a column index and a direction;
// without a group there is no where clause.
TEST(ManageList, StatementsFollowGroupSortColumnAndDirection)
{
    // The expected strings show the mapping: column 0 is GC_NO, 1 is GC_NA with GBK collation, 3
    // is LastUseDate, 4 is HJ. Direction 0 is Asc and 1 is Desc, and GC_ID follows in the same
    // direction as a tie-break.
    const struct
    {
        const char *group;
        int col;
        int direction;
        const char *sql;
    } cases[] = {
        { nullptr, 0, 0, "Select * from Manage Order by GC_NO Asc,GC_ID Asc" },
        { nullptr, 4, 1, "Select * from Manage Order by HJ Desc,GC_ID Desc" },
        { " 住宅 ", 3, 0, "Select * from Manage where xGroup='住宅' Order by LastUseDate Asc,GC_ID Asc" },
        { "O'Neil", 1, 0,
            "Select * from Manage where xGroup='O''Neil' Order by GC_NA COLLATE GBK Asc,GC_ID Asc" },
        // The blank group is the projects without one, not all of them.
        { " ", 0, 0,
            "Select * from Manage where (xGroup Is Null Or Trim(xGroup)='') Order by GC_NO Asc,GC_ID Asc" },
        // A stored index that names no item is the first item, never a statement without order.
        { nullptr, 7, 5, "Select * from Manage Order by GC_NO Asc,GC_ID Asc" },
        { nullptr, -1, -1, "Select * from Manage Order by GC_NO Asc,GC_ID Asc" },
    };
    // A null group in the table becomes nullopt, which means all projects, not an empty group.
    for (const auto &c : cases)
        EXPECT_EQ(projectListSql(
                      c.group ? std::optional(QString::fromUtf8(c.group)) : std::nullopt, c.col, c.direction),
            QString::fromUtf8(c.sql));
}

// After a delete the project file and its backup are gone, the Manage row is removed, and a
// DeleteFile row lists the archive 综合楼00010001.zqv in the recycle area.
TEST_F(Manage, DeleteRecyclesTheFileThenRemovesRowAndBackup)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    ASSERT_TRUE(backupProjectFile(projectPath(QStringLiteral("综合楼0001.qv"))));
    ASSERT_TRUE(QFileInfo::exists(backupPath(QStringLiteral("综合楼0001.qv"))));

    ASSERT_TRUE(deleteProject(id));
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("综合楼0001.qv"))));
    EXPECT_FALSE(QFileInfo::exists(backupPath(QStringLiteral("综合楼0001.qv"))));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 1);
    EXPECT_TRUE(QFileInfo::exists(GetRecyclePath() + QStringLiteral("综合楼00010001.zqv")));
}

// Blocking the recycle folder makes the archive step fail, and the file, backup and row are all
// kept.
TEST_F(Manage, DeleteThatCannotRecycleKeepsFileRowAndBackup)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    ASSERT_TRUE(backupProjectFile(projectPath(QStringLiteral("综合楼0001.qv"))));
    blockFolder(QStringLiteral("工程文件/删除文件"));

    const Status deleted = deleteProject(id);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(deleted.message().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("综合楼0001.qv"))));
    EXPECT_TRUE(QFileInfo::exists(backupPath(QStringLiteral("综合楼0001.qv"))));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
}

// With the project file already removed, the delete still succeeds and recycles the backup,
// leaving one DeleteFile row.
TEST_F(Manage, DeleteOfAProjectWhoseFileIsGoneRecyclesItsBackup)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    ASSERT_TRUE(backupProjectFile(projectPath(QStringLiteral("综合楼0001.qv"))));
    ASSERT_TRUE(QFile::remove(projectPath(QStringLiteral("综合楼0001.qv"))));

    ASSERT_TRUE(deleteProject(id));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 1);
    EXPECT_FALSE(QFileInfo::exists(backupPath(QStringLiteral("综合楼0001.qv"))));
}

TEST_F(Manage, RestoreBackupRecyclesTheCurrentFileFirst)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    // Without a backup, the restore fails with its message and recycles nothing.
    EXPECT_EQ(restoreBackup(id).message(), QStringLiteral("没有备份文件!"));
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);

    ASSERT_TRUE(backupProjectFile(file));
    const QByteArray backup = test::readAll(file);
    ASSERT_TRUE(test::writeAll(file, "a later, broken version"));
    // The current, broken content is recycled before the backup's content replaces it.
    ASSERT_TRUE(restoreBackup(id));
    EXPECT_EQ(test::readAll(file), backup);
    // The replaced version can be brought back from the recycle area.
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 1);
}

// If the current file cannot be recycled, the restore is refused and the file keeps its content.
TEST_F(Manage, RestoreBackupThatCannotRecycleLeavesTheFileAlone)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    ASSERT_TRUE(backupProjectFile(file));
    ASSERT_TRUE(test::writeAll(file, "current"));
    blockFolder(QStringLiteral("工程文件/删除文件"));

    EXPECT_FALSE(restoreBackup(id));
    EXPECT_EQ(test::readAll(file), QByteArray("current"));
}

// Each grid column id writes its own field. The group is trimmed and a quote is stored as typed,
// and the CreateDate edit leaves GC_NA as it was.
TEST_F(Manage, FieldEditsWriteTheirColumnsOnly)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    const struct
    {
        const char *columnId;
        const char *text;
        const char *field;
        const char *stored;
    } cases[] = {
        { "GCBH", "0099", "GC_NO", "0099" },
        { "xgroup", " 住宅 ", "xGroup", "住宅" },
        { "GCLX", "框架'结构", "GC_LX", "框架'结构" },
        { "Memo", "备注", "GC_Memo", "备注" },
        { "CreateDate", "2000-01-01", "GC_NA", "综合楼" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columnId);
        ASSERT_TRUE(setCatalogueField(id, QString::fromUtf8(c.columnId), QString::fromUtf8(c.text)));
        EXPECT_EQ(
            rowValue(QStringLiteral("Manage"), id, QString::fromUtf8(c.field)), QString::fromUtf8(c.stored));
    }
    // The number edit reaches the catalogue only: the file keeps its name.
    EXPECT_EQ(fileName(id), QStringLiteral("综合楼0001.qv"));
    // A number that could not stand in the file name is refused.
    for (const char *bad : { "", " ", "00/1", "0.1" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(setCatalogueField(id, QStringLiteral("GCBH"), QString::fromUtf8(bad)).message(),
            InvalidProjectNumberMessage);
    }
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NO")), QStringLiteral("0099"));
}

// A grid rename moves the project file and its backup to the new name, updates GC_NA, and rewrites
// the name in the file's header.
TEST_F(Manage, RenameFromTheGridRenamesFileBackupRowAndTheNameInside)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0003"));
    ASSERT_TRUE(backupProjectFile(projectPath(QStringLiteral("综合楼0003.qv"))));

    ASSERT_TRUE(renameFromGrid(id, QStringLiteral("办公楼")));
    EXPECT_EQ(fileName(id), QStringLiteral("办公楼0003.qv"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")), QStringLiteral("办公楼"));
    EXPECT_TRUE(QFileInfo::exists(backupPath(QStringLiteral("办公楼0003.qv"))));
    TGCInfo header;
    LoadHeaderFromFile(header, projectPath(QStringLiteral("办公楼0003.qv")), true);
    EXPECT_EQ(header.GCMC(), QStringLiteral("办公楼"));
}

// The other project's file 办公楼0003.qv holds the target name, so the second rename fails and
// everything keeps 综合楼.
TEST_F(Manage, RenameFromTheGridThatFailsChangesNothing)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0003"));
    addProject(QStringLiteral("办公楼"), QStringLiteral("0003"));

    EXPECT_EQ(renameFromGrid(id, QStringLiteral("a.b")).message(), InvalidProjectNameMessage);
    // Another project's file holds the new name: it is never replaced.
    EXPECT_FALSE(renameFromGrid(id, QStringLiteral("办公楼")));
    EXPECT_EQ(fileName(id), QStringLiteral("综合楼0003.qv"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")), QStringLiteral("综合楼"));
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("综合楼0003.qv"))));
}

// With the Temp folder blocked, the header patch fails after the move. The file and row already
// carry the new name, and the message names the new file.
TEST_F(Manage, RenameWhoseInFilePatchFailsSaysTheFileHasItsNewName)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0003"));
    blockFolder(QStringLiteral("工程文件/Temp"));

    const Status renamed = renameFromGrid(id, QStringLiteral("办公楼"));
    ASSERT_FALSE(renamed);
    EXPECT_TRUE(renamed.message().contains(QStringLiteral("办公楼0003.qv")))
        << renamed.message().toStdString();
    // Catalogue and file agree on the new name: the project is still found.
    EXPECT_EQ(fileName(id), QStringLiteral("办公楼0003.qv"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")), QStringLiteral("办公楼"));
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("办公楼0003.qv"))));
}

} // namespace
