/*
 * Lets several upgrades wait for one another: each enters a shared count, and those that leave and
 * wait are released together when the count reaches 0. KestorUpgradePresence ties one entry to an
 * object's lifetime.
 */
#include "devices/kestor/KestorUpgradeBarrier.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <QtGlobal>

namespace zok {

namespace {

struct Barrier
{
    QMutex mutex;
    QWaitCondition condition;
    int count = 0;
    // Moves on each time the last one inside leaves, releasing that round.
    quint64 round = 0;
};

Barrier& barrier()
{
    static Barrier shared;
    return shared;
}

// Under the barrier's mutex.
void leaveLocked(Barrier& shared)
{
    --shared.count;
    if (shared.count <= 0)
        ++shared.round;
    shared.condition.wakeAll();
}

} // namespace

namespace kestorUpgradeBarrier {

void enter()
{
    Barrier& shared = barrier();
    QMutexLocker lock(&shared.mutex);
    ++shared.count;
}

void leaveAndWait()
{
    Barrier& shared = barrier();
    QMutexLocker lock(&shared.mutex);
    // Read before leaving, since leaving may advance it. If the last one leaves and a newcomer
    // enters before this thread wakes, the count is 1 again, but the changed round still ends the
    // wait.
    const quint64 round = shared.round;
    leaveLocked(shared);
    while (shared.count > 0 && shared.round == round)
        shared.condition.wait(&shared.mutex);
}

void leave()
{
    Barrier& shared = barrier();
    QMutexLocker lock(&shared.mutex);
    leaveLocked(shared);
}

int count()
{
    Barrier& shared = barrier();
    QMutexLocker lock(&shared.mutex);
    return shared.count;
}

} // namespace kestorUpgradeBarrier

KestorUpgradePresence::KestorUpgradePresence()
{
    enter();
}

KestorUpgradePresence::~KestorUpgradePresence()
{
    // The flag keeps an entry from being given back twice after leaveAndWait.
    if (inside)
        kestorUpgradeBarrier::leave();
}

void KestorUpgradePresence::leaveAndWait()
{
    if (!inside)
        return;
    inside = false;
    kestorUpgradeBarrier::leaveAndWait();
}

void KestorUpgradePresence::enter()
{
    if (inside)
        return;
    kestorUpgradeBarrier::enter();
    inside = true;
}

} // namespace zok
