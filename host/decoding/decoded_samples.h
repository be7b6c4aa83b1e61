#pragma once

#include <QByteArray>
#include <QList>

// A clip's decoded samples, one list of blocks per channel, 32-bit float in the machine's order.
// Blocks of a fixed size grow a long clip without copying what is already decoded, and let the
// handoff free each block as soon as the page has fetched it.
class DecodedSamples
{
public:
    // Samples per block: 4 MB, a whole number of waveform summary blocks.
    static constexpr qsizetype blockSamples = 1024 * 1024;

    explicit DecodedSamples(int channels);

    int channels() const { return int(m_channels.size()); }
    qint64 frames() const { return m_frames; }

    // Appends `count` frames given as one array per channel.
    void append(const float *const *planes, qint64 count);
    // Cuts the clip to `count` frames, or pads it with silence up to them.
    void resize(qint64 count);
    const QList<QByteArray> &blocksOf(int channel) const { return m_channels.at(channel); }

    // The blocks in the answer's order, channel after channel; the samples are handed over.
    QList<QByteArray> takeBlocks();

private:
    void appendSilence(qint64 count);

    QList<QList<QByteArray>> m_channels;
    qint64 m_frames = 0;
};
