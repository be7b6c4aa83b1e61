#pragma once

#include <QHostAddress>
#include <QString>

// Where a message came from, and where its answer goes: an IPv4 address and a UDP port.
struct RemotePeer
{
    quint32 address = 0;
    quint16 port = 0;

    bool operator==(const RemotePeer &) const = default;

    QString text() const { return QStringLiteral("%1:%2").arg(QHostAddress(address).toString()).arg(port); }
};
