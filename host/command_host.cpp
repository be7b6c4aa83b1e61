#include "command_host.h"

#include "commands/freed_memory.h"

CommandHost::CommandHost(const std::optional<QString> &startupProject)
    : m_dispatcher(m_dialogs, m_filePool.runTask(), startupProject, m_commandEvents.sender())
    // Giving memory back walks the allocator's arenas: a task of its own, never on the UI thread.
    , m_handoff([runTask = m_filePool.runTask()] { runTask(returnFreedMemory); })
    , m_bridge(m_dispatcher, m_handoff, m_filePool.runTask())
{
    QObject::connect(&m_commandEvents, &HostEventRelay::sent, &m_bridge, &HostBridge::sendEvent);
}
