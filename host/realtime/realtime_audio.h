#pragma once
// Real-time priority for the web engine's audio threads, by the first way the system allows.

#include "realtime_plan.h"

#include <QThread>

class RealtimeAudio
{
public:
    // Needs the application object and must come before the web engine starts: it may limit the
    // real-time CPU time the engine's processes inherit. Writes the plan's log line.
    explicit RealtimeAudio(long priorityLimit);
    ~RealtimeAudio();

    bool granted() const { return m_plan.way != RealtimeWay::None; }

    // Where the host promotes the threads itself, it looks for new ones every second: a device
    // change or a resume makes a new output stream with threads of its own.
    void watchAudioThreads();

private:
    RealtimePlan m_plan;
    int m_realtimeKitPriority = audioThreadPriority;
    QThread m_watch;
};
