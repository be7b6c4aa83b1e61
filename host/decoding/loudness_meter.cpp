#include "loudness_meter.h"

#include "interleaved_samples.h"
#include "true_peak_meter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <ebur128.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

namespace {

// The shortest clip with a gated loudness: one 400 ms gating block.
constexpr double gatingBlockSeconds = 0.4;
// Samples handed over at a time: 64 KB, about 0.17 s of stereo at 48 kHz, so that handing over
// costs nothing beside the measure and a chunk stays in the caches on its way.
constexpr size_t chunkSamples = 16 * 1024;
// Chunks that may wait for the measuring thread: 1 MB, about 2.7 s of stereo at 48 kHz.
constexpr size_t waitingChunks = 16;

channel channelFor(AVChannel channel)
{
    switch (channel) {
    case AV_CHAN_FRONT_LEFT: return EBUR128_LEFT;
    case AV_CHAN_FRONT_RIGHT: return EBUR128_RIGHT;
    case AV_CHAN_FRONT_CENTER: return EBUR128_CENTER;
    case AV_CHAN_SIDE_LEFT:
    case AV_CHAN_BACK_LEFT: return EBUR128_LEFT_SURROUND;
    case AV_CHAN_SIDE_RIGHT:
    case AV_CHAN_BACK_RIGHT: return EBUR128_RIGHT_SURROUND;
    case AV_CHAN_LOW_FREQUENCY: return EBUR128_UNUSED;
    default: return EBUR128_CENTER;
    }
}

// A mono clip plays on both speakers, so it counts twice, as the standard's dual mono does; the
// low-frequency channel does not count at all.
void mapChannels(ebur128_state *state, const AVChannelLayout &layout)
{
    if (layout.nb_channels == 1) {
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
        return;
    }
    if (layout.order != AV_CHANNEL_ORDER_NATIVE)
        return;
    for (int index = 0; index < layout.nb_channels; ++index)
        ebur128_set_channel(state, unsigned(index), channelFor(av_channel_layout_channel_from_index(&layout, unsigned(index))));
}

}  // namespace

struct LoudnessMeter::Measurement
{
    Measurement(ebur128_state *made, int channelCount, int rate)
        : state(made), truePeak(channelCount), channels(size_t(channelCount)), sampleRate(static_cast<unsigned long>(rate))
    {
    }
    ~Measurement() { ebur128_destroy(&state); }

    void add(const SampleChunk &chunk);
    ClipLoudness result() const;

    ebur128_state *state;
    TruePeakMeter truePeak;
    const size_t channels;
    unsigned long sampleRate;
    // The clip's length in seconds so far, over every rate it came in.
    double seconds = 0;
    // Set when the library refused a rate or samples.
    bool failed = false;
};

void LoudnessMeter::Measurement::add(const SampleChunk &chunk)
{
    if (failed)
        return;
    if (static_cast<unsigned long>(chunk.sampleRate) != sampleRate) {
        sampleRate = static_cast<unsigned long>(chunk.sampleRate);
        failed = ebur128_change_parameters(state, unsigned(channels), sampleRate) != EBUR128_SUCCESS;
    }
    const size_t frames = chunk.samples.size() / channels;
    failed = failed || ebur128_add_frames_float(state, chunk.samples.data(), frames) != EBUR128_SUCCESS;
    truePeak.add(chunk.samples.data(), frames);
    seconds += double(frames) / double(sampleRate);
}

ClipLoudness LoudnessMeter::Measurement::result() const
{
    if (failed)
        return cannotBeMeasuredText;
    if (seconds < gatingBlockSeconds)
        return tooShortToMeasureText;
    LoudnessFigures figures;
    ebur128_loudness_global(state, &figures.integrated);
    if (std::isinf(figures.integrated))
        return silentText;
    ebur128_loudness_range(state, &figures.range);
    figures.truePeak = 20 * std::log10(double(truePeak.peak()));
    return figures;
}

LoudnessMeter::LoudnessMeter(const AVChannelLayout &layout, int sampleRate) : m_queue(waitingChunks)
{
    ebur128_state *state = ebur128_init(unsigned(layout.nb_channels), static_cast<unsigned long>(sampleRate),
                                        EBUR128_MODE_I | EBUR128_MODE_LRA);
    if (!state) {
        m_measurable = false;
        return;
    }
    mapChannels(state, layout);
    m_measurement = std::make_unique<Measurement>(state, layout.nb_channels, sampleRate);
    // A thread the system will not give leaves the clip without figures; the load goes on.
    try {
        m_thread = std::thread(&LoudnessMeter::measure, this);
    } catch (const std::system_error &) {
        m_measurable = false;
        return;
    }
    pthread_setname_np(m_thread.native_handle(), "loudness meter");
}

LoudnessMeter::~LoudnessMeter()
{
    if (!m_thread.joinable())
        return;
    m_queue.abandon();
    m_thread.join();
}

void LoudnessMeter::measure()
{
    while (const std::optional<SampleChunk> chunk = m_queue.pop())
        m_measurement->add(*chunk);
}

void LoudnessMeter::handOver()
{
    if (!m_chunk.samples.empty())
        m_queue.push(std::exchange(m_chunk, {}));
}

void LoudnessMeter::add(const AVFrame &frame)
{
    if (!m_measurable)
        return;
    const size_t count = size_t(frame.nb_samples) * size_t(frame.ch_layout.nb_channels);
    if (frame.sample_rate != m_chunk.sampleRate || m_chunk.samples.size() + count > chunkSamples) {
        handOver();
        m_chunk.sampleRate = frame.sample_rate;
        m_chunk.samples.reserve(std::max(chunkSamples, count));
    }
    m_measurable = appendInterleaved(frame, m_chunk.samples);
}

ClipLoudness LoudnessMeter::result()
{
    if (m_thread.joinable()) {
        handOver();
        m_queue.finish();
        m_thread.join();
    }
    if (!m_measurable)
        return cannotBeMeasuredText;
    return m_measurement->result();
}
