#pragma once

#include "command_result.h"
#include "running_tasks.h"

// The clip's samples as the page plays them: decoded from the file at `sampleRate`, planar 32-bit
// float, with the waveform's block summary. Runs on the calling thread until the decode ends or
// `abandoned` is set; meanwhile sends "decode-progress" events for `loadId`. Gives the memory the
// decode freed back to the system before it answers.
CommandResult decodeAudioFile(const QString &path, int sampleRate, const QString &loadId,
                              const std::atomic<bool> &abandoned, const SendHostEvent &sendEvent);

// Stops the decode under way with that id; answers null at once, also for an unknown id.
CommandResult cancelAudioDecode(RunningTasks &running, const QString &loadId);
