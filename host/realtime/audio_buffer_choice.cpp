/*
 * Picks the audio buffer's size in frames and words the log line with the reason. The option is
 * taken as it comes, the variable only when framesIn() accepts it, and otherwise the default for
 * the real-time state applies.
 */
#include "audio_buffer_choice.h"

#include "startup/command_line.h"

const char *const bufferFramesVariable = "ONDIRA_AUDIO_BUFFER_FRAMES";

namespace {

AudioBufferChoice chosen(int frames, const QString &why)
{
    return {frames, QStringLiteral("Audio buffer: %1 frames (%2)").arg(frames).arg(why)};
}

// The whole value must be a number: "256 frames" or an empty value clears isNumber. A number
// outside the two limits is refused too; the limits themselves are accepted.
std::optional<int> framesIn(const QByteArray &variable)
{
    bool isNumber = false;
    const int frames = variable.toInt(&isNumber);
    if (isNumber && frames >= minAudioBufferFrames && frames <= maxAudioBufferFrames)
        return frames;
    return std::nullopt;
}

}  // namespace

AudioBufferChoice chooseAudioBuffer(bool realtimeGranted, std::optional<int> option, const QByteArray &variable)
{
    if (option)
        return chosen(*option, QStringLiteral("asked for with --audio-buffer-frames"));
    if (const std::optional<int> fromVariable = framesIn(variable))
        return chosen(*fromVariable, QStringLiteral("asked for with %1").arg(bufferFramesVariable));
    const QString ignored = variable.isEmpty()
        ? QString()
        : QStringLiteral("; %1=\"%2\" ignored: it takes %3 to %4")
              .arg(bufferFramesVariable, QString::fromUtf8(variable))
              .arg(minAudioBufferFrames)
              .arg(maxAudioBufferFrames);
    // While both defaults are 256, this branch changes the logged reason and not the size.
    if (realtimeGranted)
        return chosen(defaultBufferFramesWithRealtime,
                      QStringLiteral("the audio threads have real-time priority; at 128 frames the sound breaks more "
                                     "often while clips load")
                          + ignored);
    return chosen(defaultBufferFramesWithoutRealtime, QStringLiteral("no real-time priority") + ignored);
}
