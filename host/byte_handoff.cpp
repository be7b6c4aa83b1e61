/*
 * Keeps answers in a map from random token to bytes until they are fetched by URL path. put()
 * gives the address, and take() reads the token and range back out of it.
 */
#include "byte_handoff.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString handoffFolder = QStringLiteral("/handoff/");

}  // namespace

QString ByteHandoff::put(QByteArray bytes)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_waiting.insert(token, std::move(bytes));
    return handoffFolder + token;
}

std::optional<QByteArray> ByteHandoff::take(const QString &urlPath)
{
    // Numbers of at most 18 digits fit a qint64, so the conversions below cannot overflow.
    static const QRegularExpression rangePath(QStringLiteral("^/handoff/([0-9a-f-]+)/([0-9]{1,18})-([0-9]{1,18})$"));
    const QRegularExpressionMatch match = rangePath.match(urlPath);
    if (!match.hasMatch())
        return std::nullopt;
    const QString token = match.captured(1);
    const qint64 start = match.captured(2).toLongLong();
    const qint64 end = match.captured(3).toLongLong();
    const auto waiting = m_waiting.constFind(token);
    if (waiting == m_waiting.constEnd() || start > end || end > waiting->size())
        return std::nullopt;
    // Of 10 bytes, 0-4 gives the first four and keeps the entry; 4-10 gives the other six and
    // drops it.
    QByteArray range = waiting->sliced(start, end - start);
    if (end == waiting->size())
        m_waiting.erase(waiting);
    return range;
}

void ByteHandoff::clear()
{
    m_waiting.clear();
}
