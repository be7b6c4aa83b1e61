#include "own_processes.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace {

const QByteArray audioServiceSwitch = "--utility-sub-type=audio.mojom.AudioService";

// The parent's process id is the fourth field of /proc/PID/stat, after the command's name in
// parentheses, which may itself hold spaces and parentheses.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// The web engine rewrites its helpers' process titles, which joins their arguments with spaces
// in place of the usual zero bytes: the command line is looked at as one text.
QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> childProcesses()
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && parentOf(pid) == ::getpid())
            children.append(pid);
    }
    return children;
}

}  // namespace

bool isOwnProcess(qint64 pid)
{
    return pid == ::getpid() || parentOf(pid) == ::getpid();
}

void endAudioServiceProcess()
{
    for (const qint64 pid : childProcesses()) {
        if (commandLineOf(pid).contains(audioServiceSwitch))
            ::kill(pid_t(pid), SIGKILL);
    }
}
