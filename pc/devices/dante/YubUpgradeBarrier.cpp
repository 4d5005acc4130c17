/*
 * Keeps one process-wide count of running upgrades behind a mutex and lets a worker wait until it
 * falls to zero.
 */
#include "devices/dante/YubUpgradeBarrier.h"

#include "service/services/DanteThreadItem.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace zok::yubupgrade {

namespace {

struct Barrier
{
    QMutex mutex;
    QWaitCondition changed;
    int running = 0;
};

Barrier& barrier()
{
    static Barrier shared;
    return shared;
}

} // namespace

void countIn()
{
    QMutexLocker lock(&barrier().mutex);
    ++barrier().running;
}

void countOut()
{
    QMutexLocker lock(&barrier().mutex);
    --barrier().running;
    barrier().changed.wakeAll();
}

int runningUpgradeCount()
{
    QMutexLocker lock(&barrier().mutex);
    return barrier().running;
}

bool waitUntilNoneRunning(DanteThreadItem* worker, int stepMs)
{
    QMutexLocker lock(&barrier().mutex);
    while (barrier().running > 0) {
        if (worker && worker->isCancelled())
            return false;
        // The wait gives up the mutex, so countOut() can get in. The timeout makes the loop look
        // for a cancel every stepMs even if no upgrade ends.
        barrier().changed.wait(&barrier().mutex, static_cast<unsigned long>(stepMs));
    }
    return true;
}

} // namespace zok::yubupgrade
