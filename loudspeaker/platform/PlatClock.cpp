#include "platform/PlatClock.h"

#include <atomic>
#include <ctime>
#include <sched.h>
#include <unistd.h>

namespace {

std::atomic<bool> plat_manual{false};
std::atomic<long long> plat_manualUs{0};
// How far the device's clock was set from the host's.
std::atomic<long long> plat_setOffsetUs{0};
thread_local unsigned long long plat_pausedUs = 0;

// A sleep under the manual clock only gives the other threads their turn.
bool plat_SkipPause(unsigned microseconds)
{
    if (!plat_manual)
        return false;
    plat_pausedUs += microseconds;
    sched_yield();
    return true;
}

long long plat_Us(const struct timeval& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec;
}

long long plat_RealUs()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return plat_Us(now);
}

} // namespace

void PLAT_ClockNow(struct timeval* now)
{
    long long us = plat_manual ? plat_manualUs.load() : plat_RealUs() + plat_setOffsetUs;
    now->tv_sec = static_cast<time_t>(us / 1000000);
    now->tv_usec = static_cast<suseconds_t>(us % 1000000);
}

void PLAT_ClockSleepUs(unsigned microseconds)
{
    if (!plat_SkipPause(microseconds))
        usleep(microseconds);
}

void PLAT_ClockNanosleepUs(unsigned microseconds)
{
    if (plat_SkipPause(microseconds))
        return;
    const unsigned perSecond = 1000000;
    struct timespec pause = {0, long(microseconds) * 1000};
    if (microseconds > perSecond - 1)
        pause = {time_t(microseconds / perSecond), long(microseconds % perSecond) * 1000};
    nanosleep(&pause, nullptr);
}

unsigned long long PLAT_ClockPausedUs(void)
{
    return plat_pausedUs;
}

int PLAT_ClockPoll(struct pollfd* descriptors, unsigned count, unsigned microseconds)
{
    if (plat_manual) {
        sched_yield();
        return poll(descriptors, count, 0);
    }
    const struct timespec wait = {time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    return ppoll(descriptors, count, &wait, nullptr);
}

void PLAT_ClockSetManual(int manual)
{
    if (manual)
        plat_manualUs = plat_RealUs() + plat_setOffsetUs;
    plat_manual = manual != 0;
}

void PLAT_ClockAdvanceUs(long long microseconds)
{
    plat_manualUs += microseconds;
}

void PLAT_ClockSet(const struct timeval* now)
{
    if (plat_manual)
        plat_manualUs = plat_Us(*now);
    else
        plat_setOffsetUs = plat_Us(*now) - plat_RealUs();
}

void PLAT_ClockUnset(void)
{
    plat_setOffsetUs = 0;
}
