/*
 * Scans a root process and those below it for threads with known audio names, and hands each new
 * one to the promote function given at construction. The set of seen thread ids lasts between
 * scans, so repeating the scan does not repeat earlier attempts.
 */
#include "audio_thread_promoter.h"

#include "process_tree.h"

#include <sched.h>

namespace {

const QStringList audioThreadNames = {"AudioOutputDevi", "AudioThread", "threaded-ml"};

bool runsRealtime(qint64 tid)
{
    const int policy = ::sched_getscheduler(pid_t(tid));
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

}  // namespace

bool isEngineAudioThread(const QString &name)
{
    return audioThreadNames.contains(name);
}

AudioThreadPromoter::AudioThreadPromoter(qint64 rootPid, PromoteThread promote)
    : m_rootPid(rootPid)
    , m_promote(std::move(promote))
{
}

QStringList AudioThreadPromoter::promoteNewAudioThreads()
{
    QStringList failures;
    for (qint64 pid : processTree(m_rootPid)) {
        for (qint64 tid : threadsOf(pid)) {
            if (m_seen.contains(tid))
                continue;
            const QString name = QString::fromUtf8(readProcFile(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(tid)).trimmed());
            // Other threads are not marked as seen: one that takes its audio name later is still
            // found by a later scan.
            if (!isEngineAudioThread(name))
                continue;
            // Marked before the attempt, so a refused thread is reported once and not on every
            // scan.
            m_seen.insert(tid);
            if (runsRealtime(tid))
                continue;
            const QString failure = m_promote(pid, tid);
            if (!failure.isEmpty())
                failures.append(QStringLiteral("%1 (thread %2 of process %3): %4").arg(name).arg(tid).arg(pid).arg(failure));
        }
    }
    return failures;
}
