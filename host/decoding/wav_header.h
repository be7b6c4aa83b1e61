#pragma once

#include <QString>

#include <optional>

// The length a WAV file's header states. The decoder library trusts a WAV's data size only when
// the file really holds that much, so a file cut short, or a header that claims hours, would pass
// unseen; the header is read here instead.
struct WavStatedLength
{
    qint64 frames = 0;
    int sampleRate = 0;
};

// The stated length of the RIFF WAVE file at `path`; nothing for another kind of file, or a WAV
// whose data size is left open (0 or all ones, as a recorder writing to a stream leaves it).
std::optional<WavStatedLength> wavStatedLength(const QString &path);
