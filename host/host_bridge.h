#pragma once

#include <QJsonValue>
#include <QObject>

class ByteHandoff;
class CommandDispatcher;
struct CommandResult;

// The one object the page talks to, over the web channel. The page's calling object
// (page_bridge.js) numbers each call; the answer comes back as a signal with that number,
// always on the UI thread, in the order the commands finish.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    HostBridge(CommandDispatcher &dispatcher, ByteHandoff &handoff, QObject *parent = nullptr);

    Q_INVOKABLE void call(int callId, const QString &command, const QJsonValue &arguments);

    void sendEvent(const QString &name, const QJsonValue &payload = QJsonValue::Null);

signals:
    void answered(int callId, const QVariant &value);
    // File bytes wait in the handoff; the page fetches them from `url` as binary.
    void answeredBytes(int callId, const QString &url);
    void failed(int callId, const QString &error);
    void hostEvent(const QString &name, const QVariant &payload);

private:
    void deliver(int callId, const CommandResult &result);

    CommandDispatcher &m_dispatcher;
    ByteHandoff &m_handoff;
};
