#include "platform/PlatClock.h"

#include <atomic>
#include <sched.h>
#include <unistd.h>

namespace {

std::atomic<bool> plat_manual{false};
std::atomic<long long> plat_manualUs{0};

long long plat_RealUs()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_usec;
}

} // namespace

void PLAT_ClockNow(struct timeval* now)
{
    if (!plat_manual) {
        gettimeofday(now, nullptr);
        return;
    }
    long long us = plat_manualUs;
    now->tv_sec = static_cast<time_t>(us / 1000000);
    now->tv_usec = static_cast<suseconds_t>(us % 1000000);
}

void PLAT_ClockSleepUs(unsigned microseconds)
{
    if (plat_manual)
        sched_yield();
    else
        usleep(microseconds);
}

void PLAT_ClockSetManual(int manual)
{
    if (manual)
        plat_manualUs = plat_RealUs();
    plat_manual = manual != 0;
}

void PLAT_ClockAdvanceUs(long long microseconds)
{
    plat_manualUs += microseconds;
}
