#pragma once

#include <QString>

// How long a decoded clip may be. The page holds a clip as one 32-bit float array per channel,
// and the host holds the same samples until the page has fetched them, so the bound is on all
// channels' samples together: an hour and a half of stereo at 48 kHz, 1978 MB, which a machine
// can hold twice over. It also keeps every channel within what the web engine allocates for one:
// it makes and fills a channel of 1978 MB and refuses one of 2 GB less 4 bytes.
namespace ClipLengthLimit {

inline constexpr qint64 maxSamples = qint64(90) * 60 * 48000 * 2;

// The most frames a clip of `channels` channels may have.
qint64 maxFrames(int channels);

// The longest a clip of `channels` channels may last at `sampleRate`, in seconds.
double seconds(int channels, int sampleRate);

}  // namespace ClipLengthLimit

// "1:30:00": hours, minutes and seconds, rounded up, so a clip just over the limit never reads as
// the limit itself.
QString clipLengthText(double seconds);

// "\"bed.wav\" is too long for a clip: 2:05:00 (limit 1:30:00)"; a `length` of "over 1:30:00" for
// a clip found too long while it decodes.
QString tooLongText(const QString &path, const QString &length, int channels, int sampleRate);
