/*
 * Tracks each upload from open through fill to take, under a random token. An entry without a
 * value is still waiting, one with a value is filled, and take removes it, so a path works for one
 * upload only. A mutex guards every step, as they may come from different threads.
 */
#include "byte_uploads.h"

#include <QUuid>

namespace {

const QString uploadFolder = QStringLiteral("/upload/");

}  // namespace

QString ByteUploads::open()
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QMutexLocker locker(&m_mutex);
    m_uploads.insert(token, std::nullopt);
    return uploadFolder + token;
}

bool ByteUploads::isWaiting(const QString &uploadPath) const
{
    const std::optional<QString> token = tokenOf(uploadPath);
    const QMutexLocker locker(&m_mutex);
    const auto found = token ? m_uploads.constFind(*token) : m_uploads.constEnd();
    // The outer test asks whether the token is known, the inner one whether its bytes have come;
    // an empty body counts as filled.
    return found != m_uploads.constEnd() && !found->has_value();
}

bool ByteUploads::fill(const QString &uploadPath, QByteArray bytes)
{
    const std::optional<QString> token = tokenOf(uploadPath);
    const QMutexLocker locker(&m_mutex);
    const auto found = token ? m_uploads.find(*token) : m_uploads.end();
    // A second fill is refused, so the bytes that came first stay.
    if (found == m_uploads.end() || found->has_value() || bytes.size() > m_largestBytes)
        return false;
    *found = std::move(bytes);
    return true;
}

std::optional<QByteArray> ByteUploads::take(const QString &uploadPath)
{
    const std::optional<QString> token = tokenOf(uploadPath);
    const QMutexLocker locker(&m_mutex);
    const auto found = token ? m_uploads.find(*token) : m_uploads.end();
    if (found == m_uploads.end() || !found->has_value())
        return std::nullopt;
    // Moved out before the erase, which destroys the entry.
    std::optional<QByteArray> bytes = std::move(*found);
    m_uploads.erase(found);
    return bytes;
}

void ByteUploads::clear()
{
    const QMutexLocker locker(&m_mutex);
    // A fill that arrives after this finds no entry and returns false.
    m_uploads.clear();
}

std::optional<QString> ByteUploads::tokenOf(const QString &uploadPath) const
{
    if (!uploadPath.startsWith(uploadFolder))
        return std::nullopt;
    return uploadPath.mid(uploadFolder.size());
}
