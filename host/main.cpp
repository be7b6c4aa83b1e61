#include "app_scheme.h"
#include "byte_handoff.h"
#include "command_line.h"
#include "commands/command_dispatcher.h"
#include "commands/file_task_pool.h"
#include "commands/freed_memory.h"
#include "drawing_setup.h"
#include "host_bridge.h"
#include "host_event_relay.h"
#include "main_window.h"
#include "output_device_chooser.h"
#include "output_device_listing.h"
#include "output_device_menu.h"
#include "own_processes.h"
#include "page_files.h"
#include "qt_file_dialogs.h"
#include "realtime_audio.h"
#include "realtime_limits.h"
#include "sound_server_client.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// The smallest output buffers that played a looping tone without a dropout on a two-core machine
// kept busy by other work, with and without real-time priority for the audio threads.
constexpr int defaultBufferFramesWithRealtime = 256;
constexpr int defaultBufferFramesWithoutRealtime = 256;

[[noreturn]] void failStartup(const QString &description)
{
    std::fprintf(stderr, "Running the Ondira application failed: %s\n", qPrintable(description));
    std::_Exit(EXIT_FAILURE);
}

// Chromium refuses to start its sandbox as root; only then is it switched off.
void disableSandboxWhenRoot()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Chromium reads its switches from this variable when the web engine starts. Ours go first: where
// a user's own name the same switch, the later one, the user's, wins.
void setChromiumSwitches(int audioBufferFrames, bool soundServerAtStart)
{
    QByteArray ours = "--audio-buffer-size=" + QByteArray::number(audioBufferFrames);
    // The audio service in its own process is started only when the page makes its audio
    // context, which then waits for it: most of the page's start-up time. Without a sound server
    // at start, though, the service settles for a silent output for good; only in a process of its
    // own can it be ended and started anew once a server answers.
    if (soundServerAtStart)
        ours += " --disable-features=AudioServiceOutOfProcess";
    const QByteArray users = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", users.isEmpty() ? ours : ours + ' ' + users);
}

// The toolkit keeps argc and argv for the application's lifetime, so their text lives here.
class ArgumentVector
{
public:
    explicit ArgumentVector(const QStringList &arguments)
    {
        for (const QString &argument : arguments)
            m_text.push_back(argument.toLocal8Bit());
        for (QByteArray &text : m_text)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        count = int(m_text.size());
    }

    int count = 0;
    char **values() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_text;
    std::vector<char *> m_pointers;
};

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The Audio menu's device choice, and the page told when the sound server goes and comes back.
void connectOutputDeviceChoice(OutputDeviceChooser &chooser, OutputDeviceMenu &menu, HostBridge &bridge)
{
    QObject::connect(&chooser, &OutputDeviceChooser::menuChanged, &menu, &OutputDeviceMenu::show);
    QObject::connect(&chooser, &OutputDeviceChooser::serverMissing, &menu, &OutputDeviceMenu::showServerMissing);
    QObject::connect(&menu, &OutputDeviceMenu::deviceChosen, &chooser, &OutputDeviceChooser::choose);
    QObject::connect(&chooser, &OutputDeviceChooser::soundLost, &bridge, [&bridge] { bridge.sendEvent("sound-server-lost"); });
    QObject::connect(&chooser, &OutputDeviceChooser::soundBack, &bridge, [&bridge] { bridge.sendEvent("sound-server-back"); });
    QObject::connect(&chooser, &OutputDeviceChooser::soundFound, &bridge, [&bridge] {
        endAudioServiceProcess(&bridge, [&bridge] { bridge.sendEvent("sound-server-found"); });
    });
}

}  // namespace

int main(int argc, char *argv[])
{
    const CommandLine commandLine = parseCommandLine(argumentsOf(argc, argv));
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
    const long realtimePriorityLimit = raiseRealtimePriorityLimit();
    disableSandboxWhenRoot();
    AppScheme::registerScheme();
    ArgumentVector toolkitArguments(commandLine.passedOn);
    QApplication app(toolkitArguments.count, toolkitArguments.values());
    app.setApplicationName(QStringLiteral("Ondira"));
    // Names the installed desktop entry, so the desktop shows the window with its icon and name.
    app.setDesktopFileName(QStringLiteral("ondira"));
    app.setWindowIcon(QIcon(QStringLiteral(":/host/app-icon.png")));
    takeDrawingPath(commandLine.drawing);
    RealtimeAudio realtimeAudio(realtimePriorityLimit);
    const bool soundServerAtStart = SoundServerClient::answersNow();
    if (!soundServerAtStart)
        std::fputs("Sound: no sound server answers; the sound starts when one does\n", stderr);
    setChromiumSwitches(commandLine.audioBufferFrames.value_or(
        realtimeAudio.granted() ? defaultBufferFramesWithRealtime : defaultBufferFramesWithoutRealtime),
        soundServerAtStart);
    if (!findPageFile(QStringLiteral("/index.html")))
        failStartup(QStringLiteral("the embedded page index.html is missing"));

    // Connected before the page makes its audio output, so the kept choice holds from the first sound.
    SoundServerClient soundServer;
    OutputDeviceChooser outputChooser(soundServer, commandLine.outputDevice);
    soundServer.start();

    QtFileDialogs dialogs;
    FileTaskPool filePool;
    HostEventRelay commandEvents;
    CommandDispatcher dispatcher(dialogs, filePool.runTask(), app.arguments(), commandEvents.sender());
    // Giving memory back walks the allocator's arenas: a task of its own, never on the UI thread.
    ByteHandoff handoff([runTask = filePool.runTask()] { runTask(returnFreedMemory); });
    HostBridge bridge(dispatcher, handoff, filePool.runTask());
    QObject::connect(&commandEvents, &HostEventRelay::sent, &bridge, &HostBridge::sendEvent);
    MainWindow window(bridge, handoff);
    OutputDeviceMenu outputMenu(window.menuBar());
    connectOutputDeviceChoice(outputChooser, outputMenu, bridge);
    QObject::connect(&window, &MainWindow::startPageFailed, [] { failStartup("the page index.html did not load"); });
    window.show();
    realtimeAudio.watchAudioThreads();

    const int exitCode = app.exec();
    // Exit means at once: no waiting for a command still reading or writing a file.
    // A save in progress never touches the target file before its atomic rename.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
