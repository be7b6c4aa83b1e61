#pragma once

#include <QJsonValue>
#include <QObject>

class CommandDispatcher;
struct CommandResult;

// The one object the page talks to, over the web channel. The page's calling object
// (page_bridge.js) numbers each call; the answer comes back as a signal with that number,
// always on the UI thread, in the order the commands finish.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    explicit HostBridge(CommandDispatcher &dispatcher, QObject *parent = nullptr);

    Q_INVOKABLE void call(int callId, const QString &command, const QJsonValue &arguments);

    void sendEvent(const QString &name, const QJsonValue &payload = QJsonValue::Null);

signals:
    void answered(int callId, const QVariant &value);
    // File bytes travel as base64: a fraction of the cost of a JSON array of numbers.
    void answeredBytes(int callId, const QString &base64);
    void failed(int callId, const QString &error);
    void hostEvent(const QString &name, const QVariant &payload);

private:
    void deliver(int callId, const CommandResult &result);

    CommandDispatcher &m_dispatcher;
};
