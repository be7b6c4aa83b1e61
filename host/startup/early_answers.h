#pragma once

#include "command_line.h"

#include <optional>

// The audio output buffer, in frames, with and without real-time priority. On a busy two-core
// machine 128 frames lose a key press now and then even with real-time priority; 256 do not.
constexpr int defaultBufferFramesWithRealtime = 256;
constexpr int defaultBufferFramesWithoutRealtime = 256;

// Answers what the command line asks without opening the window (a malformed option, help,
// version, the output devices) and gives the process's exit status; nothing when the
// application is to start.
std::optional<int> answerWithoutWindow(const CommandLine &commandLine, int argc, char *argv[]);
