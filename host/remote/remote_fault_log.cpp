/*
 * Remembers, for each kind of fault, when its last line was given out and how many were held back
 * since, with one mutex over both.
 */
#include "remote_fault_log.h"

std::optional<QString> RemoteFaultLog::lineFor(const RemoteRefusal &refusal, const QString &sender, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    const auto told = m_told.find(refusal.fault);
    if (told != m_told.end() && nowMs - told->atMs < quietMs) {
        ++told->unlogged;
        return std::nullopt;
    }
    // Read before the insert below replaces the entry and sets its count back to zero.
    const int unlogged = told == m_told.end() ? 0 : told->unlogged;
    m_told.insert(refusal.fault, {nowMs, 0});
    QString line = QStringLiteral("Remote: %1 from %2: %3").arg(faultName(refusal.fault), sender, refusal.text);
    if (unlogged > 0)
        line += QStringLiteral(" (and %1 more of this kind since the last line)").arg(unlogged);
    return line;
}
