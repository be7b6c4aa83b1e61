#pragma once

#include "command_line.h"

#include <optional>

// No size played a looping tone without a dropout on a two-core machine kept busy by other work.
// With real-time priority 128 frames dropped out as often as 256, but one key press in forty went
// unheard there; without it, 128 dropped out more often. 256 holds until that press is explained.
constexpr int defaultBufferFramesWithRealtime = 256;
constexpr int defaultBufferFramesWithoutRealtime = 256;

// Answers what the command line asks without opening the window (a malformed option, help,
// version, the output devices) and gives the process's exit status; nothing when the
// application is to start.
std::optional<int> answerWithoutWindow(const CommandLine &commandLine, int argc, char *argv[]);
