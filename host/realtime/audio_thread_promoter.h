#pragma once
// Finds the web engine's audio threads in the application's processes and has each promoted once.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Empty when the thread now runs with real-time priority; why not otherwise.
using PromoteThread = std::function<QString(qint64 pid, qint64 tid)>;

// The threads that carry the sound: the page process's audio device thread, the host's audio
// service thread and the sound server client's loop. Names as the kernel keeps them, cut to 15.
bool isEngineAudioThread(const QString &name);

class AudioThreadPromoter
{
public:
    AudioThreadPromoter(qint64 rootPid, PromoteThread promote);

    // Looks at the root process and every process below it once: each audio thread not seen
    // before, and not already real-time, is promoted. Answers the failures, one line each.
    QStringList promoteNewAudioThreads();

private:
    qint64 m_rootPid;
    PromoteThread m_promote;
    QSet<qint64> m_seen;
};
