// Export, rename and the in-text rename of project files.
#include "StoreFixture.h"

#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "platform/crypto/AesContainer.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectArchive.h"
#include "services/store/ProjectNames.h"
#include "services/store/RenameProject.h"

#include <QFileInfo>
#include <QProcess>

using namespace jss;

namespace {

using Export = test::StoreFixture;
using Rename = test::StoreFixture;
using Patch = test::StoreFixture;

// Reads the raw bytes and passes them through crypto::decryptOrPlain with ProjectFileKey, so the
// tests compare the same XML text whether the file was stored enciphered or plain.
QByteArray plainText(const QString &file)
{
    return crypto::decryptOrPlain(test::readAll(file), ProjectFileKey);
}

// Loads the file's header into a TGCInfo and returns its GCMC, the project name that a patched
// rename is expected to change and an unpatched one to keep.
QString headerName(const QString &file)
{
    TGCInfo h;
    LoadHeaderFromFile(h, file, true);
    return h.GCMC();
}

// Each case pairs a requested target and zip flag with the path that must really be written. The
// extension is made to match the flag: "out/a.qv" zipped becomes "out/a.zqv", "out/d.txt" unzipped
// becomes "out/d.qv", and "out/c" with no extension gets ".zqv" added.
TEST_F(Export, WritesACopyOrAnArchiveUnderTheRightExtension)
{
    const QString source = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(source, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    // The source bytes are read once, so each unzipped copy can be compared to them byte for byte.
    const QByteArray bytes = test::readAll(source);
    const struct
    {
        const char *target;
        bool zip;
        const char *written;
    } cases[] = {
        { "out/a.qv", true, "out/a.zqv" },
        { "out/b.zqv", false, "out/b.qv" },
        { "out/c", true, "out/c.zqv" },
        { "out/d.txt", false, "out/d.qv" },
    };
    // The target folder is made beforehand, so these cases do not depend on the export creating
    // it.
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("out")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // The callback records that it was called and agrees. No target exists yet, so asked must
        // stay false: the question is put only when a file is already there.
        bool asked = false;
        const Status exported = ExportProjectFile(source, appPath(QString::fromUtf8(c.target)), c.zip,
            [&](const QString &) { return asked = true; });
        ASSERT_TRUE(exported.ok()) << exported.message().toStdString();
        EXPECT_FALSE(asked);
        const QString written = appPath(QString::fromUtf8(c.written));
        if (c.zip) {
            // An archive's first entry must equal the source and keep the source's own file name,
            // not the name of the archive.
            EXPECT_TRUE(zip::firstEntryEquals(written, source));
            EXPECT_EQ(zip::firstEntryName(written), QStringLiteral("综合楼0001.qv"));
        } else {
            EXPECT_EQ(test::readAll(written), bytes);
        }
    }
    // Exactly four files, hidden ones included, so no temporary or partial file from the exports
    // is left in the folder.
    EXPECT_EQ(QDir(appPath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// For plain and zipped export, a target holding "existing" must survive a refusal, a missing
// callback and a missing source, and is replaced only on a yes with a readable source.
TEST_F(Export, AnExistingTargetIsReplacedOnlyWhenAgreedAndOnlyWhenTheNewFileIsComplete)
{
    const QString source = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(source, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    for (bool zipped : { false, true }) {
        SCOPED_TRACE(zipped);
        const QString target = appPath(zipped ? QStringLiteral("t.zqv") : QStringLiteral("t.qv"));
        ASSERT_TRUE(test::writeAll(target, "existing"));

        QString question;
        // Keeps the question it was asked and declines, so the test can check both the wording and
        // the outcome.
        auto no = [&](const QString &q) {
            question = q;
            return false;
        };
        const Status declined = ExportProjectFile(source, target, zipped, no);
        ASSERT_FALSE(declined.ok());
        EXPECT_EQ(declined.kind(), ErrorKind::Cancelled);
        // The question embeds the full target path. A refusal is Cancelled with an empty message,
        // so the caller has no error text to show.
        EXPECT_EQ(question, QStringLiteral("文件") + target + QStringLiteral("已经存在,是否替换?"));
        EXPECT_TRUE(declined.message().isEmpty());
        EXPECT_EQ(test::readAll(target), QByteArray("existing"));
        // An empty callback counts as a refusal, and the export fails.
        EXPECT_FALSE(ExportProjectFile(source, target, zipped, {}).ok()) << "no one to ask means no";

        // The source is gone: the export fails and the old file stays whole.
        const Status gone = ExportProjectFile(
            projectPath(QStringLiteral("gone.qv")), target, zipped, [](const QString &) { return true; });
        // Even after a yes, the error names the missing source in “” marks, and the target still
        // holds its old content.
        EXPECT_FALSE(gone.ok());
        EXPECT_TRUE(
            gone.message().contains(QStringLiteral("“%1”").arg(projectPath(QStringLiteral("gone.qv")))))
            << gone.message().toStdString();
        EXPECT_EQ(test::readAll(target), QByteArray("existing"));

        EXPECT_TRUE(ExportProjectFile(source, target, zipped, [](const QString &) { return true; }).ok());
        if (zipped) {
            EXPECT_TRUE(zip::firstEntryEquals(target, source));
        } else {
            EXPECT_EQ(test::readAll(target), test::readAll(source));
        }
    }
}

// Runs for an enciphered and a plain source. The system unzip tool checks each archive: -t tests
// its integrity, and -p streams the entry to standard output, which must equal the source bytes.
TEST_F(Export, ArchivesOfProjectFilesPassUnzipAndRoundTripThroughUnzipFirstEntry)
{
    for (bool encrypted : { true, false }) {
        SCOPED_TRACE(encrypted);
        const QString source = projectPath(QStringLiteral("综合楼0001.qv"));
        writeProject(source, QStringLiteral("综合楼"), QStringLiteral("0001"), encrypted);
        const QString archive = appPath(QStringLiteral("x.zqv"));
        const Status zipped = ZipOneFile(source, archive);
        ASSERT_TRUE(zipped.ok()) << zipped.message().toStdString();

        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-t"), archive });
        // The wait is at most 60 seconds. A false return means unzip did not finish, which fails
        // the test instead of hanging it.
        ASSERT_TRUE(unzip.waitForFinished(60000)) << "unzip is installed by scripts/deps.sh";
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), archive });
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.readAllStandardOutput(), test::readAll(source));

        const QString target = appPath(QStringLiteral("imported.qv"));
        // UnzipFirstEntry restores the exact bytes the archive was made from.
        const Status unzipped = UnzipFirstEntry(archive, target);
        ASSERT_TRUE(unzipped.ok()) << unzipped.message().toStdString();
        EXPECT_EQ(test::readAll(target), test::readAll(source));
        // Given a plain project file, it fails with a message that starts with the quoted source
        // path, and the earlier target stays as it was.
        const Status noArchive = UnzipFirstEntry(source, target);
        EXPECT_FALSE(noArchive.ok()) << "a project file is no archive";
        EXPECT_TRUE(noArchive.message().startsWith(QStringLiteral("“%1”不是可读取的压缩文件").arg(source)))
            << noArchive.message().toStdString();
        EXPECT_EQ(test::readAll(target), test::readAll(source));
    }
}

// Each flag is one axis of the rename: whether a backup copy exists, whether the name inside the
// file is rewritten, and whether the project is stored enciphered.
struct RenameCase
{
    const char *what;
    bool backup;
    bool patch;
    bool encrypted;
};

// A rename moves the file to the new name plus the row's number and moves any backup the same way.
// It updates FilePath, and it writes the new name into the header and GC_NA only when patching.
TEST_F(Rename, TheFileItsBackupAndItsRowTakeTheNewName)
{
    const RenameCase cases[] = {
        { "with backup, patched, enciphered", true, true, true },
        { "with backup, not patched", true, false, true },
        { "without backup, patched, plain", false, true, false },
        { "without backup, not patched, plain", false, false, false },
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString oldFile = projectPath(QStringLiteral("综合楼0001.qv"));
        writeProject(oldFile, QStringLiteral("综合楼"), QStringLiteral("0001"), c.encrypted);
        const QByteArray bytes = test::readAll(oldFile);
        if (c.backup) {
            ASSERT_TRUE(test::writeAll(backupPath(QStringLiteral("综合楼0001.qv")), bytes));
        }
        // addRow returns the Manage row's id. RenameProject starts from that id, not from a path.
        const qint64 id
            = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));

        const Expected<QString> r = RenameProject(id, QStringLiteral("办公楼"), c.patch);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // On success Expected yields the new full path. Name 办公楼 with number 0001 gives 办公楼0001.qv
        // in the project folder.
        const QString newPath = *r;
        EXPECT_EQ(newPath, projectPath(QStringLiteral("办公楼0001.qv")));
        EXPECT_FALSE(QFileInfo::exists(oldFile));
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")),
            QStringLiteral("办公楼0001.qv"));
        EXPECT_EQ(QFileInfo::exists(backupPath(QStringLiteral("办公楼0001.qv"))), c.backup);
        // In no case may a backup remain under the old name.
        EXPECT_FALSE(QFileInfo::exists(backupPath(QStringLiteral("综合楼0001.qv"))));
        EXPECT_EQ(headerName(newPath), c.patch ? QStringLiteral("办公楼") : QStringLiteral("综合楼"));
        // The row lists the name the file holds; no marker of an unfinished rename is left.
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")),
            c.patch ? QStringLiteral("办公楼") : QStringLiteral("综合楼"));
        // PendingRenameMarker(id) is the path that records an unfinished rename, and after a
        // finished rename nothing exists there.
        EXPECT_FALSE(QFileInfo::exists(PendingRenameMarker(id)));
        if (!c.patch) {
            // Without patching, the file is moved unchanged, enciphered or not.
            EXPECT_EQ(test::readAll(newPath), bytes);
        }

        // The file, its backup and the rows are cleared, so the next case starts from the same
        // empty folder and table.
        QFile::remove(newPath);
        QFile::remove(backupPath(QStringLiteral("办公楼0001.qv")));
        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
    }
}

// The file name follows the row's GC_NO. Renaming to the unchanged name first returns the current
// path and leaves the file. After GC_NO is set to 0042, the same call moves the file to
// 综合楼0042.qv.
TEST_F(Rename, TheNumberOfTheRowReachesTheFileNameAndTheSameNameChangesNothing)
{
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    const qint64 id
        = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));
    Expected<QString> same = RenameProject(id, QStringLiteral("综合楼"), false);
    ASSERT_TRUE(same.ok()) << same.message().toStdString();
    EXPECT_EQ(*same, file);
    EXPECT_TRUE(QFileInfo::exists(file));

    DM->ddManage.execute(QStringLiteral("Update Manage Set GC_NO='0042'"));
    const Expected<QString> renumbered = RenameProject(id, QStringLiteral("综合楼"), false);
    ASSERT_TRUE(renumbered.ok()) << renumbered.message().toStdString();
    EXPECT_EQ(*renumbered, projectPath(QStringLiteral("综合楼0042.qv")));
    EXPECT_TRUE(QFileInfo::exists(*renumbered));
}

// The same name in other letters is the project's own file, not another one in the way.
TEST_F(Rename, ToTheSameNameInOtherLetterCaseSucceeds)
{
    // Runs with and without patching: abc renamed to ABC must leave exactly one entry, ABC0001.qv,
    // in both the project and the backup folder.
    for (bool patch : { false, true }) {
        SCOPED_TRACE(patch);
        const QString file = projectPath(QStringLiteral("abc0001.qv"));
        writeProject(file, QStringLiteral("abc"), QStringLiteral("0001"), true);
        ASSERT_TRUE(test::writeAll(backupPath(QStringLiteral("abc0001.qv")), test::readAll(file)));
        const qint64 id = addRow(QStringLiteral("abc"), QStringLiteral("0001"), QStringLiteral("abc0001.qv"));

        // A target that differs from the current file only in letter case is not taken for another
        // project's file.
        const Expected<QString> r = RenameProject(id, QStringLiteral("ABC"), patch);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(*r, projectPath(QStringLiteral("ABC0001.qv")));
        EXPECT_EQ(QDir(appPath(QStringLiteral("工程文件"))).entryList(QDir::Files),
            QStringList { QStringLiteral("ABC0001.qv") });
        EXPECT_EQ(QDir(appPath(QStringLiteral("工程文件/备份文件"))).entryList(QDir::Files),
            QStringList { QStringLiteral("ABC0001.qv") });
        EXPECT_EQ(
            rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")), QStringLiteral("ABC0001.qv"));
        EXPECT_EQ(headerName(*r), patch ? QStringLiteral("ABC") : QStringLiteral("abc"));

        QFile::remove(*r);
        QFile::remove(backupPath(QStringLiteral("ABC0001.qv")));
        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
    }
}

// Renaming onto a name whose file exists fails with Exists and quotes the path in the way, whether
// patching or not.
TEST_F(Rename, OntoAnotherProjectsFileFailsAndBothStayIntact)
{
    const QString first = projectPath(QStringLiteral("综合楼0001.qv"));
    const QString second = projectPath(QStringLiteral("办公楼0001.qv"));
    writeProject(first, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    writeProject(second, QStringLiteral("办公楼"), QStringLiteral("0001"), true);
    const QByteArray firstBytes = test::readAll(first);
    const QByteArray secondBytes = test::readAll(second);
    ASSERT_TRUE(test::writeAll(backupPath(QStringLiteral("综合楼0001.qv")), firstBytes));
    ASSERT_TRUE(test::writeAll(backupPath(QStringLiteral("办公楼0001.qv")), secondBytes));
    const qint64 id
        = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));

    for (bool patch : { true, false }) {
        const Expected<QString> r = RenameProject(id, QStringLiteral("办公楼"), patch);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.kind(), ErrorKind::Exists);
        // The message text is compared exactly, with the full path of the file that blocks the
        // rename.
        EXPECT_EQ(r.message(), QStringLiteral("文件“%1”已经存在。").arg(second)) << r.message().toStdString();
    }
    // Another letter case of the name is the same file to the program.
    ASSERT_TRUE(QFile::rename(second, projectPath(QStringLiteral("A0001.qv"))));
    EXPECT_FALSE(RenameProject(id, QStringLiteral("a"), true).ok());
    ASSERT_TRUE(QFile::rename(projectPath(QStringLiteral("A0001.qv")), second));

    // After the failed attempts, both files, both backups and the row's FilePath are exactly as
    // they were.
    EXPECT_EQ(test::readAll(first), firstBytes);
    EXPECT_EQ(test::readAll(second), secondBytes);
    EXPECT_EQ(test::readAll(backupPath(QStringLiteral("综合楼0001.qv"))), firstBytes);
    EXPECT_EQ(test::readAll(backupPath(QStringLiteral("办公楼0001.qv"))), secondBytes);
    EXPECT_EQ(
        rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")), QStringLiteral("综合楼0001.qv"));
}

// Names holding a separator, a parent step, a dot, a NUL or line breaks are all refused with
// InvalidProjectNameMessage.
TEST_F(Rename, InvalidNamesMissingFilesAndMissingRowsFailWithoutChangingTheRow)
{
    const QString file = projectPath(QStringLiteral("综合楼0001.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true);
    const qint64 id
        = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));
    // A NUL would cut the path short: the file would land under "综" while the row named it in full.
    for (const QString &name : { QStringLiteral("a/b"), QStringLiteral("../up"), QStringLiteral("x.y"),
             QStringLiteral("综") + QChar(0) + QStringLiteral("合楼"), QStringLiteral("综合\r\n楼") }) {
        const Expected<QString> r = RenameProject(id, name, false);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), InvalidProjectNameMessage);
    }
    // An unknown id such as 999 is NotFound.
    EXPECT_EQ(RenameProject(999, QStringLiteral("新"), false).kind(), ErrorKind::NotFound);

    // A row whose file is gone is also NotFound. The row keeps its FilePath, and no file with the
    // new name appears.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(RenameProject(id, QStringLiteral("新"), false).kind(), ErrorKind::NotFound);
    EXPECT_EQ(
        rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")), QStringLiteral("综合楼0001.qv"));
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("新0001.qv"))));
}

// After PatchProjectName the text must equal what the writer itself produces for the new name in
// the same layout. This covers escaped &, quotes and angle brackets, a shorter name, and both
// readable and compact layouts.
TEST_F(Patch, TheHeaderAndTheNameRowChangeAndNothingElse)
{
    const struct
    {
        const char *what;
        bool encrypted;
        xml::XmlLayout layout;
        const char *oldName;
        const char *newName;
    } cases[] = {
        { "enciphered, readable", true, xml::XmlLayout::Readable, "综合楼", "办公楼" },
        { "plain, compact", false, xml::XmlLayout::Compact, "综合楼", "办公楼" },
        { "names the writer escapes", true, xml::XmlLayout::Compact, "甲&乙 \"一期\" <A>", "丙'丁'&" },
        { "a shorter name", false, xml::XmlLayout::Readable, "很长的工程名称", "楼" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString oldName = QString::fromUtf8(c.oldName);
        const QString newName = QString::fromUtf8(c.newName);
        const QString file = projectPath(QStringLiteral("p.qv"));
        writeProject(file, oldName, QStringLiteral("0001"), c.encrypted, c.layout);
        // The text before patching is kept to compare line counts, since the patch must neither
        // add nor remove lines.
        const QByteArray before = plainText(file);
        const QString expectedPath = appPath(QStringLiteral("expected.qv"));
        // The expected copy is written unenciphered, so its raw bytes are directly the text to
        // compare against plainText(file).
        writeProject(expectedPath, newName, QStringLiteral("0001"), false, c.layout);
        // The writer's own output for the new name, except the dates, which both share.
        const QByteArray expected = test::readAll(expectedPath);

        const Status r = PatchProjectName(file, newName);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(plainText(file), expected);
        // Even a project first written plain comes back enciphered: its raw bytes no longer begin
        // with the XML declaration.
        EXPECT_NE(test::readAll(file).left(5), QByteArray("<?xml")) << "stored enciphered";
        EXPECT_EQ(headerName(file), newName);
        EXPECT_EQ(before.count('\n'), expected.count('\n'));

        // Parsing the patched text shows that the overview row's GCMC took the new name while BZDW
        // kept its value.
        TQNNativeXML doc;
        doc.ReadFromStream(plainText(file));
        ASSERT_NE(doc.DXGCItem(), nullptr);
        EXPECT_EQ(doc.DXGCItem()->GCGKList()->GCMC(), newName);
        EXPECT_EQ(doc.DXGCItem()->GCGKList()->BZDW(), QStringLiteral("某公司"));
    }
}

// When the overview row carries another caption (the last argument to writeProject), the patch
// renames the root's GCMC but leaves that row holding the old name.
TEST_F(Patch, AnOverviewRowWithAnotherCaptionKeepsItsContent)
{
    const QString file = projectPath(QStringLiteral("p.qv"));
    writeProject(file, QStringLiteral("综合楼"), QStringLiteral("0001"), true, xml::XmlLayout::Readable,
        QStringLiteral("项目名称"));
    ASSERT_TRUE(PatchProjectName(file, QStringLiteral("办公楼")).ok());
    TQNNativeXML doc;
    doc.ReadFromStream(plainText(file));
    EXPECT_EQ(TGCInfoView(doc.root()).GCMC(), QStringLiteral("办公楼"));
    EXPECT_EQ(doc.DXGCItem()->GCGKList()->GCMC(), QStringLiteral("综合楼"));
}

TEST_F(Patch, TextsThatAreNotThereAreLeftAloneAndAMissingFileFails)
{
    // The GBK text has no name to replace, so the patch succeeds and the file stays byte for byte
    // the same and plain.
    const QString file = projectPath(QStringLiteral("p.qv"));
    const QByteArray text
        = test::gbk(QStringLiteral("<?xml version=\"1.0\"?>\n<jsswj Ver=\"1.1\"><sp>2</sp></jsswj>"));
    ASSERT_TRUE(test::writeAll(file, text));
    EXPECT_TRUE(PatchProjectName(file, QStringLiteral("新")).ok());
    EXPECT_EQ(test::readAll(file), text);
    // A file that does not exist makes the patch fail.
    EXPECT_FALSE(PatchProjectName(projectPath(QStringLiteral("none.qv")), QStringLiteral("新")).ok());
}

} // namespace
