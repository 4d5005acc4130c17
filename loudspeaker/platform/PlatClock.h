#pragma once

#include <poll.h>
#include <semaphore.h>
#include <sys/time.h>

// The daemons read the time of day and sleep through this seam. Tests switch
// it to a manual clock that stands still until they advance it, so that they
// decide how many milliseconds each pass of a main loop sees.

void PLAT_ClockNow(struct timeval* now);
void PLAT_ClockSleepUs(unsigned microseconds);
// The same pause through nanosleep: above 999999 µs as whole seconds and the
// rest in nanoseconds, below as nanoseconds alone.
void PLAT_ClockNanosleepUs(unsigned microseconds);
// Waits up to the time for one of the descriptors, as poll(2) does; under the
// manual clock it only looks, as sleeping returns at once there.
int PLAT_ClockPoll(struct pollfd* descriptors, unsigned count, unsigned microseconds);

// A pause that another thread can end early, for the long pauses between the
// passes of a thread that must stop at once when told to. Once ended, every
// pause returns at once until the pause is opened again. Under the manual clock
// it returns at once, as sleeping does.
struct PlatPause {
    int event;
    int ended;
};
// Without an event (none could be had) the pause sleeps in slices and ends
// early only at the end of one.
void PLAT_PauseOpen(PlatPause* pause);
void PLAT_PauseClose(PlatPause* pause);
void PLAT_PauseFor(PlatPause* pause, unsigned microseconds);
// Safe from any thread.
void PLAT_PauseEnd(PlatPause* pause);

// A semaphore for a thread with nothing to do to sleep on until another thread
// posts it (sem_post); made with the object, so that a post may come before
// the thread starts.
struct PlatSemaphore {
    PlatSemaphore();
    ~PlatSemaphore();
    PlatSemaphore(const PlatSemaphore&) = delete;
    PlatSemaphore& operator=(const PlatSemaphore&) = delete;
    sem_t semaphore;
};
// Sleeps until the semaphore is posted, then takes the posts made meanwhile
// too, so that a thread posted several times wakes once.
void PLAT_SemaphoreAwait(sem_t* semaphore);

// Manual mode starts at the current time of day; sleeping then returns at once.
void PLAT_ClockSetManual(int manual);
// The microseconds the calling thread has asked to sleep under the manual
// clock, where sleeping returns at once: what a test sees of the pauses.
unsigned long long PLAT_ClockPausedUs(void);
void PLAT_ClockAdvanceUs(long long microseconds);

// Sets the time of day that the daemon reads from now on, as setting the
// device's clock does; the host's own clock is left as it is. A daemon's
// clock change (PlatShell.h) comes here, so that the daemon sees its clock
// jump as the loudspeaker would.
void PLAT_ClockSet(const struct timeval* now);
// Back to the host's time of day: a new root folder is a device whose clock
// was never set.
void PLAT_ClockUnset(void);
