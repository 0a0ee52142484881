#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <memory>

namespace jss::fs {

// A lock this process holds while the object lives: an OS lock (flock) that the kernel drops
// however the process ends, so a copy of the program that crashed never blocks the next one.
// Other copies of the program, started by another user or in another session, meet it.
class ProcessLock
{
public:
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Locks the folder itself: nothing is made in it, so a read-only folder is locked too.
    // Busy when another process holds it; NotFound or Io when it cannot be opened.
    [[nodiscard]] static Expected<std::unique_ptr<ProcessLock>> lockFolder(const QString &folder);

    // Locks the file `lockFile`, made when missing and removed again when the lock is let go.
    // Busy when another process holds it; Io when it cannot be made (a read-only folder).
    [[nodiscard]] static Expected<std::unique_ptr<ProcessLock>> lockFile(const QString &lockFile);

private:
    ProcessLock(int fd, QString removeOnRelease)
        : m_fd(fd)
        , m_removeOnRelease(std::move(removeOnRelease))
    {
    }
    int m_fd;
    QString m_removeOnRelease;
};

} // namespace jss::fs
