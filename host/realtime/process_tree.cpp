#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

const QByteArray audioServiceSwitch = "--utility-sub-type=audio.mojom.AudioService";
constexpr int pollIntervalMs = 20;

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

void endAudioServiceProcess(QObject *owner, std::function<void()> whenGone)
{
    QList<qint64> ended;
    for (const qint64 pid : childProcesses()) {
        if (commandLineOf(pid).contains(audioServiceSwitch) && ::kill(pid_t(pid), SIGKILL) == 0)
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
