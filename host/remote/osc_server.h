#pragma once

#include "osc_packet.h"
#include "remote_fault_log.h"
#include "remote_peer.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>

class QUdpSocket;

// Receives OSC over UDP on a thread of its own, never on the UI thread. Every packet is read into
// typed requests there; what is refused is answered and logged there, and the requests reach the
// owner's thread in arrival order, all that came during one turn of its event loop together.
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
    void take(const QList<Arrival> &arrivals);

    RemoteFaultLog &m_faults;
    QThread m_thread;
    // Lives on m_thread.
    QUdpSocket *m_socket = nullptr;
    QList<Arrival> m_waiting;
};
