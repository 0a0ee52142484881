/*
 * Checks resolve and programFolder. resolve matches each part of a relative path against existing
 * entries without regard to case and treats backslashes as separators. programFolder takes an
 * override first, then JSS_HOME, then the application folder.
 */
#include "platform/fs/ProgramFolder.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss::fs;

TEST(ProgramFolder, ResolvesPartsWithoutRegardToCaseAndBackslashes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("data/sub")));
    ASSERT_TRUE(jss::test::writeAll(tmp.filePath(QStringLiteral("data/sub/清单库.MDB")), "x"));

    EXPECT_EQ(resolve(tmp.path(), QStringLiteral("Data\\SUB\\清单库.mdb")),
              tmp.path() + QStringLiteral("/data/sub/清单库.MDB"));
    // A missing part keeps its spelling; what follows is not looked up.
    EXPECT_EQ(resolve(tmp.path(), QStringLiteral("Data\\New\\a.txt")), tmp.path() + QStringLiteral("/data/New/a.txt"));
    EXPECT_TRUE(fileExists(resolve(tmp.path(), QStringLiteral("DATA/sub/清单库.mdb"))));
    // A folder given with its trailing separator gives no doubled one.
    EXPECT_EQ(resolve(tmp.path() + QStringLiteral("/data/"), QStringLiteral("sub")), tmp.path() + QStringLiteral("/data/sub"));
    // fileExists is false for a folder.
    EXPECT_FALSE(fileExists(resolve(tmp.path(), QStringLiteral("data"))));
}

TEST(ProgramFolder, OverrideAndEnvironment)
{
    setProgramFolder(QStringLiteral("/tmp/x/"));
    EXPECT_EQ(programFolder(), QStringLiteral("/tmp/x"));
    // The override must be cleared before the variable is consulted; the test leaves both cleared.
    setProgramFolder({});
    qputenv("JSS_HOME", "/opt/jss");
    EXPECT_EQ(programFolder(), QStringLiteral("/opt/jss"));
    qunsetenv("JSS_HOME");
    EXPECT_EQ(programFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
}
