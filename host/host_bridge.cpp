#include "host_bridge.h"

#include "commands/command_dispatcher.h"


HostBridge::HostBridge(CommandDispatcher &dispatcher, QObject *parent) : QObject(parent), m_dispatcher(dispatcher) {}

void HostBridge::call(int callId, const QString &command, const QJsonValue &arguments)
{
    // Replies may come from a worker thread; signals to the page leave from the UI thread.
    m_dispatcher.dispatch(command, arguments, [this, callId](CommandResult result) {
        QMetaObject::invokeMethod(
            this, [this, callId, result = std::move(result)] { deliver(callId, result); }, Qt::QueuedConnection);
    });
}

void HostBridge::deliver(int callId, const CommandResult &result)
{
    if (result.failed)
        emit failed(callId, result.error);
    else if (result.isBytes)
        emit answeredBytes(callId, QString::fromLatin1(result.bytes.toBase64()));
    else
        emit answered(callId, result.value.toVariant());
}

void HostBridge::sendEvent(const QString &name, const QJsonValue &payload)
{
    emit hostEvent(name, payload.toVariant());
}
