#include "audio_thread_promoter.h"

#include <QDir>
#include <QFile>

#include <sched.h>

namespace {

const QStringList audioThreadNames = {"AudioOutputDevi", "AudioThread", "threaded-ml"};

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    // Files under /proc report no size: read until the end, not by size.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> threadsOf(qint64 pid)
{
    QList<qint64> tids;
    for (const QString &entry : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        tids.append(entry.toLongLong());
    return tids;
}

// The process and all below it: the web engine's helpers are the host's children and grandchildren.
QList<qint64> processTree(qint64 rootPid)
{
    QList<qint64> pids{rootPid};
    for (qsizetype i = 0; i < pids.size(); ++i)
        for (qint64 tid : threadsOf(pids[i]))
            for (const QByteArray &child : readProcFile(QStringLiteral("/proc/%1/task/%2/children").arg(pids[i]).arg(tid)).split(' '))
                if (!child.trimmed().isEmpty())
                    pids.append(child.trimmed().toLongLong());
    return pids;
}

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
            if (!isEngineAudioThread(name))
                continue;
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
