#include "osc_server.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace {

// The largest datagram UDP carries.
constexpr qint64 largestDatagram = 65536;
// The shortest time between two deliveries to the owner.
constexpr qint64 deliveryGapMs = 10;

}  // namespace

OscServer::OscServer(RemoteFaultLog &faults, QObject *parent) : QObject(parent), m_faults(faults)
{
    m_thread.setObjectName(QStringLiteral("OSC"));
    m_thread.start();
}

OscServer::~OscServer()
{
    if (m_socket)
        QMetaObject::invokeMethod(m_socket, [socket = m_socket] { delete socket; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString OscServer::listen(const QHostAddress &address, quint16 port)
{
    auto *socket = new QUdpSocket;
    // Not shared and without SO_REUSEADDR: a port another program holds is refused, never split.
    if (!socket->bind(address, port, QAbstractSocket::DontShareAddress)) {
        const QString error = socket->errorString();
        delete socket;
        return error;
    }
    socket->moveToThread(&m_thread);
    m_socket = socket;
    // Read on the socket's thread, which has its own event loop.
    connect(socket, &QUdpSocket::readyRead, socket, [this] { readDatagrams(); });
    QMetaObject::invokeMethod(socket, [this] { readDatagrams(); });
    return {};
}

void OscServer::readDatagrams()
{
    QList<Arrival> arrivals;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(largestDatagram);
        const RemotePeer from{datagram.senderAddress().toIPv4Address(), quint16(datagram.senderPort())};
        for (const RemoteMessage &message : readOscPacket(datagram.data())) {
            if (const auto *refusal = std::get_if<RemoteRefusal>(&message))
                refuse(from, *refusal);
            else
                arrivals.append({from, std::get<RemoteRequest>(message)});
        }
    }
    if (arrivals.isEmpty())
        return;
    QMutexLocker lock(&m_incomingMutex);
    const bool nothingWaited = m_incoming.isEmpty();
    m_incoming.append(arrivals);
    // One call on the owner's thread takes everything that arrives until it runs.
    if (nothingWaited)
        QMetaObject::invokeMethod(this, [this] { deliver(); });
}

void OscServer::deliver()
{
    const qint64 wait = m_sinceDelivery.isValid() ? deliveryGapMs - m_sinceDelivery.elapsed() : 0;
    if (wait > 0) {
        if (!std::exchange(m_deliveryDue, true))
            QTimer::singleShot(wait, this, [this] {
                m_deliveryDue = false;
                deliver();
            });
        return;
    }
    QList<Arrival> arrivals;
    {
        QMutexLocker lock(&m_incomingMutex);
        arrivals = std::exchange(m_incoming, {});
    }
    m_sinceDelivery.start();
    if (!arrivals.isEmpty())
        emit arrived(arrivals);
}

void OscServer::send(const RemotePeer &to, const OscReply &reply)
{
    // Made into a packet on the socket's thread, off the UI thread.
    QMetaObject::invokeMethod(m_socket, [socket = m_socket, to, reply] {
        socket->writeDatagram(oscPacket(reply), QHostAddress(to.address), to.port);
    });
}

void OscServer::refuse(const RemotePeer &to, const RemoteRefusal &refusal)
{
    send(to, {replyAddress(refusal.address), {refusal.text}});
    if (const std::optional<QString> line = m_faults.lineFor(refusal, to.text(), QDateTime::currentMSecsSinceEpoch()))
        std::fprintf(stderr, "%s\n", qPrintable(*line));
}
