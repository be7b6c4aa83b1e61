#include "web_engine_switches.h"

#include <QByteArray>

#include <unistd.h>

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
