/*
 * Builds the objects that answer the page and connects them. The members are made in the order the
 * header declares them, not the order written here, and later ones are given earlier ones, so a
 * member must stay declared after those it is built from.
 */
#include "page_link.h"

#include "app_scheme.h"
#include "commands/project_file_commands.h"
#include "decoding/freed_memory.h"

#include <cstdio>

PageLink::PageLink(const std::optional<QString> &startupProject)
    : m_uploads(projectSizeLimit.bytes)
    , m_recovery(RecoveryFile::defaultFolder())
    , m_dispatcher(m_dialogs, m_filePool.runTask(), startupProject, m_commandEvents.sender(), m_uploads, m_recovery)
    // Giving memory back walks the allocator's arenas: a task of its own, never on the UI thread.
    , m_handoff([runTask = m_filePool.runTask()] { runTask(returnFreedMemory); })
    , m_handoffServer(m_handoff, m_uploads, AppScheme::pageOrigin())
    , m_bridge(m_dispatcher, m_handoff, m_uploads, m_handoffServer.origin(), m_filePool.runTask())
{
    // A failure here or below is only told on stderr; construction goes on.
    if (!m_handoffServer.listenError().isEmpty())
        std::fprintf(stderr, "Answers: cannot listen on the loopback interface (%s); files and clips cannot reach the page\n",
                     qPrintable(m_handoffServer.listenError()));
    if (m_recovery.path().isEmpty())
        std::fprintf(stderr, "Recovery: %s; the board is not kept for a crash\n", qPrintable(m_recovery.claimError()));
    // An event sent before this connection exists reaches nobody.
    QObject::connect(&m_commandEvents, &HostEventRelay::sent, &m_bridge, &HostBridge::sendEvent);
}
