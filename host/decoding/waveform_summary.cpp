/*
 * Reduces each channel to the lowest and highest sample of each full summary block. The result is
 * raw floats, channel after channel, with a channel's minima before its maxima. Samples past the
 * last full block are left out.
 */
#include "waveform_summary.h"

#include <algorithm>

static_assert(DecodedSamples::blockSamples % WaveformSummary::blockSamples == 0,
              "a summary block never spans two sample blocks");

qint64 WaveformSummary::blockCount(qint64 frames)
{
    return frames / blockSamples;
}

QByteArray WaveformSummary::of(const DecodedSamples &samples)
{
    const qint64 blocks = blockCount(samples.frames());
    QByteArray summary(qsizetype(2 * blocks * samples.channels()) * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto *out = reinterpret_cast<float *>(summary.data());
    for (int channel = 0; channel < samples.channels(); ++channel) {
        // With 3 blocks, channel 1 has its minima at floats 6 to 8 and its maxima at 9 to 11.
        float *minima = out + 2 * blocks * channel;
        float *maxima = minima + blocks;
        qint64 block = 0;
        for (const QByteArray &sampleBlock : samples.blocksOf(channel)) {
            const auto *sample = reinterpret_cast<const float *>(sampleBlock.constData());
            const qsizetype count = sampleBlock.size() / qsizetype(sizeof(float));
            // The block index runs on from one sample block to the next, and its bound keeps
            // writes inside the channel's part.
            for (qsizetype start = 0; start + blockSamples <= count && block < blocks; start += blockSamples, ++block) {
                const auto [low, high] = std::minmax_element(sample + start, sample + start + blockSamples);
                minima[block] = *low;
                maxima[block] = *high;
            }
        }
    }
    return summary;
}
