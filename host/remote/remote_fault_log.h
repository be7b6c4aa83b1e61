#pragma once

#include "osc_message.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// One log line per kind of fault, not per packet: the first of a kind is told at once, then at
// most one line a minute for that kind, counting the faults it stood for. Safe from any thread.
class RemoteFaultLog
{
public:
    static constexpr qint64 quietMs = 60000;

    // The line to log for this fault at `nowMs`, if one is due.
    std::optional<QString> lineFor(const RemoteRefusal &refusal, const QString &sender, qint64 nowMs);

private:
    struct Told
    {
        qint64 atMs = 0;
        int unlogged = 0;
    };
    QMutex m_mutex;
    QHash<RemoteFault, Told> m_told;
};
