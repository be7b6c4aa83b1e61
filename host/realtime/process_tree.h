#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The application's processes as /proc shows them: this one and those the web engine starts below
// it, with their threads.

// A file under /proc, read to its end (such files report no size); empty when it cannot be read.
QByteArray readProcFile(const QString &path);

// The threads of process `pid`, by id.
QList<qint64> threadsOf(qint64 pid);

// The processes that `pid` started itself.
QList<qint64> childrenOf(qint64 pid);

// `rootPid` and every process below it: the web engine's helpers are the host's children and
// grandchildren.
QList<qint64> processTree(qint64 rootPid);

// Whether `pid` is this process or one it started itself (the web engine's helper processes).
bool isOwnProcess(qint64 pid);
