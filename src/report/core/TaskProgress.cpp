/*
 * The work writes counts and label under the mutex, the window copies them whole through state(),
 * and the atomic stop flag is read without the lock.
 */
#include "report/core/TaskProgress.h"

namespace jss::report {

bool TaskProgress::step(qint64 done, qint64 total)
{
    {
        const std::lock_guard lock(m_mutex);
        m_state.done = done;
        m_state.total = total;
    }
    return !m_stop;
}

bool TaskProgress::stage(const QString &label)
{
    {
        const std::lock_guard lock(m_mutex);
        // Counts go back to zero, so the bar shows no figure until the next step.
        m_state = State { label, 0, 0 };
    }
    return !m_stop;
}

TaskProgress::State TaskProgress::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

} // namespace jss::report
