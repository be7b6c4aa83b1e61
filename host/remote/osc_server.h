#pragma once

#include "osc_packet.h"
#include "remote_fault_log.h"
#include "remote_peer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QThread>

class QUdpSocket;

// Receives OSC over UDP on a thread of its own, never on the UI thread. Every packet is read into
// typed requests there; what is refused is answered and logged there, and the requests reach the
// owner's thread in arrival order: at once after a quiet spell, and in a flood all that came in
// the last 10 ms together, so the page gets at most a hundred events a second.
class OscServer : public QObject
{
    Q_OBJECT
public:
    struct Arrival
    {
        RemotePeer from;
        RemoteRequest request;
    };

    explicit OscServer(RemoteFaultLog &faults, QObject *parent = nullptr);
    ~OscServer() override;

    // Listens on `address` and `port`; empty when it does, else why not.
    QString listen(const QHostAddress &address, quint16 port);
    // Answers `to` from the listening port; safe from any thread.
    void send(const RemotePeer &to, const OscReply &reply);
    // Answers a refusal and logs it, once in a while for each kind; safe from any thread.
    void refuse(const RemotePeer &to, const RemoteRefusal &refusal);

signals:
    void arrived(const QList<OscServer::Arrival> &arrivals);

private:
    void readDatagrams();
    void deliver();

    RemoteFaultLog &m_faults;
    QThread m_thread;
    // Lives on m_thread.
    QUdpSocket *m_socket = nullptr;
    // Filled on m_thread, emptied on the owner's.
    QMutex m_incomingMutex;
    QList<Arrival> m_incoming;
    QElapsedTimer m_sinceDelivery;
    bool m_deliveryDue = false;
};
