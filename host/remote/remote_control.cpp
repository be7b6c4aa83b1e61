/*
 * Links remotes on the network with the page, and keeps the user's listening choice in the
 * settings. Requests are held until the page first calls tell; from then on they go to it as
 * events, each under an id that leads its answer back to the peer and address that asked.
 * Subscriptions are settled here without the page, and the slot states it reports go to the
 * current followers. showIn comes first, as it sets the menu and the bridge that the status is
 * shown through.
 */
#include "remote_control.h"

#include "bridge/host_bridge.h"
#include "remote_answers.h"
#include "remote_menu.h"

#include <QSettings>

#include <cstdio>

namespace {

// Requests waiting for the page, held or unanswered, at most; more are refused as busy.
constexpr qsizetype mostWaiting = 1000;
// A request the page has not answered by then gets an error; the page may be away (help page).
constexpr qint64 answerWithinMs = 10000;

const QString listeningKey = QStringLiteral("remote/listening");
const QString portKey = QStringLiteral("remote/port");
const QString allNetworksKey = QStringLiteral("remote/allNetworks");

QSettings keptSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Ondira"), QStringLiteral("Ondira"));
}

KeptListening keptListening()
{
    const QSettings settings = keptSettings();
    // Text that is no number reads as 0, and so falls back to the default like other ports out of
    // range. Without the test below, a stored 65616 would be cut to 16 bits and become port 80.
    const int port = settings.value(portKey, defaultOscPort).toInt();
    return {settings.value(listeningKey, false).toBool(),
            {port >= 1 && port <= 65535 ? quint16(port) : defaultOscPort, settings.value(allNetworksKey, false).toBool()}};
}

void keepListening(bool listening, const ListenPlace &place)
{
    QSettings settings = keptSettings();
    settings.setValue(listeningKey, listening);
    settings.setValue(portKey, place.port);
    settings.setValue(allNetworksKey, place.allNetworks);
}

QString actionName(RemoteAction action)
{
    switch (action) {
    case RemoteAction::Play: return QStringLiteral("play");
    case RemoteAction::Stop: return QStringLiteral("stop");
    case RemoteAction::Toggle: return QStringLiteral("toggle");
    case RemoteAction::Volume: return QStringLiteral("volume");
    case RemoteAction::Loop: return QStringLiteral("loop");
    case RemoteAction::Key: return QStringLiteral("key");
    case RemoteAction::StopAll: return QStringLiteral("stop-all");
    case RemoteAction::Slots: return QStringLiteral("slots");
    case RemoteAction::Subscribe: return QStringLiteral("subscribe");
    case RemoteAction::Unsubscribe: return QStringLiteral("unsubscribe");
    }
    return {};
}

// The request as the page takes it: what to do, to which slot (by number or key), with which value.
QJsonObject pageRequest(qint64 id, const RemoteRequest &request)
{
    // The other actions give the page null, since a 0 could be taken for a level of 0 dB or for
    // loop off.
    const bool hasValue = request.action == RemoteAction::Volume || request.action == RemoteAction::Loop;
    return {
        {"id", double(id)},
        {"action", actionName(request.action)},
        {"slot", request.slot > 0 ? QJsonValue(request.slot) : QJsonValue()},
        {"key", request.key.isEmpty() ? QJsonValue() : QJsonValue(request.key)},
        {"value", hasValue ? QJsonValue(request.value) : QJsonValue()},
    };
}

}  // namespace

// Only settles the place; listening starts in showIn, when there is a menu and a bridge to report
// to.
RemoteControl::RemoteControl(std::optional<quint16> portForRun, std::optional<bool> allNetworksForRun)
{
    const KeptListening kept = keptListening();
    m_startPlace = placeForRun(kept, portForRun, allNetworksForRun);
    m_offered = m_startPlace.value_or(kept.place);
    m_clock.start();
}

void RemoteControl::showIn(QMenuBar *menuBar, HostBridge &bridge, CommandDispatcher &dispatcher)
{
    m_bridge = &bridge;
    m_menu = new RemoteMenu(menuBar);
    connect(m_menu, &RemoteMenu::listenChosen, this, [this](const ListenPlace &place) {
        // Stored before it is tried, so the choice is kept for the next run even when the port
        // cannot be bound now.
        keepListening(true, place);
        listenAt(place);
    });
    connect(m_menu, &RemoteMenu::stopChosen, this, [this] {
        // The place is stored with the switch turned off, so a later run can still offer it.
        keepListening(false, m_offered);
        listenAt(std::nullopt);
    });
    dispatcher.tellRemoteThrough([this](const QJsonArray &answers, const QJsonArray &states) { return tell(answers, states); });
    // Comes last because listenAt ends in showStatus, which uses the menu and the bridge.
    listenAt(m_startPlace);
}

void RemoteControl::listenAt(const std::optional<ListenPlace> &place)
{
    // Closes the old socket and waits for its thread before the new one binds. Ports are not
    // shared, so choosing the same port again would otherwise fail.
    m_server.reset();
    m_place.reset();
    m_failure.clear();
    m_followers = {};
    m_followed = false;
    // What the previous listener received is answered by nobody: its socket is closed.
    m_held.clear();
    // m_nextId is not reset with them: a late answer to a request of the old listener then finds
    // no entry, instead of matching a new request.
    m_unanswered.clear();
    if (place) {
        // Set before the attempt, so after a failure the menu offers the place that was tried.
        m_offered = *place;
        m_server = std::make_unique<OscServer>(m_faults);
        if (const QString error = m_server->listen(bindAddress(*place), place->port); error.isEmpty()) {
            m_place = place;
            // The server already reads by now, but it queues its deliveries to this thread, so no
            // arrival can be emitted before this connection exists.
            connect(m_server.get(), &OscServer::arrived, this, &RemoteControl::take);
            std::fprintf(stderr, "Remote: OSC on %s\n", qPrintable(placeText(*place)));
        } else {
            m_server.reset();
            m_failure = QStringLiteral("cannot listen for OSC on %1: %2").arg(placeText(*place), error);
            std::fprintf(stderr, "Remote: %s\n", qPrintable(m_failure));
        }
    } else {
        std::fputs("Remote: OSC off\n", stderr);
    }
    showStatus();
}

void RemoteControl::take(const QList<OscServer::Arrival> &arrivals)
{
    // Comes first so that requests given up on no longer count towards the limit below.
    dropUnanswered();
    QJsonArray requests;
    for (const OscServer::Arrival &arrival : arrivals) {
        const RemoteAction action = arrival.request.action;
        // Handled before the limit is tested, so a remote can subscribe or unsubscribe even while
        // the page is behind.
        if (action == RemoteAction::Subscribe || action == RemoteAction::Unsubscribe) {
            follow(arrival);
        } else if (m_held.size() + m_unanswered.size() >= mostWaiting) {
            m_server->refuse(arrival.from, {RemoteFault::Busy, arrival.request.address,
                                            QStringLiteral("busy: %1 requests wait for the board already").arg(mostWaiting)});
        } else if (!m_pageListens) {
            // The page has not called tell yet. Its first call passes these through take again.
            m_held.append(arrival);
        } else {
            const qint64 id = m_nextId++;
            // Recorded before the event goes out, so the answer finds its entry. The time runs
            // from here and not from the arrival, so a held request still gives the page its full
            // 10 seconds.
            m_unanswered.insert(id, {arrival.from, arrival.request.address, m_clock.elapsed()});
            requests.append(pageRequest(id, arrival.request));
        }
    }
    if (!requests.isEmpty())
        m_bridge->sendEvent(HostEvent::RemoteRequests, QJsonObject{{"requests", requests}});
}

void RemoteControl::follow(const OscServer::Arrival &arrival)
{
    // A port in the request replaces the sender's: a remote sending from 50000 that asks for 9001
    // gets the states on 9001, while the "ok" still goes to 50000.
    const RemotePeer peer{arrival.from.address, arrival.request.value > 0 ? quint16(arrival.request.value) : arrival.from.port};
    const qint64 now = m_clock.elapsed();
    if (arrival.request.action == RemoteAction::Unsubscribe) {
        m_followers.drop(peer);
    } else if (const QString refusal = m_followers.follow(peer, now); !refusal.isEmpty()) {
        m_server->refuse(arrival.from, {RemoteFault::TooManyFollowers, arrival.request.address, refusal});
        return;
    }
    answer(arrival.from, arrival.request.address, QStringLiteral("ok"));
    // m_followed holds what was last reported, so the status is sent only when the followers go
    // from none to some or back, not for each subscription.
    if (m_followed != !m_followers.current(now).isEmpty()) {
        m_followed = !m_followed;
        showStatus();
    }
}

// The page may be away, on the help page: what it has not answered in time is answered here.
void RemoteControl::dropUnanswered()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_unanswered.begin(); it != m_unanswered.end();) {
        if (now - it->sinceMs < answerWithinMs) {
            ++it;
            continue;
        }
        // Sent before the erase, which destroys the peer and the address read here.
        answer(it->peer, it->address, QStringLiteral("the board did not answer in time"));
        it = m_unanswered.erase(it);
    }
}

QJsonValue RemoteControl::tell(const QJsonArray &answers, const QJsonArray &states)
{
    // The flag and the list are both exchanged before take runs: take holds requests while the
    // flag is false, and counts m_held towards the limit.
    if (!std::exchange(m_pageListens, true) && !m_held.isEmpty())
        take(std::exchange(m_held, {}));
    for (const QJsonValue value : answers) {
        const QJsonObject answered = value.toObject();
        // An answer that comes after its request was given up on has been answered already.
        const auto waiting = m_unanswered.constFind(qint64(answered.value("id").toDouble()));
        if (waiting == m_unanswered.constEnd() || !m_server)
            continue;
        for (const OscReply &reply : answerMessages(waiting->address, answered))
            m_server->send(waiting->peer, reply);
        // Erased after the loop, which still reads the entry. A second answer with the same id is
        // then skipped.
        m_unanswered.erase(waiting);
    }
    const QList<RemotePeer> followers = m_followers.current(m_clock.elapsed());
    for (const QJsonValue change : states) {
        // Needs no test of m_server: listenAt empties the followers along with the server, and
        // only requests that a server received add any.
        for (const RemotePeer &follower : followers)
            m_server->send(follower, stateMessage(change.toObject()));
    }
    if (m_followed && followers.isEmpty()) {
        m_followed = false;
        showStatus();
    }
    return status();
}

void RemoteControl::answer(const RemotePeer &peer, const QString &address, const QString &text)
{
    m_server->send(peer, {replyAddress(address), {text}});
}

// At most one of `listening` and `failure` is set, since listenAt clears both and then sets one;
// both are null when listening is off.
QJsonObject RemoteControl::status() const
{
    return {
        {"listening", m_place ? QJsonValue(placeText(*m_place)) : QJsonValue()},
        {"failure", m_failure.isEmpty() ? QJsonValue() : QJsonValue(m_failure)},
        {"followed", m_followed},
    };
}

// Keeps the menu and the page in step; it has to follow every change to the place, the failure or
// m_followed.
void RemoteControl::showStatus()
{
    m_menu->show(m_place, m_failure, m_offered);
    m_bridge->sendEvent(HostEvent::RemoteStatus, status());
}
