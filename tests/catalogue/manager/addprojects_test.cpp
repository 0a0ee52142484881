// Restore, import and copy: new numbers, names from file names, and no project lost when a
// source is damaged or the user keeps an existing file.
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "model/file/HeaderReader.h"
#include "model/tree/TGCInfo.h"
#include "services/store/ProjectNames.h"

using namespace jss;
using namespace jss::catalogue;

namespace {

using Add = test::CatalogueFixture;

// Answers to the overwrite question that the add functions ask with the path of the file already
// there. `yes` agrees to replace it and `no` keeps it, whatever the path.
const auto yes = [](const QString &) { return true; };
const auto no = [](const QString &) { return false; };

// Zips `file` as the single entry `entry.qv` into `archive` and returns the archive path, so a
// call can be nested in an argument list. A failed write is recorded by the EXPECT, but the path
// is still returned.
QString archiveOf(const QString &file, const QString &archive)
{
    EXPECT_TRUE(zip::writeSingleEntry(file, archive, QStringLiteral("entry.qv")).ok());
    return archive;
}

TEST_F(Add, EachRoadTakesTheNextNumberAndItsOwnName)
{
    // With a row keyed 9 in place, the three adds below are expected to take 0010, 0011 and 0012
    // in turn. The numbers their sources carry (0001, 0005, and the digits in the archive names)
    // play no part.
    DM->ddManage.execute(QStringLiteral("Insert into Manage (GC_ID, GC_NA) values (9, 'x')"));
    const QString outside = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeProject(outside + QStringLiteral("/楼1.qv"), QStringLiteral("楼1"), QStringLiteral("0001"), true);
    // The last argument picks the file form: true enciphered, false plain. The header name differs
    // from the file name so the import's naming can be told apart.
    writeProject(outside + QStringLiteral("/src.qv"), QStringLiteral("头名"), QStringLiteral("0005"), false);
    archiveOf(outside + QStringLiteral("/src.qv"), outside + QStringLiteral("/X0003.zqv"));

    // The archive's name ends in the digits 100010007; every trailing digit is dropped before the
    // new number is appended.
    const Expected<AddedProject> restored = restoreArchive(
        archiveOf(outside + QStringLiteral("/楼1.qv"), outside + QStringLiteral("/楼100010007.zqv")), no);
    ASSERT_TRUE(restored) << restored.message().toStdString();
    const Expected<AddedProject> imported = importProject(outside + QStringLiteral("/X0003.zqv"), no);
    ASSERT_TRUE(imported) << imported.message().toStdString();
    // Copies the project the import just wrote, under a new name, so the copy takes the number
    // after the import's.
    const Expected<AddedProject> copied = copyProject(imported->file, QStringLiteral("复制X"), no);
    ASSERT_TRUE(copied) << copied.message().toStdString();

    const struct
    {
        qint64 id;
        const char *file;
        const char *name;
        const char *number;
    } rows[] = {
        // All trailing digits leave the file name; the catalogue name comes from the header.
        { restored->id, "楼0010.qv", "楼1", "0010" },
        // An import is named after its source file.
        { imported->id, "X0011.qv", "X0003", "0011" },
        { copied->id, "复制X0012.qv", "复制X", "0012" },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(fileName(r.id), QString::fromUtf8(r.file));
        EXPECT_EQ(
            rowValue(QStringLiteral("Manage"), r.id, QStringLiteral("GC_NA")), QString::fromUtf8(r.name));
        EXPECT_EQ(
            rowValue(QStringLiteral("Manage"), r.id, QStringLiteral("GC_NO")), QString::fromUtf8(r.number));
        EXPECT_TRUE(QFileInfo::exists(projectPath(QString::fromUtf8(r.file))));
    }
    // The copy holds the source's bytes: its header is unchanged.
    EXPECT_EQ(test::readAll(projectPath(QStringLiteral("复制X0012.qv"))), test::readAll(imported->file));
    // Only an import is checked for the last-use stamp. The first 10 characters are the ISO date,
    // so the time of day cannot make the test fail.
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), imported->id, QStringLiteral("LastUseDate")).left(10),
        QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(Add, SourcesThatAreNoProjectFilesAreRefusedAndLeaveNothingBehind)
{
    const QString outside = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(test::writeAll(outside + QStringLiteral("/文本.qv"), "<?xml version=\"1.0\"?><other/>"));
    ASSERT_TRUE(test::writeAll(outside + QStringLiteral("/坏.zqv"), "PK not really"));
    ASSERT_TRUE(test::writeAll(outside + QStringLiteral("/无项目.qv"), "<jsswj gcmc=\"a\"></jsswj>"));
    archiveOf(outside + QStringLiteral("/文本.qv"), outside + QStringLiteral("/文本包.zqv"));

    // The sources are: a file that is not a project file at all, one that begins with the zip
    // signature "PK" but is not an archive, one with no project inside, an archive holding the
    // non-project file, and a path that does not exist. Each must fail with a message even though
    // the overwrite answer would be yes.
    for (const char *name : { "文本.qv", "坏.zqv", "无项目.qv", "文本包.zqv", "不存在.qv" }) {
        SCOPED_TRACE(name);
        const Expected<AddedProject> added
            = importProject(outside + QLatin1Char('/') + QString::fromUtf8(name), yes);
        EXPECT_FALSE(added);
        EXPECT_FALSE(added.message().isEmpty());
    }
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 0);
    // Hidden files are listed too, so a partly written file left behind by a failed import would
    // still be caught.
    EXPECT_EQ(QDir(appPath(QStringLiteral("工程文件"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(GetProjectTempPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Add, AnExistingFileIsReplacedOnlyWhenAgreedAndOnlyBySoundBytes)
{
    // The next number will be 0002, so the import of 甲.qv aims at 甲0002.qv.
    const qint64 old = addProject(QStringLiteral("甲"), QStringLiteral("0002"));
    // Moving the row to key 1 is what sets the next number to 2. Its file keeps the name the
    // import now collides with.
    DM->ddManage.execute(QStringLiteral("Update Manage Set GC_ID=1 Where GC_ID=%1").arg(old));
    const QString target = projectPath(QStringLiteral("甲0002.qv"));
    const QByteArray before = test::readAll(target);
    const QString outside = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeProject(outside + QStringLiteral("/甲.qv"), QStringLiteral("新甲"), QStringLiteral("0009"), true);
    // The damaged archive has the same base name, so it aims at the same target file.
    ASSERT_TRUE(test::writeAll(outside + QStringLiteral("/甲.zqv"), "damaged archive"));

    QStringList asked;
    // The callback records each path it is asked about and declines. Declining makes the import
    // fail as Cancelled, not succeed, and leaves the existing bytes untouched.
    const Expected<AddedProject> kept
        = importProject(outside + QStringLiteral("/甲.qv"), [&](const QString &existing) {
              asked << existing;
              return false;
          });
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.kind(), ErrorKind::Cancelled);
    EXPECT_EQ(asked, QStringList { target });
    EXPECT_EQ(test::readAll(target), before);

    // A damaged source after "yes": the old project stays whole, with its row.
    EXPECT_FALSE(importProject(outside + QStringLiteral("/甲.zqv"), yes));
    EXPECT_EQ(test::readAll(target), before);
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);

    // With a sound source and a yes, the file takes the source's bytes exactly.
    const Expected<AddedProject> replaced = importProject(outside + QStringLiteral("/甲.qv"), yes);
    ASSERT_TRUE(replaced) << replaced.message().toStdString();
    EXPECT_EQ(test::readAll(target), test::readAll(outside + QStringLiteral("/甲.qv")));
    // The replaced file's row goes: one row names the file.
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_EQ(fileName(replaced->id), QStringLiteral("甲0002.qv"));
}

TEST_F(Add, CopyTestsTheNewName)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    // Names with a dot, a slash, an apostrophe or angle brackets are refused as Invalid. Because
    // of this, the yes answer is never reached and no row or file is added.
    for (const char *bad : { "a.b", "x/y", "it's", "<>" }) {
        SCOPED_TRACE(bad);
        const Expected<AddedProject> copied
            = copyProject(projectPath(QStringLiteral("综合楼0001.qv")), QString::fromUtf8(bad), yes);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.kind(), ErrorKind::Invalid);
    }
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_EQ(fileName(id), QStringLiteral("综合楼0001.qv"));
}

} // namespace
