#include "governor/MainWake.h"

#include <atomic>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<int> main_wakeEvent{-1};

} // namespace

void MAIN_WakeOpen(void)
{
    if (main_wakeEvent.load() >= 0)
        return;
    main_wakeEvent.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
}

void MAIN_WakeClose(void)
{
    int descriptor = main_wakeEvent.exchange(-1);
    if (descriptor >= 0)
        close(descriptor);
}

int MAIN_WakeDescriptor(void)
{
    return main_wakeEvent.load();
}

void MAIN_WakeSignal(void)
{
    int descriptor = main_wakeEvent.load();
    if (descriptor < 0)
        return;
    uint64_t one = 1;
    // A full counter already wakes the loop, so a failed write loses nothing.
    (void)!write(descriptor, &one, sizeof one);
}

void MAIN_WakeDrain(void)
{
    int descriptor = main_wakeEvent.load();
    if (descriptor < 0)
        return;
    uint64_t count;
    (void)!read(descriptor, &count, sizeof count);
}
