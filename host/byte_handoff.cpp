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
    const QString token = urlPath.mid(handoffFolder.size());
    if (!m_waiting.contains(token))
        return std::nullopt;
    return m_waiting.take(token);
}

void ByteHandoff::clear()
{
    m_waiting.clear();
}
