#pragma once

// Counts the process's disk syncs by the thread that asks for them: a test that includes this
// header (in one file of its program) replaces fsync and fdatasync with versions that count
// while counting is on and then do the real sync.
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <dlfcn.h>

namespace jss::test::syncs {

inline std::atomic<bool> counting { false };
inline std::atomic<int> onGuiThread { 0 };
inline std::atomic<int> elsewhere { 0 };

inline void note()
{
    if (!counting)
        return;
    const bool gui
        = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    ++(gui ? onGuiThread : elsewhere);
}

} // namespace jss::test::syncs

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    jss::test::syncs::note();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    jss::test::syncs::note();
    return real(fd);
}
