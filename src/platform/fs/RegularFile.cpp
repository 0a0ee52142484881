#include "platform/fs/RegularFile.h"

#include "platform/base/FailureText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace jss::fs {

namespace {

QString errnoText(int error)
{
    return systemErrorText(error);
}

Status refuseKind(const QString &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return fail(ErrorKind::Invalid, QStringLiteral("“%1”是文件夹，不是文件。").arg(path));
    return fail(ErrorKind::Invalid, QStringLiteral("“%1”不是普通文件（可能是管道或设备）。").arg(path));
}

// Linux shows the umask in the process status; setting it to read it back would race with
// threads creating files meanwhile, so that is only the fallback.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(value);
            }
        }
    }
    static std::mutex lock;
    std::lock_guard guard(lock);
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

} // namespace

Status checkRegularFile(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return fail(ErrorKind::NotFound, QStringLiteral("文件“%1”不存在。").arg(path));
        return fail(ErrorKind::Io, QStringLiteral("无法读取文件“%1”：%2").arg(path, errnoText(error)));
    }
    if (!S_ISREG(st.st_mode))
        return refuseKind(path, st.st_mode);
    return {};
}

Status openRegularFile(QFile &file, const QString &path)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared again
    // once the handle is known to be a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return fail(ErrorKind::NotFound, QStringLiteral("文件“%1”不存在。").arg(path));
        return fail(ErrorKind::Io, QStringLiteral("无法打开文件“%1”：%2").arg(path, errnoText(error)));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return refuseKind(path, mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(ErrorKind::Io,
            QStringLiteral("无法打开文件“%1”：%2").arg(path, systemErrorText(file.errorString())));
    }
    return {};
}

Expected<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    QFile file;
    if (Status opened = openRegularFile(file, path); !opened)
        return opened.failure();
    if (file.size() > maxSize)
        return fail(ErrorKind::Invalid,
            QStringLiteral("文件“%1”有 %2 字节，超过可读取的 %3 字节。")
                .arg(path)
                .arg(file.size())
                .arg(maxSize));
    // Read to its end but never past the limit, also when the file grows meanwhile; the
    // buffer follows what is really there, not the limit.
    QByteArray bytes;
    bytes.reserve(file.size());
    while (bytes.size() <= maxSize) {
        const QByteArray chunk = file.read(std::min<qint64>(qint64(1) << 20, maxSize + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        return fail(ErrorKind::Io,
            QStringLiteral("无法读取文件“%1”：%2").arg(path, systemErrorText(file.errorString())));
    if (bytes.size() > maxSize)
        return fail(
            ErrorKind::Invalid, QStringLiteral("文件“%1”超过可读取的 %2 字节。").arg(path).arg(maxSize));
    return bytes;
}

mode_t newFileMode()
{
    return 0666 & ~currentUmask();
}

} // namespace jss::fs
