/*
 * Passes the page's numbered calls to the command dispatcher and sends each result back as a
 * signal with the same number. The dispatcher's callback only queues deliver() on this object's
 * thread; deliver() then picks the signal.
 */
#include "host_bridge.h"

#include "app_scheme.h"
#include "byte_handoff.h"
#include "commands/command_dispatcher.h"


HostBridge::HostBridge(CommandDispatcher &dispatcher, ByteHandoff &handoff, QObject *parent)
    : QObject(parent), m_dispatcher(dispatcher), m_handoff(handoff)
{
}

void HostBridge::call(int callId, const QString &command, const QJsonValue &arguments)
{
    // Replies may come from a worker thread; signals to the page leave from the UI thread.
    m_dispatcher.dispatch(command, arguments, [this, callId](CommandResult result) {
        // Queued even when the callback already runs on this thread, so this callback never emits
        // an answer from inside call().
        QMetaObject::invokeMethod(
            this, [this, callId, result = std::move(result)] { deliver(callId, result); }, Qt::QueuedConnection);
    });
}

void HostBridge::deliver(int callId, const CommandResult &result)
{
    // Failure is tested first, so a failed result puts no bytes into the handoff.
    if (result.failed)
        emit failed(callId, result.error);
    else if (result.isBytes)
        emit answeredBytes(callId, AppScheme::pageUrl(m_handoff.put(result.bytes)).toString());
    else
        emit answered(callId, result.value.toVariant());
}

void HostBridge::sendEvent(const QString &name, const QJsonValue &payload)
{
    emit hostEvent(name, payload.toVariant());
}
