#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Every event the host sends the page.
enum class HostEvent {
    RequestSave,
    RequestLoad,
    RequestCollect,
    OpenAbout,
    FileDragEnter,
    FileDragOver,
    FileDragLeave,
    FileDrop,
    DecodeProgress,
    CollectProgress,
    SoundServerLost,
    SoundServerBack,
    SoundServerFound,
    OutputBehind,
    RemoteRequests,
    RemoteStatus,
    RequestMatchLoudness,
    LoudnessTarget,
    RequestShowCheck,
};

// An event as the page listens for it: its name and the fields of its payload (none for a null
// payload).
struct HostEventName
{
    HostEvent event;
    QString name;
    QStringList payloadFields;
};

// Every event with its name. The page's type map of the events (page_bridge.d.ts) names the same
// events with the same payload fields.
std::span<const HostEventName> hostEvents();

QString nameOf(HostEvent event);
