#pragma once
// The size of the web engine's audio output buffer, decided from whether the audio threads got
// real-time priority and what the user asked for, and the start-up log line that says so.

#include <QByteArray>
#include <QString>

#include <optional>

// With real-time priority every press is heard at 128 frames too, but while clips load on a busy
// two-core machine the sound breaks twice as often as at 256; without it, 256 is what rides out
// the waits behind other work.
constexpr int defaultBufferFramesWithRealtime = 256;
constexpr int defaultBufferFramesWithoutRealtime = 256;

extern const char *const bufferFramesVariable;

struct AudioBufferChoice
{
    int frames = defaultBufferFramesWithoutRealtime;
    QString logLine;
};

// `option` is --audio-buffer-frames, already checked; the option wins over the variable, and
// either over the default.
AudioBufferChoice chooseAudioBuffer(bool realtimeGranted, std::optional<int> option, const QByteArray &variable);
