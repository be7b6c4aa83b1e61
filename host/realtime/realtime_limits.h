#pragma once
// The process's own real-time allowances: its resource limits and its capability to schedule.

// Raises RLIMIT_RTPRIO's soft limit to its hard one and answers the hard one (a large number for
// no limit). Before the web engine starts, so its processes inherit the limit.
long raiseRealtimePriorityLimit();

// Whether the process may give any of its threads, or another process's, real-time scheduling.
bool mayScheduleAnyThread();

// RealtimeKit promotes only threads of processes that limit their real-time CPU time to at most
// its maximum, so a runaway real-time thread cannot freeze the machine.
void limitRealtimeCpuTime(long long microseconds);
