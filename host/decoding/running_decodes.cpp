/*
 * Keeps a shared stop flag per registered decode under one mutex; stopping only sets flags, and
 * entries stay until finish removes them.
 */
#include "running_decodes.h"

RunningDecodes::StopFlag RunningDecodes::start(const QString &loadId)
{
    auto flag = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard lock(m_mutex);
    m_flags.insert(loadId, flag);
    return flag;
}

void RunningDecodes::finish(const QString &loadId, const StopFlag &flag)
{
    const std::lock_guard lock(m_mutex);
    // Matches the flag too, so another decode under the same id stays registered.
    m_flags.remove(loadId, flag);
}

void RunningDecodes::stop(const QString &loadId)
{
    const std::lock_guard lock(m_mutex);
    for (auto flag = m_flags.constFind(loadId); flag != m_flags.constEnd() && flag.key() == loadId; ++flag)
        (*flag)->store(true);
}
