// Copy, import, delete and 恢复备份 on a full disk: each fails, says why in Chinese and names
// the user's project file, never a staging file of the program's own ("~SM….tmp" in the
// temporary folder, ".~zqv…" in the recycle area), and every project file stays as it was.
#include "FileSizeLimit.h"
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/ManageCatalogue.h"

#include <QDir>
#include <QDirIterator>

#include <functional>

using namespace jss;

namespace {

using FullDiskMessages = test::CatalogueFixture;

const auto no = [](const QString &) { return false; };

TEST_F(FullDiskMessages, EachFailureNamesTheUsersFileAndTheCause)
{
    ASSERT_TRUE(QDir().mkpath(appPath(QStringLiteral("工程文件/Temp"))));
    ASSERT_TRUE(QDir().mkpath(appPath(QStringLiteral("工程文件/删除文件"))));
    const qint64 id = addProject(QStringLiteral("教学楼"), QStringLiteral("0001"));
    writeProject(
        backupPath(QStringLiteral("教学楼0001.qv")), QStringLiteral("教学楼"), QStringLiteral("0001"), true);
    const QString outside = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeProject(
        outside + QStringLiteral("/宿舍楼.qv"), QStringLiteral("宿舍楼"), QStringLiteral("0005"), true);
    const QString project = projectPath(QStringLiteral("教学楼0001.qv"));

    const struct
    {
        const char *road;
        std::function<QString()> run; // the failure's message, empty when it did not fail
        const char *names; // the file the message must name
    } cases[] = {
        { "copy", [&] { return catalogue::copyProject(project, QStringLiteral("教学楼副本"), no).message(); },
            "教学楼副本0002.qv" },
        { "import",
            [&] { return catalogue::importProject(outside + QStringLiteral("/宿舍楼.qv"), no).message(); },
            "宿舍楼0002.qv" },
        { "delete", [&] { return catalogue::deleteProject(id).message(); }, "教学楼0001.qv" },
        { "restore the backup", [&] { return catalogue::restoreBackup(id).message(); }, "教学楼0001.qv" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        const QByteArray before = test::readAll(project);
        QString message;
        {
            const test::FileSizeLimit full(256);
            message = c.run();
        }
        ASSERT_FALSE(message.isEmpty()) << "no failure";
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.names))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("文件太大"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("~SM"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral(".~"))) << message.toStdString();
        EXPECT_EQ(test::readAll(project), before);
        EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
        QDirIterator all(app.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString name = QFileInfo(all.next()).fileName();
            EXPECT_FALSE(name.startsWith(QLatin1String(".~")) || name.startsWith(QLatin1String("~SM")))
                << "left behind: " << name.toStdString();
        }
    }
}

} // namespace
