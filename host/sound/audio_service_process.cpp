#include "audio_service_process.h"

#include "realtime/process_tree.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

const QByteArray audioServiceSwitch = "--utility-sub-type=audio.mojom.AudioService";
constexpr int pollIntervalMs = 20;

// The web engine rewrites its helpers' process titles, which joins their arguments with spaces
// in place of the usual zero bytes: the command line is looked at as one text.
bool runsAudioService(qint64 pid)
{
    return readProcFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(audioServiceSwitch);
}

}  // namespace

void endAudioServiceProcess(QObject *owner, std::function<void()> whenGone)
{
    QList<qint64> ended;
    for (const qint64 pid : childrenOf(::getpid())) {
        if (runsAudioService(pid) && ::kill(pid_t(pid), SIGKILL) == 0)
            ended.append(pid);
    }
    // The engine reaps its helper once it has noticed the end; an output opened before that
    // would be sent to the ended one.
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, ended, whenGone = std::move(whenGone)] {
        if (std::any_of(ended.begin(), ended.end(), [](qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }))
            return;
        poll->deleteLater();
        whenGone();
    });
    poll->start(pollIntervalMs);
}
