// A start of the program repairs what a kill left: rows led back to renamed files, added
// files listed, and every writer's staging files removed.
#include "workspace/WorkspaceFixture.h"

#include "platform/jet/Query.h"

#include <QFileInfo>

using namespace jss;

namespace {

using StartupRepair = test::WorkspaceFixture;

// Lists the FilePath of every Manage row, sorted by path so the comparison does not depend on the
// order the rows were added.
QStringList catalogueFiles()
{
    QStringList files;
    jet::Query q(DM->ddManage);
    q.setSql(QStringLiteral("Select FilePath from Manage Order by FilePath"));
    q.open();
    for (; !q.eof(); q.next())
        files << q.fieldByName(QStringLiteral("FilePath")).asString();
    return files;
}

TEST_F(StartupRepair, TheFrameRepairsTheCatalogueAndRemovesStagingFilesWhenItStarts)
{
    writeProject(QStringLiteral("改名后0001"));
    writeProject(QStringLiteral("新建0002"));
    // A stale row under the name before a rename, sharing the number 0001 with 改名后0001; the
    // expected list names only 改名后0001.qv and the new 新建0002.qv.
    test::runSql(path(QStringLiteral("Data/Manage.mdb")),
        "Insert into Manage (GC_NA, GC_NO, FilePath) Values ('改名前', '0001', '改名前0001.qv');");
    const char *staging[] = {
        ".~系统设置.ini.aB3dE6",
        "Data/.~Manage.mdb.x1Y2z3",
        "工程文件/删除文件/.~zqvQ1w2E3",
        "工程文件/.~新建0002.qv.r4T5y6",
        "工程文件/Temp/~SMa1b2c3.tmp",
        "Excel/综合楼/.清单.Zx9Yw8.xlsx",
        "Excel/综合楼/.~清单.xlsx.Qq1Ww2",
    };
    for (const char *file : staging) {
        const QString at = path(QString::fromUtf8(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at).absolutePath()));
        ASSERT_TRUE(test::writeAll(at, "half written"));
    }
    // A finished workbook beside two staging files made from its name must survive the clean-up.
    const QString kept = path(QStringLiteral("Excel/综合楼/清单.xlsx"));
    ASSERT_TRUE(test::writeAll(kept, "a finished workbook"));

    // Making the frame is the only step between the setup and the checks, so the repair has to run
    // as part of start-up.
    makeFrame();

    EXPECT_EQ(
        catalogueFiles(), (QStringList { QStringLiteral("改名后0001.qv"), QStringLiteral("新建0002.qv") }));
    for (const char *file : staging)
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromUtf8(file)))) << file;
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
