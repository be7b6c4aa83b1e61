/*
 * Turns a parsed command line into an exit status when it only asks for text, and into no value
 * when the window is to open.
 */
#include "early_answers.h"

#include "realtime/audio_buffer_choice.h"
#include "sound/output_device_listing.h"

#include <cstdio>
#include <cstdlib>

std::optional<int> answerWithoutWindow(const CommandLine &commandLine, int argc, char *argv[])
{
    // Checked first, so an error is answered even when showHelp is set too; status 2 tells wrong
    // usage apart from EXIT_FAILURE.
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "ondira: %s\nTry 'ondira --help' for more information.\n", qPrintable(commandLine.error));
        return 2;
    }
    if (commandLine.showHelp) {
        std::fputs(qPrintable(usageText(defaultBufferFramesWithRealtime, defaultBufferFramesWithoutRealtime)), stdout);
        return EXIT_SUCCESS;
    }
    if (commandLine.showVersion) {
        std::fputs(qPrintable(versionText()), stdout);
        return EXIT_SUCCESS;
    }
    if (commandLine.listOutputDevices)
        return printOutputDevices(argc, argv);
    return std::nullopt;
}
