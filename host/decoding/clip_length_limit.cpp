/*
 * Divides one budget of samples among a clip's channels and words the resulting limit for errors.
 */
#include "clip_length_limit.h"

#include "commands/file_io.h"

#include <algorithm>
#include <cmath>

qint64 ClipLengthLimit::maxFrames(int channels)
{
    // Of 518400000 samples, stereo gets 259200000 frames and six channels 86400000; a count below
    // 1 is taken as 1.
    return maxSamples / std::max(channels, 1);
}

double ClipLengthLimit::seconds(int channels, int sampleRate)
{
    return double(maxFrames(channels)) / sampleRate;
}

QString clipLengthText(double seconds)
{
    // 5400.2 seconds become 5401 and read 1:30:01.
    const qint64 whole = qint64(std::ceil(seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString tooLongText(const QString &path, const QString &length, int channels, int sampleRate)
{
    return QStringLiteral("%1 is too long for a clip: %2 (limit %3)")
        .arg(quotedName(path), length, clipLengthText(ClipLengthLimit::seconds(channels, sampleRate)));
}
