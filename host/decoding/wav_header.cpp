/*
 * Walks a RIFF file's chunks in order up to the data chunk and divides its stated size by the
 * frame size from the format chunk. The format must come before the data; a short read, a failed
 * skip or an unusable value gives nothing. No samples are read, so the answer is the header's
 * claim.
 */
#include "wav_header.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 openDataSize = 0xFFFFFFFF;

struct ChunkHeader
{
    QByteArray id;
    quint32 size = 0;
};

std::optional<ChunkHeader> readChunkHeader(QFile &file)
{
    const QByteArray header = file.read(8);
    if (header.size() != 8)
        return std::nullopt;
    return ChunkHeader{header.left(4), qFromLittleEndian<quint32>(header.constData() + 4)};
}

struct Format
{
    int sampleRate = 0;
    int blockAlign = 0;
};

std::optional<Format> readFormat(QFile &file, quint32 size)
{
    const QByteArray body = file.read(size);
    if (size < 16 || body.size() != qsizetype(size))
        return std::nullopt;
    // Offsets 4 and 12 of the body hold the sample rate and the bytes per frame.
    return Format{int(qFromLittleEndian<quint32>(body.constData() + 4)), qFromLittleEndian<quint16>(body.constData() + 12)};
}

}  // namespace

std::optional<WavStatedLength> wavStatedLength(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<Format> format;
    while (const std::optional<ChunkHeader> chunk = readChunkHeader(file)) {
        if (chunk->id == "fmt ") {
            format = readFormat(file, chunk->size);
            if (!format)
                return std::nullopt;
        } else if (chunk->id == "data") {
            if (!format || format->blockAlign <= 0 || format->sampleRate <= 0 || chunk->size == 0 || chunk->size == openDataSize)
                return std::nullopt;
            // 176400 bytes at 4 bytes a frame give 44100 frames; a partial last frame is dropped.
            return WavStatedLength{chunk->size / format->blockAlign, format->sampleRate};
        } else if (const qint64 padded = chunk->size + chunk->size % 2; file.skip(padded) != padded) {
            return std::nullopt;
        }
        // Chunks are padded to an even length, and readFormat takes only the stated size, so an
        // odd one leaves a pad byte.
        if (chunk->id == "fmt " && chunk->size % 2)
            file.skip(1);
    }
    return std::nullopt;
}
