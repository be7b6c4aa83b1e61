#pragma once
// The size of the web engine's audio output buffer, decided from whether the audio threads got
// real-time priority and what the user asked for, and the start-up log line that says so.

#include <QByteArray>
#include <QString>

#include <optional>

// With real-time priority a busy machine still plays every press at the smallest buffer; without
// it the audio threads wait behind other work, and the larger buffer rides that out.
constexpr int defaultBufferFramesWithRealtime = 128;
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
