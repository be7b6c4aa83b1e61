/*
 * Chooses the way to real-time priority from facts gathered beforehand, making no system call
 * itself. The first way that fits wins, and each answer carries its log line.
 */
#include "realtime_plan.h"

// Worded to follow "To grant it, " in the log line, hence no capital and no full stop.
QString howToGrantRealtime()
{
    return QStringLiteral(
        "add the user to the group \"audio\" with a real-time priority limit (Debian's jackd2 package "
        "offers it: \"sudo dpkg-reconfigure jackd2\", then \"sudo adduser $USER audio\" and log in again), "
        "or install and start rtkit");
}

RealtimePlan planRealtime(const RealtimeFacts &facts)
{
    if (facts.priorityLimit >= audioThreadPriority)
        return {RealtimeWay::EngineItself,
                QStringLiteral("Real-time audio: the web engine promotes its audio threads itself (RLIMIT_RTPRIO %1)")
                    .arg(facts.priorityLimit)};
    if (facts.mayScheduleAnyThread)
        return {RealtimeWay::Direct,
                QStringLiteral("Real-time audio: the audio threads are promoted directly (the process may set real-time scheduling)")};
    // An answer of 0 grants nothing, as Linux real-time priorities start at 1.
    if (facts.realtimeKitMaxPriority && *facts.realtimeKitMaxPriority >= 1)
        return {RealtimeWay::RealtimeKit,
                QStringLiteral("Real-time audio: RealtimeKit promotes the audio threads (its highest priority %1)")
                    .arg(*facts.realtimeKitMaxPriority)};
    // gatherFacts() leaves RealtimeKit unasked only in the cases already returned above, so from
    // its facts nullopt here means that the query failed, with the reason in realtimeKitError.
    const QString realtimeKit = facts.realtimeKitMaxPriority
        ? QStringLiteral("RealtimeKit allows no real-time priority")
        : QStringLiteral("RealtimeKit did not answer: %1").arg(facts.realtimeKitError);
    return {RealtimeWay::None,
            QStringLiteral("Real-time audio: not granted (RLIMIT_RTPRIO %1, no CAP_SYS_NICE, %2). To grant it, %3.")
                .arg(facts.priorityLimit)
                .arg(realtimeKit, howToGrantRealtime())};
}
