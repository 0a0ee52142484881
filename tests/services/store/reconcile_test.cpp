// The catalogue finds every project again after a crash in the middle of a rename.
#include "KillAtRandom.h"
#include "StoreFixture.h"

#include "model/file/HeaderReader.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "services/store/Catalogue.h"
#include "services/store/ProjectNames.h"
#include "services/store/ReconcileCatalogue.h"
#include "services/store/RenameProject.h"

#include <QFileInfo>

#include <cstdio>

using namespace jss;

namespace {

using Reconcile = test::StoreFixture;

const char *childFolderVariable = "JSS_RENAMEKILL_APP";

QString headerNumber(const QString &file)
{
    TGCInfo h;
    LoadHeaderFromFile(h, file, true);
    return h.GCBH();
}

// The project name inside the file: the header's and the overview's.
QStringList namesInside(const QString &file)
{
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    if (!item)
        return {};
    return { item->GCInfo().GCMC(), item->GCGKList()->GCMC() };
}

TEST_F(Reconcile, ARowWhoseFileIsGoneFindsTheOneUnclaimedFileWithItsNumber)
{
    const struct
    {
        const char *what;
        std::vector<std::pair<const char *, const char *>> files; // file name, number in the header
        const char *expected; // the row's file afterwards
        int mended;
    } cases[] = {
        { "renamed, row not yet updated", { { "新名0007.qv", "0007" } }, "新名0007.qv", 1 },
        { "the row's file is there", { { "旧名0007.qv", "0007" }, { "新名0007.qv", "0007" } }, "旧名0007.qv",
            0 },
        { "no file with the number", { { "别的0008.qv", "0008" } }, "旧名0007.qv", 0 },
        { "two files with the number: nothing is guessed",
            { { "甲0007.qv", "0007" }, { "乙0007.qv", "0007" } }, "旧名0007.qv", 0 },
        { "a file another row names is not taken", { { "他人0009.qv", "0007" } }, "旧名0007.qv", 0 },
        { "the header's number counts, not the name", { { "新名0008.qv", "0007" } }, "新名0008.qv", 1 },
        { "other letter case of the row's name is its file", { { "旧名0007.QV", "0007" } }, "旧名0007.qv",
            0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id
            = addRow(QStringLiteral("旧名"), QStringLiteral("0007"), QStringLiteral("旧名0007.qv"));
        const qint64 other
            = addRow(QStringLiteral("他人"), QStringLiteral("0009"), QStringLiteral("他人0009.qv"));
        for (const auto &[name, number] : c.files)
            writeProject(
                projectPath(QString::fromUtf8(name)), QStringLiteral("x"), QString::fromUtf8(number), true);

        const Expected<int> r = ReconcileCatalogue();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(*r, c.mended);
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")),
            QString::fromUtf8(c.expected));
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), other, QStringLiteral("FilePath")),
            QStringLiteral("他人0009.qv"));

        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        for (const QString &f : QDir(appPath(QStringLiteral("工程文件"))).entryList(QDir::Files))
            QFile::remove(projectPath(f));
    }
}

// A rename killed midway, as its marker shows: wherever it stopped once the file had its new
// name, the row and the name inside the file take the new name too once the catalogue is
// mended. A file without a marker keeps what it holds (an imported project keeps its own name
// inside).
TEST_F(Reconcile, AnInterruptedRenameEndsWithTheFileTheRowAndTheNameInsideAlike)
{
    const struct
    {
        const char *what;
        const char *rowName;
        const char *rowFile;
        const char *inside;
        bool encrypted;
    } cases[] = {
        { "killed after the file was renamed, before the row", "旧名", "旧名0007.qv", "旧名", true },
        { "killed after the row, before the name inside", "新名", "新名0007.qv", "旧名", true },
        { "the same, a plain file", "新名", "新名0007.qv", "旧名", false },
        { "killed after the name inside, before the marker went", "新名", "新名0007.qv", "新名", true },
        { "the name inside failed to change, the file keeps its name", "新名", "新名0007.qv", "旧名", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id
            = addRow(QString::fromUtf8(c.rowName), QStringLiteral("0007"), QString::fromUtf8(c.rowFile));
        const qint64 other
            = addRow(QStringLiteral("他人"), QStringLiteral("0009"), QStringLiteral("他人0009.qv"));
        writeProject(projectPath(QStringLiteral("新名0007.qv")), QString::fromUtf8(c.inside),
            QStringLiteral("0007"), c.encrypted);
        writeProject(projectPath(QStringLiteral("他人0009.qv")), QStringLiteral("导入时的名"),
            QStringLiteral("0003"), true);
        const QByteArray otherBytes = test::readAll(projectPath(QStringLiteral("他人0009.qv")));
        ASSERT_TRUE(QDir().mkpath(appPath(QStringLiteral("工程文件/Temp"))));
        ASSERT_TRUE(test::writeAll(PendingRenameMarker(id), RenameMarkerText(QStringLiteral("新名"))));

        const Expected<int> r = ReconcileCatalogue();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")),
            QStringLiteral("新名0007.qv"));
        // The file took the new name: its row and the name inside it follow, however far the
        // rename had come.
        const QString listed = rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA"));
        EXPECT_EQ(listed, QStringLiteral("新名"));
        EXPECT_EQ(namesInside(projectPath(QStringLiteral("新名0007.qv"))), (QStringList { listed, listed }));
        EXPECT_EQ(headerNumber(projectPath(QStringLiteral("新名0007.qv"))), QStringLiteral("0007"));
        EXPECT_FALSE(QFileInfo::exists(PendingRenameMarker(id)));
        EXPECT_EQ(test::readAll(projectPath(QStringLiteral("他人0009.qv"))), otherBytes);
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), other, QStringLiteral("GC_NA")), QStringLiteral("他人"));

        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        for (const QString &f : QDir(appPath(QStringLiteral("工程文件"))).entryList(QDir::Files))
            QFile::remove(projectPath(f));
    }
}

// Run by the test below in a child process of this same program: renames three projects
// back and forth, with and without the in-text patch, until it is killed.
TEST(RenameKillChild, RenamesUntilKilled)
{
    const QString app = qEnvironmentVariable(childFolderVariable);
    if (app.isEmpty())
        GTEST_SKIP() << "runs only as the child of Reconcile.EveryProjectIsFoundAfterKillsDuringRenames";
    fs::setProgramFolder(app);
    TDM dm;
    DM = &dm;
    ASSERT_TRUE(OpenDatabase(dm.ddManage, app + QStringLiteral("/Data/Manage.mdb")));
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        for (qint64 id = 1; id <= 3; ++id) {
            const QString name = QStringLiteral("工程%1%2")
                                     .arg(id)
                                     .arg(round % 2 ? QStringLiteral("乙") : QStringLiteral("甲"));
            const Expected<QString> r = RenameProject(id, name, round % 4 < 2);
            // The parent reads this to know that renames really happen.
            if (round == 0)
                std::fprintf(stderr, "rename %lld: %s\n", static_cast<long long>(id),
                    r.ok() ? "ok" : qPrintable(r.message()));
        }
    }
}

TEST_F(Reconcile, EveryProjectIsFoundAfterKillsDuringRenames)
{
    for (qint64 k = 1; k <= 3; ++k) {
        const QString number = FormatProjectNumber(k);
        const QString name = QStringLiteral("工程%1甲").arg(k);
        writeProject(ProjectFilePath(number, name), name, number, true);
        ASSERT_EQ(addRow(name, number, name + number + QStringLiteral(".qv")), k);
    }
    const QString database = appPath(QStringLiteral("Data/Manage.mdb"));
    int mended = 0;
    constexpr int kills = 200;
    for (int i = 0; i < kills; ++i) {
        // The child has the catalogue to itself while it runs.
        DM = nullptr;
        dm.reset();
        QByteArray said;
        ASSERT_NO_FATAL_FAILURE(test::killAtRandom(QStringLiteral("RenameKillChild.RenamesUntilKilled"),
            { { QString::fromLatin1(childFolderVariable), app.path() } }, 150000, &said));
        ASSERT_FALSE(said.contains(": ") && !said.contains(": ok")) << said.toStdString();

        // The next start: the catalogue is opened and reconciled before anything else.
        dm = std::make_unique<TDM>();
        DM = dm.get();
        ASSERT_TRUE(OpenDatabase(dm->ddManage, database));
        const Expected<int> r = ReconcileCatalogue();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        mended += *r;
        for (qint64 k = 1; k <= 3; ++k) {
            const QString file = ProjectPathByID(k);
            ASSERT_TRUE(QFileInfo(file).isFile())
                << "kill " << i << ": project " << k << " is lost (" << file.toStdString() << ")";
            EXPECT_EQ(headerNumber(file), FormatProjectNumber(k));
            // The manager lists the project under the name the file holds.
            const QString listed = rowValue(QStringLiteral("Manage"), k, QStringLiteral("GC_NA"));
            EXPECT_EQ(namesInside(file), (QStringList { listed, listed }))
                << "kill " << i << ": project " << k << " (" << file.toStdString() << ")";
        }
        ASSERT_EQ(QDir(appPath(QStringLiteral("工程文件")))
                      .entryList({ QStringLiteral("*.qv") }, QDir::Files)
                      .size(),
            3);
    }
    std::printf("after %d kills during renames: %d catalogue rows led back to their files\n", kills, mended);
}

} // namespace
