#include "loudness_meter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <ebur128.h>

#include <cmath>
#include <cstdint>

namespace {

// The shortest clip with a gated loudness: one 400 ms gating block.
constexpr double gatingBlockSeconds = 0.4;

float asFloat(uint8_t sample) { return float(int(sample) - 128) / 128.0f; }
float asFloat(int16_t sample) { return float(sample) / 32768.0f; }
float asFloat(int32_t sample) { return float(double(sample) / 2147483648.0); }
float asFloat(int64_t sample) { return float(double(sample) / 9223372036854775808.0); }
float asFloat(float sample) { return sample; }
float asFloat(double sample) { return float(sample); }

template <typename Sample>
void interleave(const AVFrame &frame, int channels, bool planar, float *out)
{
    const auto frames = size_t(frame.nb_samples);
    for (int channel = 0; channel < channels; ++channel) {
        const auto *plane = reinterpret_cast<const Sample *>(frame.extended_data[planar ? channel : 0]);
        const size_t stride = planar ? 1 : size_t(channels);
        const size_t first = planar ? 0 : size_t(channel);
        for (size_t i = 0; i < frames; ++i)
            out[i * size_t(channels) + size_t(channel)] = asFloat(plane[first + i * stride]);
    }
}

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

}  // namespace

struct LoudnessMeter::Measurement
{
    explicit Measurement(ebur128_state *made) : state(made) {}
    ~Measurement() { ebur128_destroy(&state); }
    ebur128_state *state;
};

LoudnessMeter::LoudnessMeter(const AVChannelLayout &layout, int sampleRate)
    : m_truePeak(layout.nb_channels), m_channels(layout.nb_channels), m_sampleRate(static_cast<unsigned long>(sampleRate))
{
    ebur128_state *state = ebur128_init(unsigned(m_channels), m_sampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA);
    if (!state)
        return;
    m_measurement = std::make_unique<Measurement>(state);
    mapChannels(layout);
}

LoudnessMeter::~LoudnessMeter() = default;

// A mono clip plays on both speakers, so it counts twice, as the standard's dual mono does; the
// low-frequency channel does not count at all.
void LoudnessMeter::mapChannels(const AVChannelLayout &layout)
{
    if (m_channels == 1) {
        ebur128_set_channel(m_measurement->state, 0, EBUR128_DUAL_MONO);
        return;
    }
    if (layout.order != AV_CHANNEL_ORDER_NATIVE)
        return;
    for (int index = 0; index < m_channels; ++index)
        ebur128_set_channel(m_measurement->state, unsigned(index), channelFor(av_channel_layout_channel_from_index(&layout, unsigned(index))));
}

const float *LoudnessMeter::interleaved(const AVFrame &frame)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    if (format == AV_SAMPLE_FMT_FLT)
        return reinterpret_cast<const float *>(frame.extended_data[0]);
    m_interleaved.resize(size_t(frame.nb_samples) * size_t(m_channels));
    float *out = m_interleaved.data();
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: interleave<uint8_t>(frame, m_channels, planar, out); break;
    case AV_SAMPLE_FMT_S16: interleave<int16_t>(frame, m_channels, planar, out); break;
    case AV_SAMPLE_FMT_S32: interleave<int32_t>(frame, m_channels, planar, out); break;
    case AV_SAMPLE_FMT_S64: interleave<int64_t>(frame, m_channels, planar, out); break;
    case AV_SAMPLE_FMT_FLT: interleave<float>(frame, m_channels, planar, out); break;
    case AV_SAMPLE_FMT_DBL: interleave<double>(frame, m_channels, planar, out); break;
    default: return nullptr;
    }
    return out;
}

bool LoudnessMeter::add(const AVFrame &frame)
{
    if (!m_measurement)
        return false;
    if (static_cast<unsigned long>(frame.sample_rate) != m_sampleRate) {
        m_sampleRate = static_cast<unsigned long>(frame.sample_rate);
        ebur128_change_parameters(m_measurement->state, unsigned(m_channels), m_sampleRate);
    }
    const float *samples = interleaved(frame);
    if (!samples)
        return false;
    m_seconds += double(frame.nb_samples) / double(m_sampleRate);
    m_truePeak.add(samples, size_t(frame.nb_samples));
    return ebur128_add_frames_float(m_measurement->state, samples, size_t(frame.nb_samples)) == EBUR128_SUCCESS;
}

ClipLoudness LoudnessMeter::result() const
{
    if (m_seconds < gatingBlockSeconds)
        return tooShortToMeasureText;
    LoudnessFigures figures;
    ebur128_loudness_global(m_measurement->state, &figures.integrated);
    if (std::isinf(figures.integrated))
        return silentText;
    ebur128_loudness_range(m_measurement->state, &figures.range);
    figures.truePeak = 20 * std::log10(double(m_truePeak.peak()));
    return figures;
}
