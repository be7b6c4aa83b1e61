#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Interleaved float samples at one rate, as a decode hands them on.
struct SampleChunk
{
    int sampleRate = 0;
    std::vector<float> samples;
};

// Carries chunks of samples from the thread that decodes to the one that measures. At most
// `capacity` chunks wait, so memory stays small: the writer waits while the reader is that far
// behind.
class SampleQueue
{
public:
    explicit SampleQueue(size_t capacity) : m_capacity(capacity) {}

    // Waits while the queue is full; after `abandon`, the chunk is dropped at once.
    void push(SampleChunk chunk);
    // The next chunk, waiting for one; nothing once every chunk is taken after `finish`, or at
    // once after `abandon`.
    std::optional<SampleChunk> pop();
    // No more chunks come; the reader still takes those waiting.
    void finish();
    // The reader takes no more chunks and the writer no longer waits.
    void abandon();

private:
    std::mutex m_mutex;
    std::condition_variable m_taken;
    std::condition_variable m_pushed;
    std::deque<SampleChunk> m_chunks;
    const size_t m_capacity;
    bool m_finished = false;
    bool m_abandoned = false;
};
