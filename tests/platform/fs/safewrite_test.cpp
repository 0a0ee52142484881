// The one routine every file write goes through, and the start-up clean-up of its staging
// files.
#include "TestSupport.h"

#include "platform/fs/SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace jss;

namespace {

// Hidden and system entries are listed too, so staging files whose names start with a dot show up.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SafeWrite, ReplacesWholeKeepsTheRightsAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("系统设置.ini"));
    ASSERT_TRUE(test::writeAll(target, "old"));
    // The 0640 mode set here must survive the replacement, which stat checks below.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    ASSERT_TRUE(fs::replaceFile(target, "new content").ok());
    EXPECT_EQ(test::readAll(target), QByteArray("new content"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Only the target is left, so the write leaves no staging file behind.
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("系统设置.ini") });

    // A failing filler stops it: the old content stays and its failure comes back.
    const Status refused = fs::replaceFileWith(
        target, [](QFile &) -> Status { return fail(ErrorKind::Io, QStringLiteral("读取失败")); });
    EXPECT_EQ(refused.message(), QStringLiteral("读取失败"));
    EXPECT_EQ(test::readAll(target), QByteArray("new content"));
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("系统设置.ini") });

    // No folder, no file: a failure naming the target.
    const Status nowhere = fs::replaceFile(dir.filePath(QStringLiteral("无/x.ini")), "x");
    EXPECT_FALSE(nowhere.ok());
    EXPECT_TRUE(nowhere.message().contains(QStringLiteral("x.ini")));
}

TEST(SafeWrite, TheCleanUpRemovesOnlyStagingFilesNoWriterHolds)
{
    QTemporaryDir dir;
    const char *leftovers[]
        = { ".~系统设置.ini.aB3dE6", ".~zqvQ1w2E3", "~SMa1b2c3.tmp", ".清单.Zx9Yw8.xlsx" };
    const char *kept[] = { "清单.xlsx", "~SMa1b2c3.qv", ".清单.xlsx", "工程0001.qv", "a.~tmp" };
    for (const char *name : leftovers)
        ASSERT_TRUE(test::writeAll(dir.filePath(QString::fromUtf8(name)), "x"));
    for (const char *name : kept)
        ASSERT_TRUE(test::writeAll(dir.filePath(QString::fromUtf8(name)), "x"));
    // A staging file still held by its StagedFile stands for a writer in progress, and the
    // clean-up must leave it.
    Expected<std::unique_ptr<fs::StagedFile>> running
        = fs::StagedFile::create(dir.filePath(QStringLiteral("工程量.xlsx")));
    ASSERT_TRUE(running.ok());
    ASSERT_TRUE(test::writeAll((*running)->path(), "a workbook being written"));

    // The count must equal the four leftovers, so none of the kept names and not the running
    // writer's file are counted.
    EXPECT_EQ(fs::removeLeftoverStagingFiles(dir.path()), int(std::size(leftovers)));
    for (const char *name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromUtf8(name)))) << name;
    EXPECT_TRUE(QFileInfo::exists((*running)->path())) << "a running writer's file was taken";

    // commit puts the written bytes under the target name, and its staging path is gone
    // afterwards.
    ASSERT_TRUE((*running)->commit().ok());
    EXPECT_EQ(
        test::readAll(dir.filePath(QStringLiteral("工程量.xlsx"))), QByteArray("a workbook being written"));
    EXPECT_FALSE(QFileInfo::exists((*running)->path()));
}

} // namespace
