#pragma once

#include "osc_server.h"
#include "remote_followers.h"
#include "remote_listening.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QObject>

#include <memory>
#include <optional>

class CommandDispatcher;
class HostBridge;
class QMenuBar;
class RemoteMenu;

// Remote control over OSC: the listener, off until the user turns it on and then on this computer
// only unless told otherwise; the Remote menu that shows it; and the way between remote and
// page. Requests go to the page in batches, at most one event every 10 ms; the page answers through
// `tell_remote`, and subscriptions are kept here. Nothing of it reaches a file.
class RemoteControl : public QObject
{
    Q_OBJECT
public:
    // The command line's place for this run, if any, wins over the kept choice.
    RemoteControl(std::optional<quint16> portForRun, std::optional<bool> allNetworksForRun);

    // Starts listening where this run should, shows the Remote menu in `menuBar`, and talks to the
    // page through `bridge` and `dispatcher`.
    void showIn(QMenuBar *menuBar, HostBridge &bridge, CommandDispatcher &dispatcher);

private:
    struct Unanswered
    {
        RemotePeer peer;
        QString address;
        qint64 sinceMs;
    };

    void listenAt(const std::optional<ListenPlace> &place);
    void take(const QList<OscServer::Arrival> &arrivals);
    void forward(const OscServer::Arrival &arrival);
    void follow(const OscServer::Arrival &arrival);
    void dropUnanswered();
    QJsonValue tell(const QJsonArray &answers, const QJsonArray &states);
    void showStatus();
    QJsonObject status() const;
    void answer(const RemotePeer &peer, const QString &address, const QString &text);

    std::optional<ListenPlace> m_startPlace;
    ListenPlace m_offered;
    RemoteFaultLog m_faults;
    std::unique_ptr<OscServer> m_server;
    std::optional<ListenPlace> m_place;
    QString m_failure;
    RemoteFollowers m_followers;
    bool m_followed = false;
    // Requests wait here until the page has said it listens, then until it answers.
    bool m_pageListens = false;
    QList<OscServer::Arrival> m_held;
    QHash<qint64, Unanswered> m_unanswered;
    qint64 m_nextId = 1;
    QElapsedTimer m_clock;
    RemoteMenu *m_menu = nullptr;
    HostBridge *m_bridge = nullptr;
};
