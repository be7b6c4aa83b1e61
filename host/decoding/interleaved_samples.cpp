/*
 * Turns one decoded frame into interleaved floats at the end of a vector. The vector grows first,
 * by samples times channels; then the frame's packed sample format picks the template instance,
 * and the asFloat overload for that type scales each value. Integer formats land between -1 and 1,
 * while float formats keep their scale.
 */
#include "interleaved_samples.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>

namespace {

// Unsigned 8-bit silence is 128: 0 becomes -1, 128 becomes 0 and 255 becomes 0.9921875.
float asFloat(uint8_t sample) { return float(int(sample) - 128) / 128.0f; }
float asFloat(int16_t sample) { return float(sample) / 32768.0f; }
// Divided as a double, since a float cannot hold every 32-bit value; only the result is rounded.
float asFloat(int32_t sample) { return float(double(sample) / 2147483648.0); }
float asFloat(int64_t sample) { return float(double(sample) / 9223372036854775808.0); }
float asFloat(float sample) { return sample; }
float asFloat(double sample) { return float(sample); }

// Packed samples are interleaved already and convert in one pass; planes are woven together.
template <typename Sample>
void interleave(const AVFrame &frame, bool planar, float *out)
{
    const auto frames = size_t(frame.nb_samples);
    const auto channels = size_t(frame.ch_layout.nb_channels);
    if (!planar) {
        const auto *packed = reinterpret_cast<const Sample *>(frame.extended_data[0]);
        for (size_t i = 0; i < frames * channels; ++i)
            out[i] = asFloat(packed[i]);
        return;
    }
    // In stereo, sample 3 of channel 1 lands at index 3 * 2 + 1 = 7.
    for (size_t channel = 0; channel < channels; ++channel) {
        const auto *plane = reinterpret_cast<const Sample *>(frame.extended_data[channel]);
        for (size_t i = 0; i < frames; ++i)
            out[i * channels + channel] = asFloat(plane[i]);
    }
}

}  // namespace

bool appendInterleaved(const AVFrame &frame, std::vector<float> &samples)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const size_t start = samples.size();
    samples.resize(start + size_t(frame.nb_samples) * size_t(frame.ch_layout.nb_channels));
    float *out = samples.data() + start;
    // A planar format and its packed twin share a sample type, so one case serves both layouts.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: interleave<uint8_t>(frame, planar, out); return true;
    case AV_SAMPLE_FMT_S16: interleave<int16_t>(frame, planar, out); return true;
    case AV_SAMPLE_FMT_S32: interleave<int32_t>(frame, planar, out); return true;
    case AV_SAMPLE_FMT_S64: interleave<int64_t>(frame, planar, out); return true;
    case AV_SAMPLE_FMT_FLT: interleave<float>(frame, planar, out); return true;
    case AV_SAMPLE_FMT_DBL: interleave<double>(frame, planar, out); return true;
    default: samples.resize(start); return false;
    }
}
