// Import, restore and rename move a project file and then write its catalogue row. After a
// power cut the row must never name a file whose move the disk did not keep: each move's
// folder reaches the disk before the row is written.
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/AddProjects.h"
#include "platform/fs/SafeWrite.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/RenameProject.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace jss;

namespace {

using DurableMoves = test::CatalogueFixture;

const auto no = [](const QString &) { return false; };

TEST_F(DurableMoves, TheProjectFolderIsSyncedBeforeTheRowNamesTheMovedFile)
{
    const QString outside = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(appPath(QStringLiteral("工程文件/Temp"))));
    writeProject(outside + QStringLiteral("/楼.qv"), QStringLiteral("楼"), QStringLiteral("0001"), true);
    ASSERT_TRUE(zip::writeSingleEntry(outside + QStringLiteral("/楼.qv"),
        outside + QStringLiteral("/楼00010001.zqv"), QStringLiteral("楼.qv"))
                    .ok());
    writeProject(
        projectPath(QStringLiteral("工程0001.qv")), QStringLiteral("工程"), QStringLiteral("0001"), true);
    const qint64 renamed
        = addRow(QStringLiteral("工程"), QStringLiteral("0001"), QStringLiteral("工程0001.qv"));

    const struct
    {
        const char *road;
        std::function<bool()> run;
        // Whether the row that names the moved file is written yet.
        std::function<bool()> rowWritten;
    } cases[] = {
        { "import", [&] { return catalogue::importProject(outside + QStringLiteral("/楼.qv"), no).ok(); },
            [] { return rowCount(QStringLiteral("Manage")) == 2; } },
        { "restore",
            [&] { return catalogue::restoreArchive(outside + QStringLiteral("/楼00010001.zqv"), no).ok(); },
            [] { return rowCount(QStringLiteral("Manage")) == 3; } },
        { "rename", [&] { return RenameProject(renamed, QStringLiteral("工程乙"), true).ok(); },
            [&] {
                return rowValue(QStringLiteral("Manage"), renamed, QStringLiteral("FilePath"))
                    != QStringLiteral("工程0001.qv");
            } },
    };
    const QString projects = QFileInfo(appPath(QStringLiteral("工程文件"))).absoluteFilePath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        bool syncedBeforeRow = false;
        fs::setFolderSyncWatcher([&](const QString &folder) {
            if (QFileInfo(folder).absoluteFilePath() == projects && !c.rowWritten())
                syncedBeforeRow = true;
        });
        const bool done = c.run();
        fs::setFolderSyncWatcher({});
        ASSERT_TRUE(done);
        EXPECT_TRUE(c.rowWritten());
        EXPECT_TRUE(syncedBeforeRow);
    }
}

} // namespace
