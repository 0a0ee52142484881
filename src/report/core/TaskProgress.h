#pragma once

#include <QString>

#include <atomic>
#include <mutex>

namespace jss::report {

// How far work running off the window's thread has come, told by the work and read by the
// window, and whether the user asked it to stop.
class TaskProgress
{
public:
    // `done` of `total` steps; false once the user has asked to stop.
    bool step(qint64 done, qint64 total);
    // A stage in its own words; until it tells steps (a library writing its file cannot) its
    // bar runs without a figure. False once the user has asked to stop.
    bool stage(const QString &label);
    bool stopRequested() const { return m_stop.load(); }
    void requestStop() { m_stop = true; }

    struct State
    {
        QString label; // empty: the task's own
        qint64 done = 0;
        qint64 total = 0; // 0: no figure
    };
    State state() const;

private:
    mutable std::mutex m_mutex;
    State m_state;
    std::atomic<bool> m_stop { false };
};

} // namespace jss::report
