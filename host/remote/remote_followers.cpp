/*
 * Keeps subscribers in the order they first came and expires them without a timer, whenever a peer
 * subscribes or the list is asked for.
 */
#include "remote_followers.h"

QString RemoteFollowers::follow(const RemotePeer &peer, qint64 nowMs)
{
    // Expired entries go first, so that they take no place from a new peer.
    current(nowMs);
    for (Follower &follower : m_followers) {
        if (follower.peer == peer) {
            follower.sinceMs = nowMs;
            return {};
        }
    }
    if (m_followers.size() >= most)
        return QStringLiteral("already %1 subscribers: no room for another").arg(most);
    m_followers.append({peer, nowMs});
    return {};
}

void RemoteFollowers::drop(const RemotePeer &peer)
{
    m_followers.removeIf([&peer](const Follower &follower) { return follower.peer == peer; });
}

QList<RemotePeer> RemoteFollowers::current(qint64 nowMs)
{
    // A peer that subscribed at 1000 is still listed at 60999 and dropped at 61000.
    m_followers.removeIf([nowMs](const Follower &follower) { return nowMs - follower.sinceMs >= lifetimeMs; });
    QList<RemotePeer> peers;
    for (const Follower &follower : m_followers)
        peers.append(follower.peer);
    return peers;
}
