#pragma once

#include "byte_handoff.h"
#include "byte_uploads.h"
#include "commands/command_dispatcher.h"
#include "commands/file_task_pool.h"
#include "handoff_server.h"
#include "host_bridge.h"
#include "host_event_relay.h"
#include "recovery/recovery_file.h"
#include "window/qt_file_dialogs.h"

#include <optional>

// The host's side of the page's calls: the commands, the pool they do file work on, the bridge
// the page calls them through, the handoff where large answers wait for the page and the uploads
// where the page's large texts arrive, with the server that carries both, and the recovery file
// the page keeps its board in.
class PageLink
{
public:
    explicit PageLink(const std::optional<QString> &startupProject);

    HostBridge &bridge() { return m_bridge; }
    ByteHandoff &handoff() { return m_handoff; }
    RecoveryFile &recovery() { return m_recovery; }
    CommandDispatcher &commands() { return m_dispatcher; }

private:
    QtFileDialogs m_dialogs;
    FileTaskPool m_filePool;
    HostEventRelay m_commandEvents;
    ByteUploads m_uploads;
    RecoveryFile m_recovery;
    CommandDispatcher m_dispatcher;
    ByteHandoff m_handoff;
    HandoffServer m_handoffServer;
    HostBridge m_bridge;
};
