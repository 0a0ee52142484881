/*
 * Takes an exclusive, non-blocking flock on a per-user lock file and keeps its descriptor in the
 * returned object, so destroying that object closes the file and frees the lock.
 */
#include "SingleInstance.h"

#include "platform/base/FailureText.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jss {

SingleInstanceLock::~SingleInstanceLock()
{
    ::close(m_fd);
}

QString SingleInstanceLock::defaultLockFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When no runtime folder is known, the system temp folder is used instead.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/翎川工程量计算式.lock");
}

Expected<std::unique_ptr<SingleInstanceLock>> SingleInstanceLock::acquire(const QString &lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(
            ErrorKind::Io, QStringLiteral("无法打开锁文件“%1”：%2").arg(lockFile, systemErrorText(errno)));
    // flock belongs to the open file, which the kernel closes when the process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another open file already holds the lock; any other failure is
        // reported as Io.
        if (error == EWOULDBLOCK)
            return fail(ErrorKind::Busy, QStringLiteral("程序已加载！"));
        return fail(ErrorKind::Io, QStringLiteral("无法锁定“%1”：%2").arg(lockFile, systemErrorText(error)));
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

} // namespace jss
