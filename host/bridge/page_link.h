#pragma once

#include "byte_handoff.h"
#include "commands/command_dispatcher.h"
#include "commands/file_task_pool.h"
#include "handoff_server.h"
#include "host_bridge.h"
#include "host_event_relay.h"
#include "window/qt_file_dialogs.h"

#include <optional>

// The host's side of the page's calls: the commands, the pool they do file work on, the bridge
// the page calls them through, and the handoff where large answers wait for the page with the
// server that hands them over.
class PageLink
{
public:
    explicit PageLink(const std::optional<QString> &startupProject);

    HostBridge &bridge() { return m_bridge; }
    ByteHandoff &handoff() { return m_handoff; }

private:
    QtFileDialogs m_dialogs;
    FileTaskPool m_filePool;
    HostEventRelay m_commandEvents;
    CommandDispatcher m_dispatcher;
    ByteHandoff m_handoff;
    HandoffServer m_handoffServer;
    HostBridge m_bridge;
};
