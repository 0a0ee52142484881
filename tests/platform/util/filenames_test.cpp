/*
 * Checks the file name helpers, GetExeFolder with the program folder set and cleared, and
 * FindFiles. FindFiles runs on a temporary tree holding files with mixed extension case, nested
 * subfolders, and a folder whose own name ends in .dek.
 */
#include "platform/fs/ProgramFolder.h"
#include "platform/util/FileNames.h"
#include "platform/util/FindFiles.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jss;

TEST(FileNames, RemoveAndExtractWorkOnTheNamePart)
{
    // Only a dot in the last path component starts the extension, so "lib.v2" is left alone. A
    // trailing separator gives an empty title, and ".hidden" counts entirely as extension.
    const struct
    {
        const char *path;
        const char *withoutExt;
        const char *title;
    } cases[] = {
        { "a.dek", "a", "a" },
        { "dir/a.b.dek", "dir/a.b", "a.b" },
        { R"(C:\lib.v2\定额)", R"(C:\lib.v2\定额)", "定额" },
        { R"(C:\lib\清单.mdb)", R"(C:\lib\清单)", "清单" },
        { "noext", "noext", "noext" },
        { "", "", "" },
        { "dir.x/", "dir.x/", "" },
        { ".hidden", "", "" },
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(RemoveFileExt(path), QString::fromUtf8(c.withoutExt)) << c.path;
        EXPECT_EQ(ExtractFileTitle(path), QString::fromUtf8(c.title)) << c.path;
        EXPECT_EQ(ExtractFileBaseName(path), QString::fromUtf8(c.title)) << c.path;
    }
}

TEST(FileNames, ExeFolderIsTheProgramFolderWithASeparator)
{
    QTemporaryDir dir;
    fs::setProgramFolder(dir.path());
    EXPECT_EQ(GetExeFolder(), dir.path() + u'/');
    // With the folder cleared, the test checks only that the result still ends in a slash.
    fs::setProgramFolder({});
    EXPECT_TRUE(GetExeFolder().endsWith(u'/'));
}

class FindFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name :
            { "a.dek", "B.DEK", "a.dekx", "c.gjk", "sub/d.dek", "sub/deeper/e.Dek", "sub.dek/f.txt" })
            touch(QString::fromUtf8(name));
    }
    void touch(const QString &relative)
    {
        // Parent folders are created first, then a one-byte file is written.
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(test::writeAll(path, "x"));
    }
    // The result is sorted so the checks do not depend on directory order; passing a non-empty
    // list shows that FindFiles appends rather than replaces.
    QStringList find(const QString &sample, bool recursive, bool withPath, QStringList list = {})
    {
        FindFiles(m_dir.path(), sample, list, recursive, withPath);
        list.sort();
        return list;
    }
    QString at(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    QTemporaryDir m_dir;
};

TEST_F(FindFilesTest, MatchesTheSampleExtensionIgnoringCase)
{
    // Only the sample's extension matters, compared without case. Without recursion, the folder
    // "sub.dek" is listed as a match and ".dekx" is not, and withPath false gives bare names
    // without the extension.
    EXPECT_EQ(find(u"x.dek"_qs, false, false), QStringList({ u"B"_qs, u"a"_qs, u"sub"_qs }));
    EXPECT_EQ(
        find(u"x.DEK"_qs, false, true), QStringList({ at(u"B.DEK"_qs), at(u"a.dek"_qs), at(u"sub.dek"_qs) }));
}

TEST_F(FindFilesTest, RecursesIntoSubFoldersWithoutMatchingThem)
{
    // With recursion, the "sub.dek" folder is descended into instead of listed, and its f.txt is
    // found under a .txt sample.
    EXPECT_EQ(find(u"x.dek"_qs, true, true),
        QStringList({ at(u"B.DEK"_qs), at(u"a.dek"_qs), at(u"sub/d.dek"_qs), at(u"sub/deeper/e.Dek"_qs) }));
    EXPECT_EQ(find(u"any.txt"_qs, true, false), QStringList({ u"f"_qs }));
}

TEST_F(FindFilesTest, AppendsToTheListAndSurvivesLinkLoops)
{
    // A link from sub/loop back to the root; the recursive search must still finish and report
    // c.gjk once.
    ASSERT_TRUE(QFile::link(m_dir.path(), m_dir.filePath(u"sub/loop"_qs)));
    const QStringList found = find(u"x.gjk"_qs, true, false, { u"kept"_qs });
    EXPECT_EQ(found, QStringList({ u"c"_qs, u"kept"_qs }));
}
