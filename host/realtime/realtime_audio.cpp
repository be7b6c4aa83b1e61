/*
 * Settles at construction how the audio threads get real-time priority and, where the host must
 * promote them, repeats the search for them on a thread of its own. The constructor gathers the
 * facts and keeps planRealtime()'s answer in m_plan; watchAudioThreads() turns that into a promote
 * function for an AudioThreadPromoter. The scans and their bus calls run in m_watch, so they do
 * not hold up the UI thread.
 */
#include "realtime_audio.h"

#include "audio_thread_promoter.h"
#include "realtime_kit.h"
#include "realtime_limits.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int watchIntervalMs = 1000;

QString promoteDirectly(qint64, qint64 tid)
{
    const sched_param priority{audioThreadPriority};
    // Reset on fork: a process the thread starts does not inherit the priority.
    if (::sched_setscheduler(pid_t(tid), SCHED_RR | SCHED_RESET_ON_FORK, &priority) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The system bus is asked only when the process cannot do it alone: connecting costs the start time.
RealtimeFacts gatherFacts(long priorityLimit)
{
    RealtimeFacts facts{priorityLimit, mayScheduleAnyThread(), std::nullopt, QString()};
    if (facts.priorityLimit < audioThreadPriority && !facts.mayScheduleAnyThread)
        facts.realtimeKitMaxPriority = RealtimeKit(QDBusConnection::systemBus()).maxPriority(&facts.realtimeKitError);
    return facts;
}

}  // namespace

RealtimeAudio::RealtimeAudio(long priorityLimit)
{
    const RealtimeFacts facts = gatherFacts(priorityLimit);
    m_plan = planRealtime(facts);
    if (m_plan.way == RealtimeWay::RealtimeKit) {
        // The plan names RealtimeKit only when its highest priority is known, so the dereference
        // holds. The lower value is taken because RealtimeKit refuses a priority above its own
        // maximum.
        m_realtimeKitPriority = std::min(audioThreadPriority, *facts.realtimeKitMaxPriority);
        QString error;
        if (const std::optional<long long> cpuTime = RealtimeKit(QDBusConnection::systemBus()).maxRealtimeCpuMicroseconds(&error))
            limitRealtimeCpuTime(*cpuTime);
        else
            std::fprintf(stderr, "Real-time audio: RealtimeKit's real-time CPU time limit is unknown: %s\n", qPrintable(error));
    }
    std::fprintf(stderr, "%s\n", qPrintable(m_plan.logLine));
}

RealtimeAudio::~RealtimeAudio()
{
    // A QThread must not be destroyed while it runs: quit() ends its event loop and wait() lasts
    // until it has stopped. If no watch was started, both return at once.
    m_watch.quit();
    m_watch.wait();
}

void RealtimeAudio::watchAudioThreads()
{
    PromoteThread promote;
    if (m_plan.way == RealtimeWay::Direct) {
        promote = promoteDirectly;
    } else if (m_plan.way == RealtimeWay::RealtimeKit) {
        promote = [realtimeKit = RealtimeKit(QDBusConnection::systemBus()), priority = m_realtimeKitPriority](qint64 pid, qint64 tid) {
            return realtimeKit.makeThreadRealtime(pid, tid, priority);
        };
    } else {
        // Either the engine promotes its threads itself or no way exists, so there is nothing to
        // watch for.
        return;
    }
    // Made without a parent, since an object with a parent cannot move to another thread; the
    // finished signal deletes it instead.
    auto *timer = new QTimer;
    timer->setInterval(watchIntervalMs);
    timer->moveToThread(&m_watch);
    QObject::connect(&m_watch, &QThread::finished, timer, &QObject::deleteLater);
    // With the timer as context, the scan runs in m_watch's thread. The lambda owns the promoter
    // and is mutable because each scan may add to the seen threads.
    QObject::connect(timer, &QTimer::timeout, timer, [promoter = AudioThreadPromoter(QCoreApplication::applicationPid(), promote)]() mutable {
        for (const QString &failure : promoter.promoteNewAudioThreads())
            std::fprintf(stderr, "Real-time audio: an audio thread stays at normal priority: %s\n", qPrintable(failure));
    });
    // A timer must be started from the thread it lives in, hence through the started signal. The
    // first scan comes one interval later, after 1000 ms.
    QObject::connect(&m_watch, &QThread::started, timer, qOverload<>(&QTimer::start));
    m_watch.start();
}
