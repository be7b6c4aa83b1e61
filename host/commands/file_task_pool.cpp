/*
 * Queues file tasks on a private pool, which must outlive the functions runTask hands out.
 */
#include "file_task_pool.h"

FileTaskPool::FileTaskPool()
{
    m_pool.setMaxThreadCount(threadCount);
}

RunTask FileTaskPool::runTask()
{
    return [this](std::function<void()> task) { m_pool.start(std::move(task)); };
}
