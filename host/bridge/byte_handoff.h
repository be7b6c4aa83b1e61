#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

// Bytes that a command answered, waiting for the page to fetch them from the handoff server. A
// file's bytes then reach the page as binary, instead of as text over the web channel, which
// costs more than decoding the clip; and in ranges, so the page never takes in a large answer in
// one step. Each address is a random token. The bridge puts answers on the UI thread, the
// handoff server takes them on its own.
class ByteHandoff
{
public:
    // `answerDropped` runs whenever an answer has been let go and none waits any more, so the
    // memory can be given back: while a restore goes on, the next clip's decode reuses it instead.
    explicit ByteHandoff(std::function<void()> answerDropped = {});

    // Keeps the bytes and gives the URL path their ranges are fetched under: "/handoff/<token>".
    QString put(QByteArray bytes);
    // The same for bytes held in blocks, one after the other; each block is freed as soon as the
    // page has taken a range up to its end.
    QString putBlocks(QList<QByteArray> blocks);
    // The bytes from `start` towards `end` (exclusive) of the answer waiting at "/handoff/<token>",
    // up to the end of the block that holds `start`: a whole block is handed over as it is, not
    // copied. Nothing for an unknown path, a range outside the answer or one already handed over.
    // The bytes are dropped once a range up to their end has been taken, so each answer is handed
    // over once.
    std::optional<QByteArray> take(const QString &answerPath, qint64 start, qint64 end);
    // The size of the whole answer waiting at "/handoff/<token>", while none of it has been taken.
    std::optional<qint64> untakenSize(const QString &answerPath) const;
    // Drops what is left of the answer at "/handoff/<token>": the page does not want it.
    void release(const QString &answerPath);
    // Drops what a page that has gone away never fetched.
    void clear();

private:
    struct Waiting
    {
        QList<QByteArray> blocks;
        // Where the first block still held starts, within the whole answer.
        qint64 heldFrom = 0;
        qint64 size = 0;
    };

    std::optional<QString> tokenOf(const QString &answerPath) const;
    // Tells that an answer was let go, once no answer waits; called with the lock held, and unlocks it.
    void dropped(QMutexLocker<QMutex> &locker);

    mutable QMutex m_mutex;
    QHash<QString, Waiting> m_waiting;
    std::function<void()> m_answerDropped;
};
