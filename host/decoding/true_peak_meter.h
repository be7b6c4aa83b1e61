#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A clip's true peak as ITU-R BS.1770 measures it: every channel oversampled 4x by a polyphase
// windowed-sinc interpolator, and the largest magnitude among the samples and the values between
// them. Exact but lazy: a block whose interpolated values cannot pass the peak found so far is not
// interpolated at all.
class TruePeakMeter
{
public:
    explicit TruePeakMeter(int channels);

    // Adds interleaved samples; each call carries on where the last one ended, in any sizes.
    void add(const float *interleaved, size_t frames);
    // The largest magnitude so far, linear, over every channel; the last samples count as if
    // silence followed them.
    float peak() const;

    // The samples each interpolated value is made of.
    static constexpr int taps = 12;
    static constexpr int blockFrames = 256;

private:
    // One channel's samples: the taps that reach back before the block, the block, and the taps
    // that reach ahead of it.
    static constexpr size_t lineFrames = blockFrames + taps - 1;
    using Line = std::array<float, lineFrames>;

    void measureBlock(const Line &line);

    std::vector<Line> m_lines;
    size_t m_filled;
    float m_peak = 0;
};
