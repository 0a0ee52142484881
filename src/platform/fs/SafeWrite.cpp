/*
 * Replaces files through locked staging files and removes the staging files left by writers that
 * died. replaceFileWith and StagedFile both start at createStaging, which makes a uniquely named
 * file beside the target, takes an exclusive flock on it, and uses stillNamed to confirm that a
 * clean-up did not unlink it meanwhile. The content is then flushed, fsynced and renamed over the
 * target, and renameOver syncs the folder. removeUnheldFiles works the other side of the same
 * lock: a file it can lock is no longer held by any writer.
 */
#include "platform/fs/SafeWrite.h"

#include "platform/base/FailureText.h"
#include "platform/fs/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jss::fs {

namespace {

QString errnoText(int error)
{
    return systemErrorText(error);
}

// The reason is said in Chinese; a system's own text becomes the detail of one.
Failure writeFailure(const QString &target, const QString &reason)
{
    return fail(ErrorKind::Io,
        QStringLiteral("无法写入文件“%1”：%2")
            .arg(QDir::toNativeSeparators(target), isChineseText(reason) ? reason : systemErrorText(reason)));
}

std::function<void(const QString &)> &stagingRecorder()
{
    static std::function<void(const QString &)> recorder;
    return recorder;
}

struct Staging
{
    int fd = -1;
    QByteArray path;
};

// Creates and locks a staging file beside `target`, with the rights the target has (or a
// new file gets). A clean-up that got in between the creation and the lock has removed
// it: another name is taken then.
Expected<Staging> createStaging(const QString &target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return writeFailure(
            target, QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder)));
    struct stat old;
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    // An existing regular target passes on its permission and setuid, setgid and sticky bits. A
    // missing target, or one that is not a regular file, gets the mode a new file would get under
    // the umask.
    const mode_t mode = exists && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : newFileMode();
    // The recorder hears of the folder before the staging file exists, so a crash right after
    // mkostemp still leaves the folder on record.
    if (const auto &record = stagingRecorder())
        record(folder);
    const QByteArray pattern
        = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".~%1.XXXXXX").arg(info.fileName())));
    // An attempt that loses its file to a clean-up closes it and tries a fresh random name, up to
    // 10 times.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray path = pattern;
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            return writeFailure(target, errnoText(errno));
        // The flock blocks while a clean-up holds the lock; stillNamed then tells whether that
        // clean-up unlinked the file.
        if (::flock(fd, LOCK_EX) == 0 && stillNamed(fd, path)) {
            // The rights are set only once the lock is held; until then the file keeps the private
            // mode mkostemp gave it.
            if (::fchmod(fd, mode) != 0) {
                const int error = errno;
                ::unlink(path.constData());
                ::close(fd);
                return writeFailure(target, errnoText(error));
            }
            return Staging { fd, path };
        }
        ::close(fd);
    }
    return writeFailure(target, QStringLiteral("无法锁定临时文件。"));
}

// A write that stopped short on a full disk leaves Qt's error without its cause (the short
// count is not an error to the system; the next write would have been). One more byte at the
// end of the abandoned staging file meets the cause itself.
std::optional<int> diskFailure(int fd)
{
    // The probe writes one zero byte past the end. If that succeeds, no cause is found and the
    // caller keeps its own failure.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0 || ::pwrite(fd, "", 1, end) == 1)
        return std::nullopt;
    return errno;
}

Status renameOver(const QByteArray &staged, const QString &target)
{
    // rename swaps the target in one step, so a reader sees either the old file or the new one. On
    // failure the staging file is removed and the target stays untouched.
    if (::rename(staged.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(staged.constData());
        return writeFailure(target, errnoText(error));
    }
    // syncFolder returns nothing, so the replacement counts as done even when the folder cannot be
    // synced.
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

} // namespace

void setStagingFolderRecorder(std::function<void(const QString &folder)> recorder)
{
    stagingRecorder() = std::move(recorder);
}

bool stillNamed(int fd, const QByteArray &path)
{
    struct stat opened;
    struct stat named;
    // The same device and inode mean that the descriptor and the name are one file. A stat that
    // fails, as after an unlink, gives false.
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

namespace {

std::function<void(const QString &)> &folderSyncWatcher()
{
    static std::function<void(const QString &)> watcher;
    return watcher;
}

} // namespace

void setFolderSyncWatcher(std::function<void(const QString &folder)> watcher)
{
    folderSyncWatcher() = std::move(watcher);
}

void syncFolder(const QString &folder)
{
    // The watcher runs before the open, so it is called even for a folder that cannot be opened.
    // Failures of open and fsync are ignored.
    if (folderSyncWatcher())
        folderSyncWatcher()(folder);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Status replaceFile(const QString &target, const QByteArray &bytes)
{
    return replaceFileWith(target, [&](QFile &out) -> Status {
        // A short write counts as a failure; replaceFileWith then probes for the disk error behind
        // it.
        if (out.write(bytes) != bytes.size())
            return writeFailure(target, out.errorString());
        return {};
    });
}

Status replaceFileWith(const QString &target, const FileFiller &fill)
{
    Expected<Staging> staging = createStaging(target);
    if (!staging)
        return staging.failure();
    const auto [fd, path] = *staging;
    // Unlinks before closing, so the name disappears while this writer still holds the lock.
    auto abandon = [&](const Failure &failure) -> Status {
        ::unlink(path.constData());
        ::close(fd);
        return failure;
    };
    Status filled;
    {
        // DontCloseHandle: the QFile goes away at the end of this block, but fd stays open for the
        // fsync, the close and the lock.
        QFile out;
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return abandon(writeFailure(target, out.errorString()));
        filled = fill(out);
        // A write the buffer took may fail only here, on a full disk.
        if (filled && (!out.flush() || out.error() != QFileDevice::NoError))
            filled = writeFailure(target, out.errorString());
    }
    // When the filler or the flush failed, a disk error found by the probe takes the place of the
    // filler's own message.
    if (!filled) {
        if (const std::optional<int> cause = diskFailure(fd))
            return abandon(writeFailure(target, errnoText(*cause)));
        return abandon(filled.failure());
    }
    if (::fsync(fd) != 0)
        return abandon(writeFailure(target, errnoText(errno)));
    // A close can report a write that failed late, so it also abandons the staging file. fd is
    // already closed at that point, so abandon is not used.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.constData());
        return writeFailure(target, errnoText(error));
    }
    return renameOver(path, target);
}

Expected<std::unique_ptr<StagedFile>> StagedFile::create(const QString &target)
{
    Expected<Staging> staging = createStaging(target);
    if (!staging)
        return staging.failure();
    std::unique_ptr<StagedFile> file(new StagedFile);
    file->m_target = target;
    file->m_path = QFile::decodeName(staging->path);
    // The descriptor is kept only to hold the flock; the writer opens path() by its name.
    file->m_lock = staging->fd;
    return file;
}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::discard()
{
    // After a commit or an earlier discard the staging name is gone, and m_done keeps it from
    // being unlinked twice. Setting m_lock to -1 does the same for the close.
    if (!m_done)
        ::unlink(QFile::encodeName(m_path).constData());
    m_done = true;
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

Status StagedFile::commit()
{
    if (m_done)
        return writeFailure(m_target, QStringLiteral("临时文件已不存在。"));
    const QByteArray path = QFile::encodeName(m_path);
    // The writer closed its own handle; the data reaches the disk through a new one.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // errno is read before close or discard can change it.
        const Failure failure = writeFailure(m_target, errnoText(errno));
        if (fd >= 0)
            ::close(fd);
        discard();
        return failure;
    }
    ::close(fd);
    // Set before the rename because renameOver unlinks the staging file itself on failure, so a
    // later discard must not try again.
    m_done = true;
    const Status renamed = renameOver(path, m_target);
    ::close(m_lock);
    m_lock = -1;
    return renamed;
}

bool isStagingFileName(const QString &name)
{
    // Matches a dot, any name, a dot, six letters or digits and ".xlsx", in any letter case.
    // ".Book.a1B2c3.xlsx" matches; "Book.xlsx" does not.
    static const QRegularExpression workbook(
        QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.xlsx$"), QRegularExpression::CaseInsensitiveOption);
    if (name.startsWith(QLatin1String(".~")))
        return true;
    if (name.startsWith(QLatin1String("~SM")) && name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
        return true;
    return workbook.match(name).hasMatch();
}

int removeLeftoverStagingFiles(const QString &folder)
{
    return removeUnheldFiles(folder, isStagingFileName);
}

int removeUnheldFiles(const QString &folder, const std::function<bool(const QString &)> &isLeftover)
{
    const QDir dir(folder);
    int removed = 0;
    // Only files are listed. A symbolic link among them is refused by O_NOFOLLOW when it is
    // opened.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isLeftover(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NONBLOCK keeps a FIFO that has a matching name from blocking the open; the S_ISREG
        // test then skips it.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // The tests run in order: a regular file, a lock that is free right now, and the same file
        // still under this name. Only then is it unlinked, while the lock is held.
        struct stat st;
        // A writer that still runs holds its lock; only what no one holds is a leftover.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillNamed(fd, path) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    // Counts only the files that were actually unlinked; every skipped or failed entry is left
    // silently.
    return removed;
}

} // namespace jss::fs
