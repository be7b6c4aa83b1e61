#pragma once

// Prints each output device the sound server has, one a line: its name, a tab and its
// description. Answers the process's exit status: 1 when no sound server answers.
int printOutputDevices(int argc, char *argv[]);
