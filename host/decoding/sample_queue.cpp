/*
 * A bounded queue between two threads: one mutex guards the chunks and both end flags, and each
 * side sleeps on its own condition until a change wakes it.
 */
#include "sample_queue.h"

void SampleQueue::push(SampleChunk chunk)
{
    std::unique_lock lock(m_mutex);
    m_taken.wait(lock, [this] { return m_chunks.size() < m_capacity || m_abandoned; });
    if (m_abandoned)
        return;
    m_chunks.push_back(std::move(chunk));
    // Unlocked first, so the woken reader does not run into a held mutex.
    lock.unlock();
    m_pushed.notify_one();
}

std::optional<SampleChunk> SampleQueue::pop()
{
    std::unique_lock lock(m_mutex);
    m_pushed.wait(lock, [this] { return !m_chunks.empty() || m_finished || m_abandoned; });
    if (m_abandoned || m_chunks.empty())
        return std::nullopt;
    SampleChunk chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    lock.unlock();
    m_taken.notify_one();
    return chunk;
}

void SampleQueue::finish()
{
    {
        // Set under the mutex, so a reader between its check and its sleep cannot miss the
        // wake-up.
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_pushed.notify_one();
}

void SampleQueue::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_chunks.clear();
    }
    m_pushed.notify_one();
    m_taken.notify_one();
}
