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
    // `answerDropped` runs whenever a whole answer has been let go, so its memory can be given back.
    explicit ByteHandoff(std::function<void()> answerDropped = {});

    // Keeps the bytes and gives the URL path their ranges are fetched under: "/handoff/<token>".
    QString put(QByteArray bytes);
    // The same for bytes held in blocks, one after the other; each block is freed as soon as the
    // page has taken a range up to its end.
    QString putBlocks(QList<QByteArray> blocks);
    // The range `start` to `end` (exclusive) of the answer waiting at "/handoff/<token>"; nothing
    // for an unknown path, a range outside the answer or one already handed over. The bytes are
    // dropped once a range up to their end has been taken, so each answer is handed over once.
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

    mutable QMutex m_mutex;
    QHash<QString, Waiting> m_waiting;
    std::function<void()> m_answerDropped;
};
