#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// The decodes under way, by the page's load id, so that a superseded load can be stopped.
// Used from the UI thread and the decoding threads alike.
class RunningDecodes
{
public:
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    // Registers a decode before it is queued, so a cancel that comes first still stops it.
    StopFlag start(const QString &loadId);
    // Forgets the decode once it has answered.
    void finish(const QString &loadId, const StopFlag &flag);
    // Stops every decode under way with that id; an unknown id does nothing.
    void stop(const QString &loadId);

private:
    std::mutex m_mutex;
    QMultiHash<QString, StopFlag> m_flags;
};
