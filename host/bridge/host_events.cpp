/*
 * Ties each host event to the name the page listens for and the fields of its payload, all in one
 * table. hostEvents() builds the table on its first call and gives out a view of it, which
 * nameOf() searches from the front. nameOf() relies on the event having a row here, so a new
 * enumerator needs one too.
 */
#include "host_events.h"

#include <algorithm>

std::span<const HostEventName> hostEvents()
{
    // Shared by the two events that carry a place; file-drop puts its own field in front, giving
    // paths, x, y.
    const QStringList position = {"x", "y"};
    // Static, so the span handed out stays valid after the return.
    static const HostEventName events[] = {
        {HostEvent::RequestSave, "request-save", {}},
        {HostEvent::RequestLoad, "request-load", {}},
        {HostEvent::RequestCollect, "request-collect", {}},
        {HostEvent::OpenAbout, "open-about", {}},
        {HostEvent::FileDragEnter, "file-drag-enter", {}},
        {HostEvent::FileDragOver, "file-drag-over", position},
        {HostEvent::FileDragLeave, "file-drag-leave", {}},
        {HostEvent::FileDrop, "file-drop", QStringList{"paths"} + position},
        {HostEvent::DecodeProgress, "decode-progress", {"loadId", "fraction"}},
        {HostEvent::CollectProgress, "collect-progress", {"collectId", "copiedBytes", "totalBytes"}},
        {HostEvent::SoundServerLost, "sound-server-lost", {}},
        {HostEvent::SoundServerBack, "sound-server-back", {}},
        {HostEvent::SoundServerFound, "sound-server-found", {}},
        {HostEvent::OutputBehind, "output-behind", {}},
        {HostEvent::RemoteRequests, "remote-requests", {"requests"}},
        {HostEvent::RemoteStatus, "remote-status", {"listening", "failure", "followed"}},
        {HostEvent::RequestMatchLoudness, "request-match-loudness", {}},
        {HostEvent::LoudnessTarget, "loudness-target", {"lufs"}},
        {HostEvent::RequestShowCheck, "request-show-check", {}},
    };
    return events;
}

QString nameOf(HostEvent event)
{
    const std::span<const HostEventName> events = hostEvents();
    return std::find_if(events.begin(), events.end(), [event](const HostEventName &entry) { return entry.event == event; })->name;
}
