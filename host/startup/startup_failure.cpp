/*
 * Prints the reason to the error output, then ends the process without unwinding.
 */
#include "startup_failure.h"

#include <cstdio>
#include <cstdlib>

void failStartup(const QString &description)
{
    std::fprintf(stderr, "Running the Ondira application failed: %s\n", qPrintable(description));
    // Runs no destructors and no atexit handlers, so nothing half started is torn down.
    std::_Exit(EXIT_FAILURE);
}
