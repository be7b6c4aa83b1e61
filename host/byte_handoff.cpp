#include "byte_handoff.h"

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
    if (!urlPath.startsWith(handoffFolder))
        return std::nullopt;
    const auto waiting = m_waiting.constFind(urlPath.mid(handoffFolder.size()));
    if (waiting == m_waiting.cend())
        return std::nullopt;
    QByteArray bytes = *waiting;
    m_waiting.erase(waiting);
    return bytes;
}

void ByteHandoff::clear()
{
    m_waiting.clear();
}
