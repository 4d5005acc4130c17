/*
 * Checks that Mutex can be locked repeatedly by its owner, shuts other threads out until the last
 * unlock and protects a shared counter.
 */
#include "core/Mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The probe needs a thread of its own, because the owner's tryLock() would succeed on a recursive
// mutex. It unlocks again at once, and join() makes the result ready before it is returned.
bool otherThreadGetsLock(Mutex& mutex)
{
    bool got = false;
    std::thread([&] {
        got = mutex.tryLock();
        if (got)
            mutex.unlock();
    }).join();
    return got;
}

TEST(Mutex, IsRecursiveAndHeldUntilUnlockedAsOftenAsLocked)
{
    Mutex mutex;
    mutex.lock();
    mutex.lock();
    // A successful tryLock() counts as a third lock, so three unlocks are needed below.
    EXPECT_TRUE(mutex.tryLock());
    EXPECT_FALSE(otherThreadGetsLock(mutex));

    mutex.unlock();
    mutex.unlock();
    EXPECT_FALSE(otherThreadGetsLock(mutex));
    mutex.unlock();
    EXPECT_TRUE(otherThreadGetsLock(mutex));
}

TEST(Mutex, TryLockFailsWithoutWaitingWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        mutex.lock();
        held = true;
        while (!release)
            std::this_thread::yield();
        mutex.unlock();
    });
    // Without this wait tryLock() could run before the holder has the lock.
    while (!held)
        std::this_thread::yield();

    EXPECT_FALSE(mutex.tryLock());
    // Must come before join(), or the holder would spin forever.
    release = true;
    holder.join();
    ASSERT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(Mutex, SerialisesContendingThreads)
{
    Mutex mutex;
    // Deliberately not atomic: the mutex alone keeps increments from being lost, so 4 x 20000 must
    // add up.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex.lock();
                ++counter;
                mutex.unlock();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

} // namespace
