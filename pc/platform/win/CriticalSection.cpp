#include "win/CriticalSection.h"

#include <thread>

namespace win {

bool initializeCriticalSection(CriticalSection& section, unsigned spinCount)
{
    section.spinCount = spinCount;
    return true;
}

void enterCriticalSection(CriticalSection& section)
{
    for (unsigned i = 0; i < section.spinCount; ++i) {
        if (section.mutex.try_lock())
            return;
        std::this_thread::yield();
    }
    section.mutex.lock();
}

bool tryEnterCriticalSection(CriticalSection& section)
{
    return section.mutex.try_lock();
}

void leaveCriticalSection(CriticalSection& section)
{
    section.mutex.unlock();
}

void deleteCriticalSection(CriticalSection& section)
{
    section.spinCount = 0;
}

} // namespace win
