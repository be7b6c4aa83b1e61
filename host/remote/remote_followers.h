#pragma once

#include "remote_peer.h"

#include <QList>
#include <QString>

// Who follows the slots' states: at most eight senders, each dropped a minute after its last
// subscription unless it renews it. Times are the caller's, in milliseconds.
class RemoteFollowers
{
public:
    static constexpr int most = 8;
    static constexpr qint64 lifetimeMs = 60000;

    // Adds or renews `peer`; the error text when there is no room for another.
    QString follow(const RemotePeer &peer, qint64 nowMs);
    void drop(const RemotePeer &peer);
    // Those still following at `nowMs`; the others are dropped.
    QList<RemotePeer> current(qint64 nowMs);

private:
    struct Follower
    {
        RemotePeer peer;
        qint64 sinceMs;
    };
    QList<Follower> m_followers;
};
