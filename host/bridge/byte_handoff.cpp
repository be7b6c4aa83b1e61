/*
 * Keeps answers as lists of blocks under random tokens and gives them out from front to back, one
 * block or part of one per take. One mutex guards the table, and taking the last bytes, releasing
 * or clearing all end in dropped, which reports when nothing is left waiting.
 */
#include "byte_handoff.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString handoffFolder = QStringLiteral("/handoff/");

}  // namespace

ByteHandoff::ByteHandoff(std::function<void()> answerDropped) : m_answerDropped(std::move(answerDropped)) {}

QString ByteHandoff::put(QByteArray bytes)
{
    return putBlocks(QList<QByteArray>{std::move(bytes)});
}

QString ByteHandoff::putBlocks(QList<QByteArray> blocks)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qint64 size = 0;
    // Summed before the blocks are moved into the table, which leaves the list empty.
    for (const QByteArray &block : blocks)
        size += block.size();
    const QMutexLocker locker(&m_mutex);
    m_waiting.insert(token, {std::move(blocks), 0, size});
    return handoffFolder + token;
}

std::optional<QByteArray> ByteHandoff::take(const QString &answerPath, qint64 start, qint64 end)
{
    const std::optional<QString> token = tokenOf(answerPath);
    QMutexLocker locker(&m_mutex);
    const auto found = token ? m_waiting.find(*token) : m_waiting.end();
    // The token check comes first, since the other tests read the entry found. An empty answer
    // passes with start and end both 0.
    if (found == m_waiting.end() || start > end || start < found->heldFrom || end > found->size)
        return std::nullopt;
    Waiting &waiting = *found;
    QByteArray range;
    qint64 blockStart = waiting.heldFrom;
    for (const QByteArray &block : std::as_const(waiting.blocks)) {
        const qint64 blockEnd = blockStart + block.size();
        if (start < blockEnd) {
            end = std::min(end, blockEnd);
            // With blocks of 4 and 6 bytes, a take of 0 to 10 is cut to 0 to 4 and shares the
            // first block; a later take of 4 to 7 copies 3 bytes out of the second.
            range = start == blockStart && end == blockEnd ? block : block.sliced(start - blockStart, end - start);
            break;
        }
        blockStart = blockEnd;
    }
    // The range holds its own reference to the bytes, so erasing the entry leaves it intact; the
    // entry must not be touched after this.
    if (end == waiting.size) {
        m_waiting.erase(found);
        dropped(locker);
        return range;
    }
    // Frees the blocks that end at or before the range's end. In the example above, the second
    // block ends at 10 and so stays after a take up to 7.
    while (!waiting.blocks.isEmpty() && waiting.heldFrom + waiting.blocks.first().size() <= end)
        waiting.heldFrom += waiting.blocks.takeFirst().size();
    return range;
}

std::optional<qint64> ByteHandoff::untakenSize(const QString &answerPath) const
{
    const std::optional<QString> token = tokenOf(answerPath);
    const QMutexLocker locker(&m_mutex);
    const auto found = token ? m_waiting.constFind(*token) : m_waiting.constEnd();
    if (found == m_waiting.constEnd() || found->heldFrom != 0)
        return std::nullopt;
    return found->size;
}

std::optional<QString> ByteHandoff::tokenOf(const QString &answerPath) const
{
    if (!answerPath.startsWith(handoffFolder))
        return std::nullopt;
    return answerPath.mid(handoffFolder.size());
}

void ByteHandoff::release(const QString &answerPath)
{
    const std::optional<QString> token = tokenOf(answerPath);
    QMutexLocker locker(&m_mutex);
    // An unknown or already finished answer drops nothing, so the callback does not run.
    if (!token || !m_waiting.remove(*token))
        return;
    dropped(locker);
}

void ByteHandoff::clear()
{
    QMutexLocker locker(&m_mutex);
    if (m_waiting.isEmpty())
        return;
    m_waiting.clear();
    dropped(locker);
}

void ByteHandoff::dropped(QMutexLocker<QMutex> &locker)
{
    const bool noneWaits = m_waiting.isEmpty();
    // Unlocked before the callback, which could otherwise deadlock by using the handoff again, as
    // the mutex is not recursive.
    locker.unlock();
    if (noneWaits && m_answerDropped)
        m_answerDropped();
}
