#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <memory>

namespace jss {

// The lock that keeps a second copy of the program from starting: an OS lock on a file,
// held as long as the process lives and released by the system however it ends, so a
// crash never blocks the next start.
class SingleInstanceLock
{
public:
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Busy when another process holds it; Io when the lock file cannot be opened.
    [[nodiscard]] static Expected<std::unique_ptr<SingleInstanceLock>> acquire(const QString &lockFile);

    // The lock file of this user: "翎川工程量计算式.lock" in the runtime folder.
    static QString defaultLockFile();

private:
    explicit SingleInstanceLock(int fd)
        : m_fd(fd)
    {
    }
    int m_fd;
};

} // namespace jss
