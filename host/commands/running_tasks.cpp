/*
 * Gives each piece of work a shared flag and sets it by id; stopping is a request the work must
 * poll for.
 */
#include "running_tasks.h"

RunningTasks::StopFlag RunningTasks::start(const QString &id)
{
    auto flag = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard lock(m_mutex);
    m_flags.insert(id, flag);
    return flag;
}

void RunningTasks::finish(const QString &id, const StopFlag &flag)
{
    const std::lock_guard lock(m_mutex);
    // Matching the flag as well keeps other work under the same id registered.
    m_flags.remove(id, flag);
}

void RunningTasks::stop(const QString &id)
{
    const std::lock_guard lock(m_mutex);
    for (auto flag = m_flags.constFind(id); flag != m_flags.constEnd() && flag.key() == id; ++flag)
        (*flag)->store(true);
}
