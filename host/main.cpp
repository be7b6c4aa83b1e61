#include "bridge/app_scheme.h"
#include "bridge/page_files.h"
#include "bridge/page_link.h"
#include "decoding/decoder_loading.h"
#include "drawing/drawing_setup.h"
#include "realtime/audio_buffer_choice.h"
#include "realtime/realtime_audio.h"
#include "realtime/realtime_limits.h"
#include "remote/remote_control.h"
#include "sound/loudness_target_menu.h"
#include "sound/sound_output.h"
#include "sound/sound_server_client.h"
#include "startup/command_line.h"
#include "startup/early_answers.h"
#include "startup/startup_failure.h"
#include "startup/toolkit_arguments.h"
#include "startup/web_engine_switches.h"
#include "window/main_window.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>

namespace {

// Names the installed desktop entry, so the desktop shows the window with its icon and name.
void nameApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Ondira"));
    app.setDesktopFileName(QStringLiteral("ondira"));
    app.setWindowIcon(QIcon(QStringLiteral(":/host/app-icon.png")));
}

// The buffer is chosen once real-time priority is known: the smaller one needs it.
int takeAudioBufferFrames(bool realtimeGranted, std::optional<int> option)
{
    const AudioBufferChoice choice = chooseAudioBuffer(realtimeGranted, option, qgetenv(bufferFramesVariable));
    std::fprintf(stderr, "%s\n", qPrintable(choice.logLine));
    return choice.frames;
}

}  // namespace

int main(int argc, char *argv[])
{
    const CommandLine commandLine = parseCommandLine(argumentsOf(argc, argv));
    if (const std::optional<int> exitStatus = answerWithoutWindow(commandLine, argc, argv))
        return *exitStatus;
    const long realtimePriorityLimit = raiseRealtimePriorityLimit();
    disableSandboxWhenRoot();
    AppScheme::registerScheme();
    ToolkitArguments toolkitArguments(commandLine.passedOn);
    QApplication app(toolkitArguments.count, toolkitArguments.values());
    nameApplication(app);
    takeDrawingPath(commandLine.drawing);
    RealtimeAudio realtimeAudio(realtimePriorityLimit);
    const bool soundServerAtStart = SoundServerClient::answersNow();
    if (!soundServerAtStart)
        std::fputs("Sound: no sound server answers; the sound starts when one does\n", stderr);
    const int bufferFrames = takeAudioBufferFrames(realtimeAudio.granted(), commandLine.audioBufferFrames);
    setChromiumSwitches(bufferFrames, soundServerAtStart);
    if (!findPageFile(QStringLiteral("/index.html")))
        failStartup(QStringLiteral("the embedded page index.html is missing"));

    // Connected before the page makes its audio output, so the kept choice holds from the first sound.
    SoundOutput soundOutput(commandLine.outputDevice);

    PageLink pageLink(commandLine.projectPath);
    MainWindow window(pageLink.bridge(), pageLink.handoff());
    soundOutput.showIn(window.menuBar(), pageLink.bridge());
    RemoteControl remoteControl(commandLine.oscPort, commandLine.oscAllNetworks);
    remoteControl.showIn(window.menuBar(), pageLink.bridge(), pageLink.dispatcher());
    LoudnessTargetMenu loudnessTargetMenu(window.menuBar(), pageLink.bridge());
    pageLink.dispatcher().followSoundPath([&soundOutput, &realtimeAudio, bufferFrames] {
        SoundPathFacts facts{.realtime = realtimeAudio.granted(), .realtimeHowTo = howToGrantRealtime(), .bufferFrames = bufferFrames};
        soundOutput.describe(facts);
        return facts;
    });
    QObject::connect(&window, &MainWindow::startPageLoaded, &loadDecoderInBackground);
    QObject::connect(&window, &MainWindow::startPageFailed, [] { failStartup("the page index.html did not load"); });
    window.show();
    realtimeAudio.watchAudioThreads();

    const int exitCode = app.exec();
    // A clean exit: nothing is left to recover.
    pageLink.recovery().discard();
    // Exit means at once: no waiting for a command still reading or writing a file.
    // A save in progress never touches the target file before its atomic rename.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
