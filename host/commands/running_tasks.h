#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// Work under way that the page can stop, by the id the page gave it: the decode of a superseded
// load, a collect the user cancels. Used from the UI thread and the pool's threads alike.
class RunningTasks
{
public:
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    // Registers the work before it is queued, so a cancel that comes first still stops it.
    StopFlag start(const QString &id);
    // Forgets the work once it has answered.
    void finish(const QString &id, const StopFlag &flag);
    // Stops all work under way with that id; an unknown id does nothing.
    void stop(const QString &id);

private:
    std::mutex m_mutex;
    QMultiHash<QString, StopFlag> m_flags;
};
