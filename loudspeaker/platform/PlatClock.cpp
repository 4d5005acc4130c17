/*
 * Gives out the time of day and does the sleeping, either from the host or from a manual clock
 * that stands still between advances. One atomic flag picks the source: while it is set, sleeps
 * add to a per-thread counter and yield instead of blocking, and the time is a stored count of
 * microseconds; otherwise the time is the host's plus an offset. A pause that another thread can
 * end pairs a flag with an eventfd, and has to be opened before it is waited on.
 */
#include "platform/PlatClock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<bool> plat_manual{false};
// The slices of a pause without its event.
const unsigned plat_pauseSliceUs = 50000;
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
    // nanosleep refuses a nanosecond part of a whole second or more, so longer pauses are split:
    // 2500000 µs becomes 2 s and 500000000 ns.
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

void PLAT_PauseOpen(PlatPause* pause)
{
    __atomic_store_n(&pause->ended, 0, __ATOMIC_RELEASE);
    pause->event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void PLAT_PauseClose(PlatPause* pause)
{
    // The exchange hands the descriptor to one caller only, so a second close finds -1 and closes
    // nothing.
    int event = __atomic_exchange_n(&pause->event, -1, __ATOMIC_ACQ_REL);
    if (event >= 0)
        close(event);
}

void PLAT_PauseFor(PlatPause* pause, unsigned microseconds)
{
    if (__atomic_load_n(&pause->ended, __ATOMIC_ACQUIRE) || plat_SkipPause(microseconds))
        return;
    // The end's signal is left in the event, so that it ends every later pause too.
    int event = __atomic_load_n(&pause->event, __ATOMIC_ACQUIRE);
    if (event >= 0) {
        struct pollfd wait = {event, POLLIN, 0};
        PLAT_ClockPoll(&wait, 1, microseconds);
        return;
    }
    for (unsigned slept = 0; slept < microseconds && !__atomic_load_n(&pause->ended, __ATOMIC_ACQUIRE);
         slept += plat_pauseSliceUs) {
        // The last slice is cut to what is left: 120000 µs is slept as 50000, 50000 and 20000.
        unsigned slice = microseconds - slept < plat_pauseSliceUs ? microseconds - slept : plat_pauseSliceUs;
        struct timespec rest = {0, long(slice) * 1000};
        nanosleep(&rest, nullptr);
    }
}

void PLAT_PauseEnd(PlatPause* pause)
{
    // The flag is set before the signal, so that a thread woken by the event already finds it, and
    // so does a sliced pause at its next look.
    __atomic_store_n(&pause->ended, 1, __ATOMIC_RELEASE);
    int event = __atomic_load_n(&pause->event, __ATOMIC_ACQUIRE);
    if (event >= 0)
        (void)eventfd_write(event, 1);
}

void PLAT_ClockSetManual(int manual)
{
    // Taken with the offset and before the flag is set, so that the time read does not jump when
    // the clock stands still.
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

PlatSemaphore::PlatSemaphore()
{
    sem_init(&semaphore, 0, 0);
}

PlatSemaphore::~PlatSemaphore()
{
    sem_destroy(&semaphore);
}

void PLAT_SemaphoreAwait(sem_t* semaphore)
{
    while (sem_wait(semaphore) != 0 && errno == EINTR) {
    }
    // One wake may stand for several posts, so the caller has to look for all its work afterwards.
    while (sem_trywait(semaphore) == 0) {
    }
}
