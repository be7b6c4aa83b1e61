/*
 * Sorts the program's arguments into settings of its own and arguments passed on to the toolkit
 * and the web engine, and writes the help and version texts. One pass goes from left to right;
 * options with a value are looked up in a table that pairs each name with the function that reads
 * it. A reader either sets its field or writes an error, and the first error ends the pass, so
 * later arguments cannot replace it.
 */
#include "command_line.h"

#include "realtime/audio_buffer_choice.h"
#include "realtime/realtime_plan.h"

namespace {

// These names serve both the matching and the error messages. The help text takes only the first
// from here and spells out the others, so a renamed option must be changed there too.
const QString bufferOption = QStringLiteral("--audio-buffer-frames");
const QString deviceOption = QStringLiteral("--output-device");
const QString drawingOption = QStringLiteral("--drawing");
const QString oscPortOption = QStringLiteral("--osc-port");
const QString oscListenOption = QStringLiteral("--osc-listen");
// Everything after it is the web engine's, passed on unread.
const QString webEngineArguments = QStringLiteral("--webEngineArgs");

// The toolkit's documented options, which it takes out of the arguments itself. It accepts them
// with one dash or two; a value, where there is one, is the next argument.
const QStringList toolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
};
// Flags have no value, so only the argument itself is passed on. The names stand without dashes
// because toolkitOptionName strips them before the lookup.
const QStringList toolkitFlags = {"reverse", "widgetcount"};

// A lone "-" and an empty argument do not count as options; they are passed on like any plain
// argument.
bool looksLikeOption(const QString &argument)
{
    return argument.size() > 1 && argument.startsWith(u'-');
}

// Makes "-style" and "--style" both "style". The parser calls it for plain arguments too, but uses
// the result only once the argument is known to be an option.
QString toolkitOptionName(const QString &argument)
{
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

// The two options the toolkit also reads with their value after "=".
bool isToolkitOptionWithJoinedValue(const QString &name)
{
    // The "=" is part of the comparison, so a longer name such as "stylefoo" does not match.
    return name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet="));
}

// Sets the buffer size from the option's value, or the error that names what was wrong with it.
void readBufferFrames(CommandLine &commandLine, const std::optional<QString> &value)
{
    // Stays false when the value is missing, and toInt leaves it false for text such as "1.5" or a
    // number too large for an int, so all of these end in the error below.
    bool isNumber = false;
    const int frames = value ? value->toInt(&isNumber) : 0;
    if (isNumber && frames >= minAudioBufferFrames && frames <= maxAudioBufferFrames) {
        commandLine.audioBufferFrames = frames;
        return;
    }
    // The user's text is filled in last, so a "%1" inside it is not taken for a place marker by a
    // later call.
    commandLine.error = QStringLiteral("%1 needs a whole number of frames from %2 to %3, not %4")
                            .arg(bufferOption)
                            .arg(minAudioBufferFrames)
                            .arg(maxAudioBufferFrames)
                            .arg(value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nothing"));
}

void readOutputDevice(CommandLine &commandLine, const std::optional<QString> &value)
{
    // "--output-device=" gives an empty value, which is refused just like a missing one.
    if (value && !value->isEmpty())
        commandLine.outputDevice = *value;
    else
        commandLine.error = QStringLiteral("%1 needs the name of an output device").arg(deviceOption);
}

void readDrawing(CommandLine &commandLine, const std::optional<QString> &value)
{
    // A missing value leaves the field empty, and the empty field is what brings the error. A bad
    // value also clears what an earlier --drawing had set.
    commandLine.drawing = value ? drawingPathNamed(*value) : std::nullopt;
    if (!commandLine.drawing)
        commandLine.error = QStringLiteral("%1 takes software or gpu, not %2")
                                .arg(drawingOption, value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nothing"));
}

// Keeps a missing value apart from an empty one in the messages: the first reads as nothing, the
// second as a pair of quotes.
QString quoted(const std::optional<QString> &value)
{
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nothing");
}

void readOscPort(CommandLine &commandLine, const std::optional<QString> &value)
{
    bool isNumber = false;
    // Read as an int so that 65536 is still a number and fails on the range; after the check, the
    // cast to 16 bits loses nothing.
    const int port = value ? value->toInt(&isNumber) : 0;
    if (isNumber && port >= 1 && port <= 65535)
        commandLine.oscPort = quint16(port);
    else
        commandLine.error = QStringLiteral("%1 needs a port number from 1 to 65535, not %2").arg(oscPortOption, quoted(value));
}

void readOscListen(CommandLine &commandLine, const std::optional<QString> &value)
{
    // A missing value equals neither word, so it falls through to the error. The comparison is
    // case-sensitive: "ALL" is refused.
    if (value == QLatin1String("local") || value == QLatin1String("all"))
        commandLine.oscAllNetworks = value == QLatin1String("all");
    else
        commandLine.error = QStringLiteral("%1 takes local or all, not %2").arg(oscListenOption, quoted(value));
}

using ValueReader = void (*)(CommandLine &, const std::optional<QString> &);

// Our options that take a value, given as the next argument or joined with "=".
const std::pair<const QString &, ValueReader> valueOptions[] = {
    {bufferOption, readBufferFrames},
    {deviceOption, readOutputDevice},
    {drawingOption, readDrawing},
    {oscPortOption, readOscPort},
    {oscListenOption, readOscListen},
};

// Reads `arguments[i]` when it is one of our options with a value, moving `i` past a value given
// as the next argument; false when it is none of them.
bool readValueOption(CommandLine &commandLine, const QStringList &arguments, qsizetype &i)
{
    const QString &argument = arguments[i];
    for (const auto &[name, read] : valueOptions) {
        if (argument == name) {
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash. When the option comes last, the reader gets no value and reports that.
            read(commandLine, i + 1 < arguments.size() ? std::optional(arguments[++i]) : std::nullopt);
            return true;
        }
        // With the "=" in the prefix, "--osc-portable" is not taken for "--osc-port". For
        // "--osc-port=9000" the name has 10 characters, so the value starts at position 11:
        // "9000".
        if (argument.startsWith(name + u'=')) {
            read(commandLine, argument.mid(name.size() + 1));
            return true;
        }
    }
    return false;
}

void readProjectPath(CommandLine &commandLine, const QString &argument)
{
    // The first argument ending in ".ond" wins; later ones, and names ending in ".OND", are not
    // taken as the project and cause no error.
    if (!commandLine.projectPath && argument.endsWith(QLatin1String(".ond"), Qt::CaseSensitive))
        commandLine.projectPath = argument;
}

}  // namespace

// An option that is neither ours nor the toolkit's stops the start: taken for a project or
// ignored, a mistyped option would leave the user wondering why it did nothing.
CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine commandLine;
    for (qsizetype i = 0; i < arguments.size() && commandLine.error.isEmpty(); ++i) {
        const QString &argument = arguments[i];
        const QString toolkitName = toolkitOptionName(argument);
        if (i == 0) {
            // The first argument is the program's own name, which the toolkit expects in first
            // place.
            commandLine.passedOn.append(argument);
        } else if (!looksLikeOption(argument)) {
            commandLine.passedOn.append(argument);
            readProjectPath(commandLine, argument);
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // The pass goes on after this, so a mistyped option further along still sets the
            // error.
            commandLine.showHelp = true;
        } else if (argument == QLatin1String("--version")) {
            commandLine.showVersion = true;
        } else if (readValueOption(commandLine, arguments, i)) {
            // taken with its value
        } else if (argument == QLatin1String("--list-output-devices")) {
            commandLine.listOutputDevices = true;
        } else if (argument == webEngineArguments) {
            // Passes on the marker itself with all that follows, and stops, so that a "--version"
            // after it is not read as ours.
            commandLine.passedOn.append(arguments.mid(i));
            break;
        } else if (toolkitOptionsWithValue.contains(toolkitName)) {
            // Takes the option and its value together, so that in "-platform xcb" the second word
            // is not looked at as an argument of its own. At the end of the list only the option
            // is there to take.
            commandLine.passedOn.append(arguments.mid(i, 2));
            ++i;
        } else if (toolkitFlags.contains(toolkitName) || isToolkitOptionWithJoinedValue(toolkitName)) {
            commandLine.passedOn.append(argument);
        } else {
            commandLine.error = QStringLiteral("unknown option \"%1\"").arg(argument);
        }
    }
    return commandLine;
}

QString usageText(int defaultFramesWithRealtime, int defaultFramesWithoutRealtime)
{
    // Equal defaults are shown once: 256 and 256 give "256", while 256 and 512 give "256, or 512
    // without real-time priority".
    const QString bufferDefault = defaultFramesWithRealtime == defaultFramesWithoutRealtime
        ? QString::number(defaultFramesWithRealtime)
        : QStringLiteral("%1, or %2 without real-time priority").arg(defaultFramesWithRealtime).arg(defaultFramesWithoutRealtime);
    // Each arg call fills the lowest marker still left, whatever its place in the text, so the
    // calls below must keep the order of the numbers. The last call fills %6 and %7 together,
    // though %7 stands near the top.
    return QStringLiteral(
               "Usage: ondira [OPTION]... [PROJECT.ond]\n"
               "Ondira, a soundboard for live use. Opens the project file named, if any.\n"
               "\n"
               "  %1 N  size of the audio output buffer in frames, %2 to %3;\n"
               "                           by default %4.\n"
               "                           Smaller starts sound sooner; raise it if the sound drops out.\n"
               "                           The variable %7 does the same.\n"
               "      --output-device NAME play on this output device for this run, without changing\n"
               "                           the one chosen in the Audio menu\n"
               "      --list-output-devices\n"
               "                           list the output devices (name, tab, description) and exit\n"
               "      --drawing PATH       draw the window with software or gpu; by default software\n"
               "                           where OpenGL itself runs in software, as on most virtual\n"
               "                           machines. The variable %5 does the same.\n"
               "      --osc-port N         listen for OSC remote control on UDP port N for this run\n"
               "      --osc-listen WHERE   listen for OSC for this run on local (this computer only)\n"
               "                           or all (all networks); either option turns listening on\n"
               "  -h, --help               show this help and exit\n"
               "      --version            show the version and exit\n"
               "\n"
               "Qt's own options, such as -platform NAME or -style NAME, are accepted too.\n"
               "\n"
               "Real-time priority for the audio threads keeps the sound from dropping out when the\n"
               "machine is busy; the start-up log says whether it was granted. To grant it, %6.\n")
        .arg(bufferOption)
        .arg(minAudioBufferFrames)
        .arg(maxAudioBufferFrames)
        .arg(bufferDefault)
        .arg(drawingVariable)
        .arg(howToGrantRealtime(), bufferFramesVariable);
}

QString versionText()
{
    // ONDIRA_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("Ondira " ONDIRA_VERSION "\n");
}
