/*
 * Reads and sets the process's real-time limits and reads its scheduling capability through system
 * calls. A failed query counts as no allowance or leaves the limit unchanged.
 */
#include "realtime_limits.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

long raiseRealtimePriorityLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTPRIO, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_RTPRIO, &limit);
    }
    // RLIM_INFINITY would turn negative as a 64-bit long; LONG_MAX passes every comparison with a
    // priority.
    return limit.rlim_max == RLIM_INFINITY ? LONG_MAX : long(limit.rlim_max);
}

bool mayScheduleAnyThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The capability bits are spread over two entries: one macro picks the entry, the other the
    // bit.
    return data[CAP_TO_INDEX(CAP_SYS_NICE)].effective & CAP_TO_MASK(CAP_SYS_NICE);
}

void limitRealtimeCpuTime(long long microseconds)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(microseconds);
    // A lower hard limit already satisfies RealtimeKit, and raising it would take privilege.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        return;
    limit.rlim_cur = limit.rlim_max = wanted;
    ::setrlimit(RLIMIT_RTTIME, &limit);
}
