// One-file archives against Debian's zip and unzip, and against archives built to attack a
// reader: whatever an archive holds, the reader writes the first entry's bytes to the file
// we name, or fails and writes nothing.
#include "platform/zip/ZipArchive.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <functional>

using namespace jss;

namespace {

// Result of an external tool: the exit code, which is -1 when the tool is missing or did not exit
// normally, and its output.
struct ProcessRun
{
    int exitCode = -1;
    QByteArray out;
};

// Runs a command-line tool, optionally in folder, and waits up to 60 s. A missing tool records a
// test failure rather than a skip. Standard output and standard error are joined, so any check on
// the output also requires the tool to print no warnings.
ProcessRun run(const QString &program, const QStringList &args, const QString &folder = {})
{
    ProcessRun r;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/deps.sh installs it)";
        return r;
    }
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput() + p.readAllStandardError();
    return r;
}

// Project-like content: a GBK XML declaration and a root with a Chinese attribute, 2000 qd
// elements and a closing sp element. That comes to about 46 KB of repetitive text, which
// compresses well.
QByteArray projectBytes()
{
    QByteArray bytes
        = test::gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<jsswj gcmc=\"综合楼\">"));
    for (int i = 0; i < 2000; ++i)
        bytes += "<qd bh=\"010101001" + QByteArray::number(i) + "\"/>";
    return bytes + "<sp>2</sp></jsswj>";
}

// Lists every entry under folder recursively, hidden and system ones included, as sorted relative
// paths, so a test can show that nothing besides the expected files was created.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Builds an archive with libzip: each entry a raw name and its bytes, optionally a link.
struct Entry
{
    QByteArray name;
    QByteArray bytes;
    bool symlink = false;
};

// ZIP_TRUNCATE replaces any existing archive. ZIP_FL_ENC_RAW stores each name's bytes exactly as
// given, including "../", absolute paths and backslashes. A name ending in '/' becomes a directory
// entry without the slash. The ASSERT macros only return from this function, so after a failure
// the caller goes on with whatever file exists.
void makeArchive(const QString &path, const std::vector<Entry> &entries)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const Entry &e : entries) {
        if (e.name.endsWith('/')) {
            ASSERT_GE(zip_dir_add(z, e.name.chopped(1).constData(), ZIP_FL_ENC_RAW), 0) << zip_strerror(z);
            continue;
        }
        // The buffers live in `entries` until zip_close has read them.
        zip_source_t *s = zip_source_buffer(z, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(z, e.name.constData(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(z);
        // For a link, the Unix mode S_IFLNK|0777 goes in the high 16 bits of the external
        // attributes, which is where the zip format keeps Unix modes; the entry's bytes then serve
        // as the link target.
        if (e.symlink)
            zip_file_set_external_attributes(
                z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Each test gets its own temporary folder, removed with the fixture; path() names a file inside
// it.
class ZipArchiveTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ZipArchiveTest, OurArchivePassesUnzipAndHoldsTheFileBytesUnderItsGbkName)
{
    // "楼" is C2 A5 in GBK, bytes that also read as UTF-8: the name must still be stored as GBK.
    for (const QString &name :
        { QStringLiteral("综合楼0008.qv"), QStringLiteral("楼"), QStringLiteral("a0001.qv") }) {
        SCOPED_TRACE(name.toStdString());
        const QString source = path(QStringLiteral("source.qv"));
        ASSERT_TRUE(test::writeAll(source, projectBytes()));
        const QString archive = path(QStringLiteral("out.zqv"));
        const Status written = zip::writeSingleEntry(source, archive, name);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();

        // unzip -t checks every entry's data against its CRC, so exit code 0 means the archive
        // reads back whole.
        const ProcessRun check = run(QStringLiteral("unzip"), { QStringLiteral("-t"), archive });
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const ProcessRun listed = run(QStringLiteral("zipinfo"), { QStringLiteral("-1"), archive });
        // zipinfo -1 prints only the entry names, so the stored raw name must equal the GBK
        // encoding of name.
        EXPECT_EQ(listed.out.trimmed(), test::gbk(name));
        // unzip -p writes the entry's bytes to standard output, and they must match the source
        // byte for byte.
        EXPECT_EQ(run(QStringLiteral("unzip"), { QStringLiteral("-p"), archive }).out, projectBytes());

        EXPECT_EQ(zip::entryCount(archive), 1);
        EXPECT_EQ(zip::firstEntryName(archive), name);
        // Byte 7 of the local header is the high byte of the general purpose flags; 0x08 there is
        // bit 11, the flag that marks a name as UTF-8.
        EXPECT_EQ(test::readAll(archive).at(7) & 0x08, 0) << "name marked as UTF-8";
        EXPECT_TRUE(zip::firstEntryEquals(archive, source));
        // Appending one byte changes the source, so the same comparison must now fail.
        ASSERT_TRUE(test::writeAll(source, projectBytes() + "x"));
        EXPECT_FALSE(zip::firstEntryEquals(archive, source));
        // Only the source and the archive remain, so writing leaves no temporary file beside them.
        EXPECT_EQ(
            filesUnder(dir.path()), QStringList({ QStringLiteral("out.zqv"), QStringLiteral("source.qv") }));
    }
}

TEST_F(ZipArchiveTest, WritingReplacesAnExistingArchiveAndAMissingSourceLeavesItAlone)
{
    const QString source = path(QStringLiteral("a.qv"));
    const QString archive = path(QStringLiteral("a.zqv"));
    ASSERT_TRUE(test::writeAll(archive, "old"));
    // With no source file, writing fails and the archive still holds "old".
    EXPECT_FALSE(zip::writeSingleEntry(source, archive, QStringLiteral("a.qv")).ok());
    EXPECT_EQ(test::readAll(archive), QByteArray("old"));

    ASSERT_TRUE(test::writeAll(source, "new bytes"));
    ASSERT_TRUE(zip::writeSingleEntry(source, archive, QStringLiteral("a.qv")).ok());
    const QString target = path(QStringLiteral("t.qv"));
    ASSERT_TRUE(zip::extractFirstEntry(archive, target).ok());
    EXPECT_EQ(test::readAll(target), QByteArray("new bytes"));

    // A target in a folder that does not exist makes the write fail.
    EXPECT_FALSE(zip::writeSingleEntry(source, path(QStringLiteral("missing/a.zqv")), {}).ok());
}

TEST_F(ZipArchiveTest, ArchivesMadeByDebianZipImport)
{
    // A file whose name is GBK bytes on disk, as a Windows archiver would store it; Qt cannot
    // name such a file, so it is made through the raw bytes.
    const QByteArray gbkName = test::gbk(QStringLiteral("工程0003.qv"));
    // gbk/ holds only the GBK-named file and ascii/ holds only plain.qv, so each zip run archives
    // exactly one file.
    QDir().mkpath(path(QStringLiteral("gbk")));
    QDir().mkpath(path(QStringLiteral("ascii")));
    // encodeName gives the folder as local bytes; the GBK name is appended raw, so fopen creates a
    // file whose name Qt cannot decode.
    const QByteArray raw = QFile::encodeName(path(QStringLiteral("gbk/"))) + gbkName;
    FILE *f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    const QByteArray bytes = projectBytes();
    ASSERT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f), size_t(bytes.size()));
    std::fclose(f);
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("ascii/plain.qv")), "plain project"));

    struct Case
    {
        const char *folder;
        QByteArray expected;
    };
    const Case cases[] = { { "ascii", "plain project" }, { "gbk", projectBytes() } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString archive = path(QStringLiteral("peer.zqv"));
        // Removed first, so each run builds a new archive instead of adding to the previous case's
        // archive.
        QFile::remove(archive);
        // -j -D: the file under its own name, no folder entries.
        const ProcessRun made = run(QStringLiteral("zip"),
            { QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-j"), QStringLiteral("-D"), archive,
                path(QString::fromLatin1(c.folder)) });
        ASSERT_EQ(made.exitCode, 0) << made.out.toStdString();
        // A single entry shows that -D kept folder entries out.
        EXPECT_EQ(zip::entryCount(archive), 1);
        const QString target = path(QStringLiteral("imported.qv"));
        const Status r = zip::extractFirstEntry(archive, target);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(test::readAll(target), c.expected);
    }
    // peer.zqv is left from the last case, the GBK one, so firstEntryName must decode the stored
    // GBK bytes.
    EXPECT_EQ(zip::firstEntryName(path(QStringLiteral("peer.zqv"))), QStringLiteral("工程0003.qv"));
    // Qt's clean-up of the temporary folder cannot name the file either.
    EXPECT_EQ(std::remove(raw.constData()), 0);
}

TEST_F(ZipArchiveTest, HostileArchivesYieldTheFirstEntryOrFailWithoutWritingElsewhere)
{
    // 3 MiB of one repeated byte compresses to little but inflates past the 1 MiB cap below.
    const QByteArray big(3 * 1024 * 1024, 'a');
    // 22 bytes: the end-of-central-directory signature followed by zero counts, sizes and offset,
    // which is a well-formed archive with no entries.
    const QByteArray emptyArchive = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    const qint64 cap = 1024 * 1024;
    // The probe name carries the process id so that concurrent runs do not clash; a file by this
    // name in the temporary folder would mean an entry was written under its own name.
    const QString escape = QStringLiteral("jss_zip_escape_probe_%1").arg(::getpid());

    struct Case
    {
        const char *what;
        std::function<void(const QString &archive)> make;
        bool ok;
        QByteArray expected;
    };
    // Each case builds its archive and says whether extraction must succeed, and if so which bytes
    // the target must hold.
    const std::vector<Case> cases = {
        { "parent name",
            [&](const QString &a) {
                // The entry's name is not used: its bytes must go to the named target, and nothing
                // may appear in in/, which is where "../" reaches from in/deep.
                makeArchive(a, { { "../" + escape.toUtf8(), "up" } });
            },
            true, "up" },
        { "absolute name",
            [&](const QString &a) {
                makeArchive(a, { { "/tmp/" + escape.toUtf8(), "abs" } });
            },
            true, "abs" },
        { "backslashes",
            [&](const QString &a) {
                makeArchive(a, { { "..\\..\\x\\y.qv", "bs" } });
            },
            true, "bs" },
        { "symbolic link",
            [&](const QString &a) {
                // The entry's content is the link target string; extraction must write it as
                // ordinary bytes, and the target must not become a link (checked below).
                makeArchive(a, { { "link", "/etc/passwd", true } });
            },
            true, "/etc/passwd" },
        { "several entries",
            [&](const QString &a) {
                // Only the first entry is taken; the second, whose name points to the parent
                // folder, must not be written anywhere.
                makeArchive(a, { { "first.qv", "one" }, { "../second.qv", "two" } });
            },
            true, "one" },
        { "enciphered entry",
            [&](const QString &a) {
                // libzip encrypts entry 0 with AES-256 when the archive is closed, and extraction
                // must then fail.
                makeArchive(a, { { "p.qv", projectBytes() } });
                int code = 0;
                zip_t *z = zip_open(QFile::encodeName(a).constData(), 0, &code);
                ASSERT_NE(z, nullptr);
                ASSERT_EQ(zip_file_set_encryption(z, 0, ZIP_EM_AES_256, "secret"), 0) << zip_strerror(z);
                ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
            },
            false, {} },
        { "first entry a folder",
            [&](const QString &a) {
                // The first entry is a directory, so extraction fails even though a file entry
                // follows it.
                makeArchive(a, { { "dir/", {} }, { "dir/p.qv", "inner" } });
            },
            false, {} },
        { "no entry", [&](const QString &a) { test::writeAll(a, emptyArchive); }, false, {} },
        { "not a zip file", [&](const QString &a) { test::writeAll(a, "<?xml version=\"1.0\"?><jsswj/>"); },
            false, {} },
        { "empty file", [&](const QString &a) { test::writeAll(a, {}); }, false, {} },
        { "inflates past the cap",
            [&](const QString &a) {
                makeArchive(a, { { "big.qv", big } });
            },
            false, {} },
        { "understates its size",
            [&](const QString &a) {
                makeArchive(a, { { "big.qv", big } });
                // Both headers claim 16 bytes; only the inflated data tell the truth.
                QByteArray bytes = test::readAll(a);
                // Offset 22 of the first local header and offset 24 of the central directory
                // record both hold the uncompressed size. Both are set to 16, little-endian, so
                // only counting the inflated bytes reveals the 3 MiB.
                const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
                for (qsizetype at : { qsizetype(22), central + 24 })
                    bytes.replace(at, 4, QByteArray("\x10\0\0\0", 4));
                test::writeAll(a, bytes);
            },
            false, {} },
        { "damaged data",
            [&](const QString &a) {
                // Byte 60 lies past the 30-byte local header and the 4-byte name, so flipping bits
                // there damages the entry rather than the header.
                makeArchive(a, { { "p.qv", projectBytes() } });
                QByteArray bytes = test::readAll(a);
                bytes[60] = char(bytes[60] ^ 0x55);
                test::writeAll(a, bytes);
            },
            false, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, with the archive two levels deep so that names pointing to a
        // parent folder have somewhere to reach.
        QTemporaryDir work;
        QDir(work.path()).mkpath(QStringLiteral("in/deep"));
        QDir(work.path()).mkpath(QStringLiteral("out"));
        const QString archive = work.filePath(QStringLiteral("in/deep/a.zqv"));
        c.make(archive);
        const QString target = work.filePath(QStringLiteral("out/target.qv"));
        // The target starts out as "previous", so a failed extraction can be seen to leave it
        // untouched.
        ASSERT_TRUE(test::writeAll(target, "previous"));

        const Status r = zip::extractFirstEntry(archive, target, cap);
        EXPECT_EQ(r.ok(), c.ok) << r.message().toStdString();
        EXPECT_EQ(test::readAll(target), c.ok ? c.expected : QByteArray("previous"));
        if (!c.ok) {
            // Every failure message must quote the archive path in curly quotes.
            EXPECT_TRUE(r.message().contains(QStringLiteral("“%1”").arg(archive)))
                << r.message().toStdString();
        }
        QFileInfo link(target);
        EXPECT_FALSE(link.isSymLink());
        // Exactly these five paths must exist: no stray temporary file and no entry written under
        // its own name.
        EXPECT_EQ(filesUnder(work.path()),
            QStringList({ QStringLiteral("in"), QStringLiteral("in/deep"), QStringLiteral("in/deep/a.zqv"),
                QStringLiteral("out"), QStringLiteral("out/target.qv") }));
        // Catches an entry that was written under its absolute name in the system temporary
        // folder.
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QLatin1Char('/') + escape));
    }
}

TEST_F(ZipArchiveTest, AMissingArchiveOrTargetFolderFailsCleanly)
{
    // A missing archive fails without creating the target; entryCount reports -1 and
    // firstEntryName an empty string.
    EXPECT_FALSE(zip::extractFirstEntry(path(QStringLiteral("none.zqv")), path(QStringLiteral("t.qv"))).ok());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t.qv"))));
    EXPECT_EQ(zip::entryCount(path(QStringLiteral("none.zqv"))), -1);
    EXPECT_EQ(zip::firstEntryName(path(QStringLiteral("none.zqv"))), QString());

    ASSERT_TRUE(test::writeAll(path(QStringLiteral("s.qv")), "x"));
    // An empty entry name falls back to the source's own file name, so the entry is "s.qv".
    ASSERT_TRUE(zip::writeSingleEntry(path(QStringLiteral("s.qv")), path(QStringLiteral("s.zqv")), {}).ok());
    EXPECT_EQ(zip::firstEntryName(path(QStringLiteral("s.zqv"))), QStringLiteral("s.qv"));
    // The target's folder "no" does not exist, so extraction fails.
    EXPECT_FALSE(zip::extractFirstEntry(path(QStringLiteral("s.zqv")), path(QStringLiteral("no/t.qv"))).ok());
}

// A FIFO would block the reader for ever and /dev/zero would be read until memory runs out:
// neither is taken as an archive, a source or a target.
TEST_F(ZipArchiveTest, PathsThatAreNoRegularFilesAreRefusedWithAMessage)
{
    // mkfifo makes a named pipe; opening it for reading would block until a writer appeared.
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    const QString folder = path(QStringLiteral("folder"));
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("s.qv")), "x"));
    ASSERT_TRUE(zip::writeSingleEntry(path(QStringLiteral("s.qv")), path(QStringLiteral("s.zqv")), {}).ok());
    const QString devZero = QStringLiteral("/dev/zero");

    const struct
    {
        const char *what;
        std::function<Status()> run;
        QString named;
    } cases[] = {
        { "archive is a FIFO", [&] { return zip::extractFirstEntry(fifo, path(QStringLiteral("t.qv"))); },
            fifo },
        { "archive is a device",
            [&] { return zip::extractFirstEntry(devZero, path(QStringLiteral("t.qv"))); }, devZero },
        { "archive is a folder", [&] { return zip::extractFirstEntry(folder, path(QStringLiteral("t.qv"))); },
            folder },
        { "target is a FIFO", [&] { return zip::extractFirstEntry(path(QStringLiteral("s.zqv")), fifo); },
            fifo },
        { "source is a FIFO", [&] { return zip::writeSingleEntry(fifo, path(QStringLiteral("n.zqv")), {}); },
            fifo },
        { "source is a device",
            [&] { return zip::writeSingleEntry(devZero, path(QStringLiteral("n.zqv")), {}); }, devZero },
        { "archive target is a FIFO",
            [&] { return zip::writeSingleEntry(path(QStringLiteral("s.qv")), fifo, {}); }, fifo },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Status r = c.run();
        ASSERT_FALSE(r.ok());
        // Each refusal is ErrorKind::Invalid and names the offending path.
        EXPECT_EQ(r.kind(), ErrorKind::Invalid);
        EXPECT_TRUE(r.message().contains(c.named)) << r.message().toStdString();
    }
    // Comparing against the FIFO and counting its entries also refuse it, returning false and -1.
    EXPECT_FALSE(zip::firstEntryEquals(fifo, path(QStringLiteral("s.qv"))));
    EXPECT_EQ(zip::entryCount(fifo), -1);
    EXPECT_TRUE(QFileInfo(fifo).exists()) << "the FIFO is not replaced";
    // The refused calls leave neither a target nor a new archive behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t.qv"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("n.zqv"))));
}

// Archives written for export and recycling are the user's files like any other, readable by
// the group and others under the usual umask, not private to the program.
TEST_F(ZipArchiveTest, ArchivesGetThePermissionsOfANewFile)
{
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("s.qv")), "x"));
    const struct
    {
        mode_t umask;
        mode_t expected;
    } cases[] = { { 022, 0644 }, { 002, 0664 }, { 077, 0600 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.umask);
        // The umask is set for one write and restored at once, so later tests keep the process's
        // usual mask.
        const mode_t previous = ::umask(c.umask);
        const QString archive = path(QStringLiteral("p%1.zqv").arg(c.umask));
        const Status r = zip::writeSingleEntry(path(QStringLiteral("s.qv")), archive, {});
        ::umask(previous);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &st), 0);
        // The mode is 0666 without the umask bits: 0666 & ~022 = 0644, 0666 & ~002 = 0664, 0666 &
        // ~077 = 0600.
        EXPECT_EQ(st.st_mode & 0777, c.expected);
    }
}

} // namespace

namespace {

// A disk that fills up while the archive is written: the failure is reported and the
// archive that was there stays whole; so does an extracted file's old content.
TEST_F(ZipArchiveTest, AWriteErrorSurfacesAndLeavesTheOldFilesWhole)
{
    QByteArray noise;
    // 200000 random bytes from a fixed seed hardly compress, so their archive is far larger than
    // 8192 bytes, while the archive of "small" is not.
    QRandomGenerator random(3);
    for (int i = 0; i < 200000; ++i)
        noise.append(char(random.bounded(256)));
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("s.qv")), noise));
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("small.qv")), "small"));
    const QString archive = path(QStringLiteral("a.zqv"));
    // a.zqv starts as a small, valid archive, and its bytes are kept for comparison after the
    // failed rewrite.
    ASSERT_TRUE(zip::writeSingleEntry(path(QStringLiteral("small.qv")), archive, {}).ok());
    const QByteArray before = test::readAll(archive);
    ASSERT_TRUE(
        zip::writeSingleEntry(path(QStringLiteral("s.qv")), path(QStringLiteral("big.zqv")), {}).ok());
    const QString target = path(QStringLiteral("t.qv"));
    ASSERT_TRUE(test::writeAll(target, "previous"));
    Status written;
    Status extracted;
    {
        // The FileSizeLimit object lives only in this block; both the rewrite of a.zqv and the
        // extraction to t.qv run while it exists.
        test::FileSizeLimit full(8192);
        written = zip::writeSingleEntry(path(QStringLiteral("s.qv")), archive, {});
        extracted = zip::extractFirstEntry(path(QStringLiteral("big.zqv")), target);
    }
    EXPECT_FALSE(written.ok());
    // Each failure message names the file that could not be written.
    EXPECT_TRUE(written.message().contains(archive)) << written.message().toStdString();
    EXPECT_EQ(test::readAll(archive), before);
    EXPECT_FALSE(extracted.ok());
    EXPECT_TRUE(extracted.message().contains(target)) << extracted.message().toStdString();
    EXPECT_EQ(test::readAll(target), QByteArray("previous"));
    // The five files are s.qv, small.qv, a.zqv, big.zqv and t.qv; a sixth would be a temporary
    // file left by a failed write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

} // namespace
