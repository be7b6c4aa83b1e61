#include "decoded_samples.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace {

constexpr std::uintptr_t hugePageBytes = 2 * 1024 * 1024;

// A new block's first write faults its memory in page by page, and on some machines that is most
// of a long clip's decode (a 64 MB WAV: 650-890 ms, 470-540 ms with this advice). The advice
// covers the block's whole huge pages; a kernel that takes none leaves everything as it was.
void adviseHugePages(char *start, qsizetype bytes)
{
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + std::uintptr_t(bytes)) & ~(hugePageBytes - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

// Makes room for at most `wanted` samples at the end of the channel's last block, opening a new
// block when it is full; answers where to write and how many samples fit there.
std::pair<float *, qsizetype> roomAtEnd(QList<QByteArray> &blocks, qint64 wanted)
{
    const qsizetype blockBytes = DecodedSamples::blockSamples * qsizetype(sizeof(float));
    if (blocks.isEmpty() || blocks.last().size() == blockBytes) {
        blocks.append(QByteArray());
        blocks.last().reserve(blockBytes);
        adviseHugePages(blocks.last().data(), blockBytes);
    }
    QByteArray &last = blocks.last();
    const qsizetype used = last.size() / qsizetype(sizeof(float));
    const qsizetype fits = qsizetype(std::min<qint64>(wanted, DecodedSamples::blockSamples - used));
    last.resize(last.size() + fits * qsizetype(sizeof(float)));
    return {reinterpret_cast<float *>(last.data()) + used, fits};
}

}  // namespace

DecodedSamples::DecodedSamples(int channels) : m_channels(channels) {}

void DecodedSamples::append(const float *const *planes, qint64 count)
{
    for (int channel = 0; channel < channels(); ++channel) {
        const float *source = planes[channel];
        for (qint64 left = count; left > 0;) {
            const auto [target, fits] = roomAtEnd(m_channels[channel], left);
            std::memcpy(target, source, size_t(fits) * sizeof(float));
            source += fits;
            left -= fits;
        }
    }
    m_frames += count;
}

void DecodedSamples::appendSilence(qint64 count)
{
    for (QList<QByteArray> &blocks : m_channels) {
        for (qint64 left = count; left > 0;) {
            const auto [target, fits] = roomAtEnd(blocks, left);
            std::fill_n(target, fits, 0.0f);
            left -= fits;
        }
    }
    m_frames += count;
}

void DecodedSamples::resize(qint64 count)
{
    if (count >= m_frames) {
        appendSilence(count - m_frames);
        return;
    }
    const qint64 keptBlocks = (count + blockSamples - 1) / blockSamples;
    const qsizetype lastBlockBytes = qsizetype(count - (keptBlocks - 1) * blockSamples) * qsizetype(sizeof(float));
    for (QList<QByteArray> &blocks : m_channels) {
        blocks.resize(qsizetype(keptBlocks));
        if (keptBlocks > 0)
            blocks.last().resize(lastBlockBytes);
    }
    m_frames = count;
}

QList<QByteArray> DecodedSamples::takeBlocks()
{
    QList<QByteArray> all;
    for (QList<QByteArray> &blocks : m_channels) {
        for (QByteArray &block : blocks) {
            // A block that was never filled gives its unused room back before it waits.
            block.squeeze();
            all.append(std::move(block));
        }
        blocks.clear();
    }
    m_frames = 0;
    return all;
}
