#pragma once
// Which way the audio threads get real-time priority, decided from what the process is allowed,
// and the start-up log line that says so.

#include <QString>

#include <optional>

// The priority the web engine gives its own audio threads; the other ways give the same.
constexpr int audioThreadPriority = 8;

enum class RealtimeWay {
    // The soft RLIMIT_RTPRIO, raised to the hard one, lets the web engine promote its audio threads.
    EngineItself,
    // The process may set real-time scheduling of any thread (CAP_SYS_NICE): it promotes them.
    Direct,
    // RealtimeKit promotes each audio thread on the system bus.
    RealtimeKit,
    None,
};

struct RealtimeFacts
{
    // RLIMIT_RTPRIO's hard limit: the soft one is raised to it.
    long priorityLimit = 0;
    bool mayScheduleAnyThread = false;
    // RealtimeKit's highest priority, when it answered on the system bus; its error otherwise.
    std::optional<int> realtimeKitMaxPriority;
    QString realtimeKitError;
};

struct RealtimePlan
{
    RealtimeWay way = RealtimeWay::None;
    QString logLine;
};

RealtimePlan planRealtime(const RealtimeFacts &facts);

// Tells the user how to grant real-time priority; the usage and the log line share it.
QString howToGrantRealtime();
