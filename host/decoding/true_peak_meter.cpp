#include "true_peak_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int oversampling = 4;
// The taps before a value's sample: the values after sample n are made of samples n - 5 to n + 6.
constexpr int tapsBefore = TruePeakMeter::taps / 2 - 1;

using Phase = std::array<float, TruePeakMeter::taps>;

struct Interpolator
{
    // The values a quarter, a half and three quarters of a sample after each sample; the samples
    // themselves are the phase left out, which the filter passes through.
    std::array<Phase, oversampling - 1> phases;
    // No interpolated value exceeds this times the largest magnitude among its taps.
    float gain;
};

// A sinc low-pass at the samples' own Nyquist frequency under a Hann window six samples wide on
// each side: 48 taps, as BS.1770 has it, and zero at every sample but its centre, so the
// samples pass through and the true peak is never below the sample peak.
Interpolator designInterpolator()
{
    Interpolator made{};
    double gain = 1;
    for (int phase = 1; phase < oversampling; ++phase) {
        double magnitudes = 0;
        for (int tap = 0; tap < TruePeakMeter::taps; ++tap) {
            const double distance = double(phase) / oversampling + tapsBefore - tap;
            const double sinc = std::sin(std::numbers::pi * distance) / (std::numbers::pi * distance);
            const double window = std::pow(std::cos(std::numbers::pi * distance / TruePeakMeter::taps), 2);
            made.phases[size_t(phase - 1)][size_t(tap)] = float(sinc * window);
            magnitudes += std::abs(sinc * window);
        }
        gain = std::max(gain, magnitudes);
    }
    // A margin over the float sums' rounding, so that a skipped block never hides a value.
    made.gain = float(gain * 1.0001);
    return made;
}

const Interpolator interpolator = designInterpolator();

// Eight running maxima side by side, which the compiler keeps in vector registers without
// reordering a comparison; one running maximum it would not vectorise.
using Lanes = std::array<float, 8>;

float largestOf(const Lanes &lanes)
{
    return *std::max_element(lanes.begin(), lanes.end());
}

// `count` is a multiple of the lanes.
float largestMagnitude(const float *values, size_t count)
{
    Lanes lanes{};
    for (size_t i = 0; i < count; i += lanes.size())
        for (size_t lane = 0; lane < lanes.size(); ++lane)
            lanes[lane] = std::max(lanes[lane], std::abs(values[i + lane]));
    return largestOf(lanes);
}

// The values between the samples `values` long from `line`, eight at a time, so that their sums
// stay in registers while the taps go by. Made twice, the second for processors with AVX2, which
// interpolate about 1.6 times as fast; without FMA both give the same figures to the last bit.
__attribute__((target_clones("avx2", "default"))) float largestInterpolated(const float *line, size_t values)
{
    Lanes lanes{};
    for (size_t i = 0; i < values; i += lanes.size()) {
        for (const Phase &phase : interpolator.phases) {
            Lanes sums{};
            for (size_t tap = 0; tap < phase.size(); ++tap)
                for (size_t lane = 0; lane < lanes.size(); ++lane)
                    sums[lane] += phase[tap] * line[i + lane + tap];
            for (size_t lane = 0; lane < lanes.size(); ++lane)
                lanes[lane] = std::max(lanes[lane], std::abs(sums[lane]));
        }
    }
    return largestOf(lanes);
}

}  // namespace

TruePeakMeter::TruePeakMeter(int channels) : m_lines(size_t(channels), Line{}), m_filled(tapsBefore)
{
}

void TruePeakMeter::add(const float *interleaved, size_t frames)
{
    const size_t channels = m_lines.size();
    while (frames > 0) {
        const size_t taken = std::min(frames, lineFrames - m_filled);
        for (size_t channel = 0; channel < channels; ++channel) {
            float *line = m_lines[channel].data() + m_filled;
            for (size_t i = 0; i < taken; ++i)
                line[i] = interleaved[i * channels + channel];
        }
        m_filled += taken;
        interleaved += taken * channels;
        frames -= taken;
        if (m_filled < lineFrames)
            continue;
        // The next block's taps before it are this block's last samples, measured or skipped.
        for (Line &line : m_lines) {
            measureBlock(line);
            std::copy(line.end() - (taps - 1), line.end(), line.begin());
        }
        m_filled = taps - 1;
    }
}

void TruePeakMeter::measureBlock(const Line &line)
{
    float reach = largestMagnitude(line.data(), blockFrames);
    for (size_t i = blockFrames; i < line.size(); ++i)
        reach = std::max(reach, std::abs(line[i]));
    if (reach * interpolator.gain <= m_peak)
        return;
    const float samples = largestMagnitude(line.data() + tapsBefore, blockFrames);
    m_peak = std::max({m_peak, samples, largestInterpolated(line.data(), blockFrames)});
}

float TruePeakMeter::peak() const
{
    TruePeakMeter finished = *this;
    for (Line &line : finished.m_lines) {
        std::fill(line.begin() + std::ptrdiff_t(m_filled), line.end(), 0.0f);
        finished.measureBlock(line);
    }
    return finished.m_peak;
}
