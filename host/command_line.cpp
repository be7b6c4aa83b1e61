/*
 * Sorts the program's arguments into its own options and those to pass on, and writes the help
 * text. parseCommandLine() walks the list once and stops at the first error; arguments it does not
 * know are passed on without complaint.
 */
#include "command_line.h"

namespace {

const QString bufferOption = QStringLiteral("--audio-buffer-frames");

// Sets the buffer size from the option's value, or the error that names what was wrong with it.
void readBufferFrames(CommandLine &commandLine, const std::optional<QString> &value)
{
    // Stays false for a missing value, and toInt() leaves it false for text such as "12x" or a
    // number too large for an int, so all of these end in the error below.
    bool isNumber = false;
    const int frames = value ? value->toInt(&isNumber) : 0;
    if (isNumber && frames >= minAudioBufferFrames && frames <= maxAudioBufferFrames) {
        commandLine.audioBufferFrames = frames;
        return;
    }
    // The user's text is filled in last, so a "%1" inside it is not taken for a placeholder.
    commandLine.error = QStringLiteral("%1 needs a whole number of frames from %2 to %3, not %4")
                            .arg(bufferOption)
                            .arg(minAudioBufferFrames)
                            .arg(maxAudioBufferFrames)
                            .arg(value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nothing"));
}

}  // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine commandLine;
    for (qsizetype i = 0; i < arguments.size() && commandLine.error.isEmpty(); ++i) {
        const QString &argument = arguments[i];
        // The first argument is passed on unread, even if it looks like an option.
        if (i == 0) {
            commandLine.passedOn.append(argument);
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            commandLine.showHelp = true;
        } else if (argument == bufferOption) {
            // Takes the next argument whatever it is: followed by "--help", the option reports
            // that as a bad value and no help is shown.
            readBufferFrames(commandLine, i + 1 < arguments.size() ? std::optional(arguments[++i]) : std::nullopt);
        } else if (argument.startsWith(bufferOption + u'=')) {
            // With nothing after the equals sign the value is an empty string, which is refused as
            // "" and not as nothing.
            readBufferFrames(commandLine, argument.mid(bufferOption.size() + 1));
        } else {
            commandLine.passedOn.append(argument);
        }
    }
    return commandLine;
}

// The limits shown are the constants the parser checks against; the default comes from the caller.
QString usageText(int defaultAudioBufferFrames)
{
    return QStringLiteral(
               "Usage: ondira [OPTION]... [PROJECT.ond]\n"
               "Ondira, a soundboard for live use. Opens the project file named, if any.\n"
               "\n"
               "  %1 N  size of the audio output buffer in frames, %2 to %3 (default %4).\n"
               "                           Smaller starts sound sooner; raise it if the sound drops out.\n"
               "  -h, --help               show this help and exit\n")
        .arg(bufferOption)
        .arg(minAudioBufferFrames)
        .arg(maxAudioBufferFrames)
        .arg(defaultAudioBufferFrames);
}
