// Kills at random moments of the catalogue's write paths: after a start-up, the rows, the
// project files and the recycle area agree, and every listed project opens.
#include "KillAtRandom.h"
#include "services/store/StoreFixture.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/util/FileNames.h"
#include "services/store/Catalogue.h"
#include "services/store/FinishInterrupted.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"
#include "services/store/ReconcileCatalogue.h"
#include "services/store/RenameProject.h"
#include "services/store/StagingTidy.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <string_view>

using namespace jss;

namespace {

// The parent sets these two variables only in the child's environment: the app folder, whose
// presence marks the process as the child, and the name of the write path the child repeats.
const char *appVariable = "JSS_CATALOGUEKILL_APP";
const char *pathVariable = "JSS_CATALOGUEKILL_PATH";

using CatalogueKill = test::StoreFixture;

// Run by the test below as a child: works one write path over and over until it is killed.
TEST(CatalogueKillChild, WorksUntilKilled)
{
    // In an ordinary test run the variable is unset, so this test skips instead of looping for
    // ever.
    const QString app = qEnvironmentVariable(appVariable);
    if (app.isEmpty())
        GTEST_SKIP() << "runs only as the child of CatalogueKill.EveryPathLeavesTheOldOrTheNewState";
    const QString path = qEnvironmentVariable(pathVariable);
    // The program folder is set before the database opens, so the child works on the parent's copy
    // of the app folder.
    fs::setProgramFolder(app);
    TDM dm;
    // The global DM points at this local TDM so that the catalogue functions and the queries below
    // reach the same open database.
    DM = &dm;
    ASSERT_TRUE(OpenDatabase(dm.ddManage, app + QStringLiteral("/Data/Manage.mdb")));
    const QString source = app + QStringLiteral("/来源0001.qv");
    // The line is flushed at once so it leaves the process before any kill, instead of staying in
    // the stdout buffer.
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    // The loop has no exit: only the parent's kill ends the child, so it can land at any step of
    // any write path.
    for (;;) {
        // Any path name that none of the tests below matches falls to the last branch, the delete
        // and restore from the recycle area.
        if (path == QLatin1String("import and delete")) {
            const Expected<catalogue::AddedProject> added
                = catalogue::importProject(source, [](const QString &) { return false; });
            // A failed import only starts the next round; delete runs only on a project that was
            // actually added.
            if (added)
                (void)catalogue::deleteProject(added->id);
        } else if (path == QLatin1String("rename")) {
            // As the properties dialog renames: row first, then the backup.
            static int round = 0;
            (void)RenameProject(1, ++round % 2 ? QStringLiteral("工程乙") : QStringLiteral("工程"), false);
        } else if (path == QLatin1String("rename in the grid")) {
            // As the manager's grid renames: the file, its row and the name inside it.
            static int round = 0;
            (void)catalogue::renameFromGrid(
                1, ++round % 2 ? QStringLiteral("工程乙") : QStringLiteral("工程"));
        } else if (path == QLatin1String("restore backup")) {
            (void)catalogue::restoreBackup(1);
        } else {
            // Delete the imported project, then restore it from the recycle area as the
            // restore window does: project and row first, then the archive's row and file.
            const Expected<catalogue::AddedProject> added
                = catalogue::importProject(source, [](const QString &) { return false; });
            // If import or delete fails, no archive from this round can be assumed, so the round
            // is skipped.
            if (!added || !catalogue::deleteProject(added->id))
                continue;
            // The DeleteFile row with the highest GC_ID is taken as the archive that the delete
            // just above wrote.
            jet::Query q(dm.ddManage);
            q.setSql(QStringLiteral("Select GC_ID, FileName from DeleteFile Order by GC_ID Desc"));
            q.open();
            const qint64 id = q.fieldByName(QStringLiteral("GC_ID")).asInteger();
            const QString archive
                = GetRecyclePath() + StoredFileName(q.fieldByName(QStringLiteral("FileName")).asString());
            q.close();
            // The archive's row and file are removed only after a successful restore; on failure
            // both stay, so the archive is still listed.
            if (catalogue::restoreArchive(archive, [](const QString &) { return false; })) {
                dm.ddManage.execute(
                    QStringLiteral("Delete from DeleteFile Where GC_ID=") + QString::number(id));
                QFile::remove(archive);
            }
        }
    }
}

// What a start-up must leave: every row's file there and a project, every project file
// listed, every listed archive there and every archive listed, no staging file anywhere.
// With `namedAsFiles`, every project is named alike by its row, its file's name and the name
// inside it. Gives what disagrees.
QStringList disagreements(const QString &app, bool namedAsFiles)
{
    // Each message starts with its kind before a colon; the test groups kills by that text.
    QStringList found;
    // Only the grid rename changes the file name and the name inside, so only that path has these
    // checks.
    if (namedAsFiles) {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select GC_NA, GC_NO, FilePath from Manage"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString name = q.fieldByName(QStringLiteral("GC_NA")).asString();
            const QString file = StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
            // The file's title must be the row's name followed by its number, e.g. name 工程 and
            // number 0001 give 工程0001.qv.
            if (ExtractFileTitle(file) != name + q.fieldByName(QStringLiteral("GC_NO")).asString())
                found << QStringLiteral("file name out of step with the row: ") + file + QLatin1Char(' ')
                        + name;
            TGCInfo header;
            // A load error is swallowed so one unreadable file does not end the check; the
            // comparison below then runs on whatever the header holds.
            try {
                LoadHeaderFromFile(header, GetProjectPath() + file, EncryptProjectFiles);
            } catch (const Error &) {
            }
            if (header.GCMC() != name)
                found << QStringLiteral("name inside out of step with the file name: ") + file
                        + QLatin1Char(' ') + header.GCMC();
        }
    }
    // File names are lower-cased here and below so that every membership test ignores case.
    QStringList listed;
    {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select FilePath from Manage"));
        q.open();
        for (; !q.eof(); q.next())
            listed << q.fieldByName(QStringLiteral("FilePath")).asString().toLower();
    }
    for (const QString &file : listed)
        if (!catalogue::checkProjectFile(GetProjectPath() + file, file))
            found << QStringLiteral("listed project does not open: ") + file;
    // This checks the other way round: each project file on disk must have a row.
    for (const QString &file : QDir(GetProjectPath()).entryList({ QStringLiteral("*.qv") }, QDir::Files))
        if (!listed.contains(file.toLower()))
            found << QStringLiteral("unlisted project file: ") + file;
    // Row 1 is the project the parent added, and every path, restore backup included, must leave
    // its backup in place.
    const QString ownBackup = GetBackupPath() + StoredFileName(ProjectPathByID(1));
    if (!fs::fileExists(ownBackup))
        found << QStringLiteral("the first project lost its backup: ") + ownBackup;
    // A backup is accepted only if its name matches a listed project file.
    for (const QString &file : QDir(GetBackupPath()).entryList({ QStringLiteral("*.qv") }, QDir::Files))
        if (!listed.contains(file.toLower()))
            found << QStringLiteral("unlisted backup: ") + file;
    QStringList archives;
    {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select FileName from DeleteFile"));
        q.open();
        for (; !q.eof(); q.next())
            archives << q.fieldByName(QStringLiteral("FileName")).asString().toLower();
    }
    for (const QString &archive : archives)
        if (!QFileInfo::exists(GetRecyclePath() + archive))
            found << QStringLiteral("listed archive missing: ") + archive;
    // Archive files are matched against the DeleteFile rows the same way the project files were
    // matched against Manage.
    for (const QString &file : QDir(GetRecyclePath()).entryList({ QStringLiteral("*.zqv") }, QDir::Files))
        if (!archives.contains(file.toLower()))
            found << QStringLiteral("unlisted archive: ") + file;
    // Hidden files are included because staging names start with a dot.
    QDirIterator all(app, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString name = QFileInfo(all.next()).fileName();
        if (name.startsWith(QLatin1String(".~")) || name.startsWith(QLatin1String("~SM")))
            found << QStringLiteral("staging file left: ") + name;
    }
    return found;
}

// `to` becomes a copy of `from`, files and folders.
void copyTree(const QString &from, const QString &to)
{
    // The target is emptied first, so nothing left by the previous kill survives into the next
    // round.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator all(
        from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        // The relative part is cut from each path by the length of `from`, so each entry keeps its
        // place under `to`.
        const QString target = to + path.mid(from.size());
        // Folders are created even when empty, so the recycle and Temp folders exist in every
        // copy.
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

TEST_F(CatalogueKill, EveryPathLeavesTheOldOrTheNewState)
{
    // The number of kills per path comes from JSS_CATALOGUEKILL_COUNT when it is positive;
    // otherwise 100.
    const int kills = qEnvironmentVariableIntValue("JSS_CATALOGUEKILL_COUNT") > 0
        ? qEnvironmentVariableIntValue("JSS_CATALOGUEKILL_COUNT")
        : 100;
    for (const char *folder : { "工程文件/删除文件", "工程文件/Temp" })
        ASSERT_TRUE(QDir(app.path()).mkpath(QString::fromUtf8(folder)));
    // The source project lies outside the projects folder, at the path that the child's import
    // reads.
    writeProject(
        appPath(QStringLiteral("来源0001.qv")), QStringLiteral("来源"), QStringLiteral("0001"), true);
    writeProject(
        projectPath(QStringLiteral("工程0001.qv")), QStringLiteral("工程"), QStringLiteral("0001"), true);
    writeProject(
        backupPath(QStringLiteral("工程0001.qv")), QStringLiteral("工程"), QStringLiteral("0001"), true);
    // The row must get id 1, the id that the child's rename and restore paths name.
    ASSERT_EQ(addRow(QStringLiteral("工程"), QStringLiteral("0001"), QStringLiteral("工程0001.qv")), 1);
    const QString database = appPath(QStringLiteral("Data/Manage.mdb"));
    // Every kill starts from this state, so each one is counted by what it alone left.
    DM = nullptr;
    dm.reset();
    QTemporaryDir pristine;
    ASSERT_TRUE(pristine.isValid());
    copyTree(app.path(), pristine.path());
    for (const char *path : { "import and delete", "restore backup", "restore from the recycle area",
             "rename", "rename in the grid" }) {
        SCOPED_TRACE(path);
        int repaired = 0;
        int disagreeing = 0;
        QMap<QString, int> kinds; // kills that left each kind of disagreement
        // Each kill releases the database, puts the snapshot back, then runs the child until it is
        // killed at random.
        for (int i = 0; i < kills; ++i) {
            DM = nullptr;
            dm.reset();
            copyTree(pristine.path(), app.path());
            ASSERT_NO_FATAL_FAILURE(test::killAtRandom(QStringLiteral("CatalogueKillChild.WorksUntilKilled"),
                { { QString::fromLatin1(appVariable), app.path() },
                    { QString::fromLatin1(pathVariable), QString::fromUtf8(path) } },
                150000));
            // The next start, as the frame makes it.
            dm = std::make_unique<TDM>();
            DM = dm.get();
            ASSERT_TRUE(OpenDatabase(dm->ddManage, database));
            const Expected<int> mended = ReconcileCatalogue();
            ASSERT_TRUE(mended.ok()) << mended.message().toStdString();
            const Expected<int> finished = FinishInterruptedChanges();
            ASSERT_TRUE(finished.ok()) << finished.message().toStdString();
            repaired += *mended + *finished + RemoveLeftoverStagingFiles();
            // Name agreement is checked only for the grid rename, the one path that renames the
            // file and the name inside it.
            const QStringList found
                = disagreements(app.path(), std::string_view(path) == "rename in the grid");
            // A set, so that a kill counts once for each kind of disagreement even when it left
            // several messages of that kind.
            QSet<QString> kindsLeft;
            for (const QString &f : found)
                kindsLeft.insert(f.section(QLatin1Char(':'), 0, 0));
            for (const QString &kind : kindsLeft)
                ++kinds[kind];
            if (!found.isEmpty()) {
                ++disagreeing;
                // Only the first three disagreeing kills are reported in full; every one still
                // counts.
                if (disagreeing <= 3)
                    ADD_FAILURE() << "kill " << i << ": " << found.join(QStringLiteral("; ")).toStdString();
            }
        }
        std::printf(
            "%s: %d kills, %d left rows, files and the recycle area out of step, %d repairs at start-up\n",
            path, kills, disagreeing, repaired);
        for (auto k = kinds.cbegin(); k != kinds.cend(); ++k)
            std::printf("  %s: %d\n", qPrintable(k.key()), k.value());
        // A path fails if even one kill left a disagreement after the repairs.
        EXPECT_EQ(disagreeing, 0);
    }
}

} // namespace
