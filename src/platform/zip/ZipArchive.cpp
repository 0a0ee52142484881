/*
 * Writes and reads one-file zip archives through libzip. Reading opens the file only after it has
 * been checked as a regular file, and streams the first entry in fixed chunks into a callback
 * under a size limit; extractFirstEntry and firstEntryEquals are both built on that stream.
 * Writing builds the archive in a staged file beside the target, adds the single entry, and closes
 * it so libzip writes it out. It then patches the name flag in the zip headers, sets the
 * permissions and commits the staged file. Errors from libzip are turned into text a user can act
 * on.
 */
#include "platform/zip/ZipArchive.h"

#include "platform/base/FailureText.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/SafeWrite.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace jss::zip {

namespace {

struct ArchiveCloser
{
    // zip_discard closes without writing pending changes, which is what every read-only handle
    // here needs when it goes out of scope.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// Every read moves at most this much, 64 KiB, through a stack buffer; firstEntryEquals relies on
// chunks never being larger than its own buffer of the same size.
constexpr qint64 kChunk = 64 * 1024;
// Bit 11 of the general purpose flags in a zip header, which marks the entry name as UTF-8.
constexpr quint16 kUtf8NameFlag = 0x0800;

Failure failure(const QString &message, ErrorKind kind = ErrorKind::Io)
{
    return fail(kind, message);
}

// What went wrong with an archive, in words a user can act on, libzip's own text after it.
QString libzipReason(zip_error_t *error)
{
    const QString detail = QString::fromLocal8Bit(zip_error_strerror(error));
    const int system = zip_error_code_system(error);
    QString what;
    // Unlisted codes fall to the default branch. There a system error with a nonzero errno returns
    // only the system text, without libzip's detail in parentheses.
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        what = QStringLiteral("它不是 zip 格式，请选择本程序导出的“.zqv”文件");
        break;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_ZLIB:
        what = QStringLiteral("压缩文件已损坏或不完整，请重新导出，或换用备份文件");
        break;
    case ZIP_ER_MEMORY:
        what = QStringLiteral("内存不足，请关闭一些程序后再试");
        break;
    case ZIP_ER_NOENT:
        what = QStringLiteral("压缩文件中没有要读取的文件，请选择本程序导出的“.zqv”文件");
        break;
    default:
        if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
            return systemErrorText(system);
        what = QStringLiteral("无法读写压缩文件，请检查文件和磁盘后再试");
        break;
    }
    return QStringLiteral("%1。（%2）").arg(what, detail);
}

QString libzipMessage(int code)
{
    // Turns the bare int code from zip_open or zip_fdopen into a zip_error_t so it can use the
    // same wording; each init is paired with a fini.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = libzipReason(&error);
    zip_error_fini(&error);
    return text;
}

// Opens only a regular file, through a handle tested as one, so a FIFO or a device never
// blocks or floods the reader.
Expected<ArchivePtr> openForReading(const QString &path)
{
    QFile file;
    if (Status opened = fs::openRegularFile(file, path); !opened)
        return opened.failure();
    // libzip takes over a descriptor it opens successfully, while QFile closes its own handle when
    // `file` is destroyed. The duplicate gives libzip a descriptor of its own, and the failure
    // branch has to close it by hand.
    const int fd = ::dup(file.handle());
    if (fd < 0)
        return failure(QStringLiteral("无法打开文件“%1”：%2").arg(path, systemErrorText(errno)));
    int code = 0;
    zip_t *archive = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!archive) {
        ::close(fd);
        return failure(QStringLiteral("“%1”不是可读取的压缩文件：%2").arg(path, libzipMessage(code)),
            ErrorKind::Damaged);
    }
    return ArchivePtr(archive);
}

// Feeds the first entry's bytes to `sink` chunk by chunk; stops with a failure when the
// entry inflates past `maxSize` or its data does not check out.
Status readFirstEntry(
    const QString &archivePath, qint64 maxSize, const std::function<bool(const char *, qint64)> &sink)
{
    Expected<ArchivePtr> opened = openForReading(archivePath);
    if (!opened)
        return opened.failure();
    ArchivePtr archive = std::move(opened).value();
    if (zip_get_num_entries(archive.get(), 0) < 1)
        return failure(QStringLiteral("压缩文件“%1”中没有文件。").arg(archivePath), ErrorKind::Damaged);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // This uses the size the archive declares, to refuse early. A failed stat just skips the test,
    // and the running total below still enforces the limit against whatever the entry really
    // inflates to.
    if (zip_stat_index(archive.get(), 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > static_cast<zip_uint64_t>(maxSize))
        return failure(QStringLiteral("压缩文件“%1”中的文件过大。").arg(archivePath), ErrorKind::Damaged);
    // A folder entry has no bytes of its own; taking it as an empty project file would
    // hand the user an empty file in place of the project.
    const char *rawName = zip_get_name(archive.get(), 0, ZIP_FL_ENC_RAW);
    if (rawName && *rawName && rawName[std::strlen(rawName) - 1] == '/')
        return failure(
            QStringLiteral("压缩文件“%1”的第一项是文件夹，不是文件。").arg(archivePath), ErrorKind::Damaged);
    EntryPtr entry(zip_fopen_index(archive.get(), 0, 0));
    if (!entry)
        return failure(QStringLiteral("无法读取压缩文件“%1”中的文件：%2")
                           .arg(archivePath, libzipReason(zip_get_error(archive.get()))),
            ErrorKind::Damaged);
    std::array<char, kChunk> buffer;
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        // A read error from libzip, including a damaged or mismatched entry, ends the stream as
        // Damaged before any more bytes reach the sink.
        if (n < 0)
            return failure(QStringLiteral("压缩文件“%1”中的文件已损坏：%2")
                               .arg(archivePath, libzipReason(zip_file_get_error(entry.get()))),
                ErrorKind::Damaged);
        if (n == 0)
            break;
        total += n;
        // The limit is checked before the chunk goes to the sink. With maxSize 100000, the first
        // 65536 bytes are passed on, and the second chunk brings the total to 131072 and is
        // refused unseen.
        if (total > maxSize)
            return failure(QStringLiteral("压缩文件“%1”中的文件过大。").arg(archivePath), ErrorKind::Damaged);
        // A sink that returns false gets a failure with an empty message, which tells the caller
        // that the stop came from its own side.
        if (!sink(buffer.data(), n))
            return failure({});
    }
    return {};
}

bool readAt(QFile &file, qint64 offset, char *data, qint64 size)
{
    return file.seek(offset) && file.read(data, size) == size;
}

// Little-endian reading as the zip headers store it: bytes 50 4B 03 04 give 0x04034b50.
quint16 le16(const char *p)
{
    return static_cast<quint16>(uchar(p[0]) | uchar(p[1]) << 8);
}
quint32 le32(const char *p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

// libzip marks a name as UTF-8 whenever its bytes happen to form valid UTF-8, which some GBK
// names do; readers would then show such a name garbled. The flag is cleared in the local and
// the central header of the one entry (no checksum covers it).
bool clearUtf8Flags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    char local[30];
    char end[22];
    // The local file header must open the file and the end record must fill its last 22 bytes, or
    // nothing is patched. The end record's field at offset 16 gives where the central header
    // starts.
    if (!readAt(file, 0, local, sizeof local) || le32(local) != 0x04034b50u)
        return false;
    if (!readAt(file, file.size() - qint64(sizeof end), end, sizeof end) || le32(end) != 0x06054b50u)
        return false;
    const qint64 central = le32(end + 16);
    char header[46];
    if (!readAt(file, central, header, sizeof header) || le32(header) != 0x02014b50u)
        return false;
    // Each pair holds the file offset of a flags field and its current value: offset 6 in the
    // local header, and central + 8 in the central header. Only a set flag is rewritten, keeping
    // the other bits.
    for (const auto &[offset, flags] : { std::pair<qint64, quint16> { 6, le16(local + 6) },
             std::pair<qint64, quint16> { central + 8, le16(header + 8) } }) {
        if (!(flags & kUtf8NameFlag))
            continue;
        const quint16 cleared = flags & ~kUtf8NameFlag;
        const char bytes[2] = { char(cleared & 0xff), char(cleared >> 8) };
        if (!file.seek(offset) || file.write(bytes, 2) != 2)
            return false;
    }
    // The patched bytes are flushed and synced before the caller commits, so the renamed archive
    // never reaches disk without them.
    return file.flush() && ::fsync(file.handle()) == 0;
}

} // namespace

Status writeSingleEntry(const QString &sourceFile, const QString &archivePath, const QString &entryName)
{
    if (Status regular = fs::checkRegularFile(sourceFile); !regular)
        return regular;
    const QFileInfo source(sourceFile);
    const QFileInfo target(archivePath);
    // A dangling symlink does not exist but is still a link, so it is checked too and refused as
    // not a regular file.
    if (target.exists() || target.isSymLink()) {
        if (Status regular = fs::checkRegularFile(archivePath); !regular)
            return regular;
    }
    Expected<std::unique_ptr<fs::StagedFile>> staged = fs::StagedFile::create(archivePath);
    if (!staged)
        return staged.failure();
    fs::StagedFile &temp = **staged;

    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(temp.path()).constData(), ZIP_TRUNCATE, &code);
    if (!archive)
        return failure(QStringLiteral("无法写入文件“%1”：%2").arg(archivePath, libzipMessage(code)));
    // An empty `entryName` falls back to the source's own file name, and either one is stored as
    // GBK bytes.
    const QByteArray name = text::toGbk(entryName.isEmpty() ? source.fileName() : entryName);
    zip_source_t *data
        = zip_source_file(archive, QFile::encodeName(source.absoluteFilePath()).constData(), 0, -1);
    // When zip_file_add fails, the source still belongs to the caller and is freed here. The
    // reason is read before zip_discard, because discarding frees the archive and its error with
    // it.
    if (!data || zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE) < 0) {
        const QString reason = libzipReason(zip_get_error(archive));
        if (data)
            zip_source_free(data);
        zip_discard(archive);
        return failure(QStringLiteral("无法写入文件“%1”：%2").arg(archivePath, reason));
    }
    // zip_close is what writes the archive to the staged path. When it fails the handle stays
    // open, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        const QString reason = libzipReason(zip_get_error(archive));
        zip_discard(archive);
        return failure(QStringLiteral("无法写入文件“%1”：%2").arg(archivePath, reason));
    }
    if (!clearUtf8Flags(temp.path()))
        return failure(QStringLiteral("无法写入文件“%1”。").arg(archivePath));
    // The library writes the archive private to its owner; an archive gets the rights of any
    // file the user makes.
    if (::chmod(QFile::encodeName(temp.path()).constData(), fs::newFileMode()) != 0)
        return failure(QStringLiteral("无法写入文件“%1”：%2")
                           .arg(archivePath, systemErrorText(errno)));
    // The target is replaced only here, after the archive was written, patched and given its mode.
    return temp.commit();
}

Status extractFirstEntry(const QString &archivePath, const QString &targetPath, qint64 maxSize)
{
    const QFileInfo target(targetPath);
    if (target.exists() || target.isSymLink()) {
        if (Status regular = fs::checkRegularFile(targetPath); !regular)
            return regular;
    }
    // The sink stores its own write error and returns false. readFirstEntry then fails with an
    // empty message, and the stored text is reported in its place; any other failure is passed on
    // as it is.
    return fs::replaceFileWith(targetPath, [&](QFile &out) -> Status {
        QString writeError;
        const Status result = readFirstEntry(archivePath, maxSize, [&](const char *data, qint64 size) {
            if (out.write(data, size) == size)
                return true;
            writeError = QStringLiteral("无法写入文件“%1”：%2").arg(targetPath, systemErrorText(out.errorString()));
            return false;
        });
        if (!result && result.message().isEmpty())
            return failure(writeError);
        return result;
    });
}

bool firstEntryEquals(const QString &archivePath, const QString &file, qint64 maxSize)
{
    QFile original;
    if (!fs::openRegularFile(original, file))
        return false;
    std::array<char, kChunk> expected;
    const Status result = readFirstEntry(archivePath, maxSize, [&](const char *data, qint64 size) {
        // Each chunk is checked against the same number of bytes read from the file. atEnd then
        // refuses a file longer than the entry, so a file of 10 bytes against an entry of 8 gives
        // false.
        return original.read(expected.data(), size) == size
            && std::memcmp(expected.data(), data, size_t(size)) == 0;
    });
    return result.ok() && original.atEnd();
}

qint64 entryCount(const QString &archivePath)
{
    const Expected<ArchivePtr> archive = openForReading(archivePath);
    // Any failure to open, including a path that is not a regular file, gives -1.
    return archive ? zip_get_num_entries(archive->get(), 0) : -1;
}

QString firstEntryName(const QString &archivePath)
{
    Expected<ArchivePtr> opened = openForReading(archivePath);
    if (!opened || zip_get_num_entries(opened->get(), 0) < 1)
        return {};
    const ArchivePtr &archive = *opened;
    const char *raw = zip_get_name(archive.get(), 0, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    // The strict reading converts unmarked names from CP437, so it keeps the raw bytes of a
    // non-ASCII name only when the archive marks that name as UTF-8.
    const char *strict = zip_get_name(archive.get(), 0, ZIP_FL_ENC_STRICT);
    // The two readings agree for a flagged name, and also for a pure ASCII name, which reads the
    // same in UTF-8.
    if (strict && std::strcmp(raw, strict) == 0)
        return QString::fromUtf8(raw);
    return text::fromGbk(QByteArrayView(raw));
}

} // namespace jss::zip
