#include "platform/fs/ProcessLock.h"

#include "platform/base/FailureText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jss::fs {

namespace {

// Busy when another process holds the lock; the descriptor is closed on every failure.
Status lockExclusive(int fd, const QString &shown)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {};
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return fail(ErrorKind::Busy, QStringLiteral("“%1”正被另一个程序使用").arg(shown));
    return fail(ErrorKind::Io, QStringLiteral("无法锁定“%1”：%2").arg(shown, systemErrorText(error)));
}

} // namespace

ProcessLock::~ProcessLock()
{
    // Removed while still held: a copy that opened the file meanwhile finds it gone from its
    // name after its own lock succeeds, and makes a new one.
    if (!m_removeOnRelease.isEmpty())
        ::unlink(QFile::encodeName(m_removeOnRelease).constData());
    ::close(m_fd);
}

Expected<std::unique_ptr<ProcessLock>> ProcessLock::lockFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? ErrorKind::NotFound : ErrorKind::Io,
            QStringLiteral("无法打开文件夹“%1”：%2").arg(shown, systemErrorText(error)));
    }
    if (Status locked = lockExclusive(fd, shown); !locked)
        return locked.failure();
    return std::unique_ptr<ProcessLock>(new ProcessLock(fd, {}));
}

Expected<std::unique_ptr<ProcessLock>> ProcessLock::lockFile(const QString &lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    const QString shown = QDir::toNativeSeparators(lockFile);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return fail(
                ErrorKind::Io, QStringLiteral("无法建立锁文件“%1”：%2").arg(shown, systemErrorText(errno)));
        if (Status locked = lockExclusive(fd, shown); !locked)
            return locked.failure();
        // The holder before us may have removed the file between our open and our lock: the
        // lock then sits on a file no one else finds, and is taken again on the new one.
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return std::unique_ptr<ProcessLock>(new ProcessLock(fd, lockFile));
        ::close(fd);
    }
}

} // namespace jss::fs
