#pragma once

#include "win/CriticalSection.h"

// The recursive lock of the calculation threads. A thread that finds it taken spins
// a while before it waits, since the sections it guards are short.
class Mutex
{
public:
    Mutex();
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // A Mutex whose section could not be created never locks: lock and unlock do
    // nothing and tryLock gives false, so no caller believes it holds the lock.
    void lock();
    void unlock();
    // True when the lock was obtained without waiting.
    bool tryLock();

private:
    struct Record {
        int valid = 0;
        win::CriticalSection section;
    };

    bool usable() const;

    Record* record = nullptr;
};
