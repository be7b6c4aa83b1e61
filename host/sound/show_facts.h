#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// What the show check learns from the host: the sound path as it is now, and the memory the
// machine has available.
struct SoundPathFacts
{
    bool soundServer = false;
    // The kept output device's name; empty for the system default.
    QString keptDevice;
    bool keptDevicePresent = true;
    QString playingDevice;
    bool realtime = false;
    QString realtimeHowTo;
    int bufferFrames = 0;
};

// MemAvailable from the text of /proc/meminfo, in bytes; nothing when the text has none.
std::optional<qint64> memAvailableBytes(const QByteArray &meminfo);

// The answer of get_show_facts: the sound path's facts, and the memory available (null when unknown).
QJsonObject showFactsJson(const SoundPathFacts &facts, std::optional<qint64> memAvailable);

// The facts with the memory this machine has available now.
QJsonObject currentShowFacts(const SoundPathFacts &facts);
