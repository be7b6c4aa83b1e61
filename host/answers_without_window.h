#pragma once

#include "command_line.h"

#include <optional>

// The smallest output buffers that played a looping tone without a dropout on a two-core machine
// kept busy by other work, with and without real-time priority for the audio threads.
constexpr int defaultBufferFramesWithRealtime = 256;
constexpr int defaultBufferFramesWithoutRealtime = 256;

// Answers what the command line asks without opening the window (a malformed option, help,
// version, the output devices) and gives the process's exit status; nothing when the
// application is to start.
std::optional<int> answerWithoutWindow(const CommandLine &commandLine, int argc, char *argv[]);
