#include "process_tree.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The parent's process id is the fourth field of /proc/PID/stat, after the command's name in
// parentheses, which may itself hold spaces and parentheses.
qint64 parentOf(qint64 pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

}  // namespace

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> threadsOf(qint64 pid)
{
    QList<qint64> tids;
    for (const QString &entry : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        tids.append(entry.toLongLong());
    return tids;
}

// Each thread keeps the list of the processes it started.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const qint64 tid : threadsOf(pid))
        for (const QByteArray &child : readProcFile(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(tid)).split(' '))
            if (!child.trimmed().isEmpty())
                children.append(child.trimmed().toLongLong());
    return children;
}

QList<qint64> processTree(qint64 rootPid)
{
    QList<qint64> pids{rootPid};
    for (qsizetype i = 0; i < pids.size(); ++i)
        pids.append(childrenOf(pids[i]));
    return pids;
}

// One file read, not a walk of this process's threads: the sound server client asks for every
// stream it sees, on its own loop.
bool isOwnProcess(qint64 pid)
{
    return pid == ::getpid() || parentOf(pid) == ::getpid();
}
