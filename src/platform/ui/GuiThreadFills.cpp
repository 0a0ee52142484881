#include "platform/ui/GuiThreadFills.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <dlfcn.h>

namespace {

using Contains = bool (*)(const QThreadPool *, const QThread *);

std::atomic<const QThread *> g_guiThread { nullptr };

Contains qtContains()
{
    // Qt's own definition, the next one after this program's in the lookup order.
    static const Contains original
        = reinterpret_cast<Contains>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
    return original;
}

} // namespace

namespace jss::ui {

void keepFillsOnTheGuiThread()
{
    (void)qtContains();
    g_guiThread.store(QThread::currentThread(), std::memory_order_release);
}

} // namespace jss::ui

// The raster engine splits a fill only when the painting thread is not one of the global
// pool's own (which would wait on itself): the GUI thread is answered as one of them. This
// definition takes the place of Qt's for the whole program; every other question goes on to
// Qt's. It is linked in only with keepFillsOnTheGuiThread, and answers as Qt's does until
// that is called.
bool QThreadPool::contains(const QThread *thread) const
{
    if (thread && thread == g_guiThread.load(std::memory_order_acquire)
        && this == QThreadPool::globalInstance())
        return true;
    const Contains original = qtContains();
    return original && original(this, thread);
}
