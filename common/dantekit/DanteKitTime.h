#pragma once

#include <cstdint>
#include <sys/time.h>

// The kit's timers are wall-clock times, as its callers compare them with
// their own readings of the system clock.

inline timeval dante_kit_now()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return now;
}

inline timeval dante_kit_later(timeval from, uint32_t milliseconds)
{
    from.tv_sec += milliseconds / 1000;
    from.tv_usec += (milliseconds % 1000) * 1000;
    if (from.tv_usec >= 1000000) {
        from.tv_sec += 1;
        from.tv_usec -= 1000000;
    }
    return from;
}

inline bool dante_kit_before(const timeval& a, const timeval& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}
