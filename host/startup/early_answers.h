#pragma once

#include "command_line.h"

#include <optional>

// Answers what the command line asks without opening the window (a malformed option, help,
// version, the output devices) and gives the process's exit status; nothing when the
// application is to start.
std::optional<int> answerWithoutWindow(const CommandLine &commandLine, int argc, char *argv[]);
