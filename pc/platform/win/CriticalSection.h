#pragma once

#include <mutex>

namespace win {

// A recursive lock that spins a number of times on contention before it waits,
// as a Windows critical section with a spin count does.
struct CriticalSection {
    std::recursive_mutex mutex;
    unsigned spinCount = 0;
};

// Returns false when the section cannot be set up; it must not be entered then.
bool initializeCriticalSection(CriticalSection& section, unsigned spinCount);
void enterCriticalSection(CriticalSection& section);
bool tryEnterCriticalSection(CriticalSection& section);
void leaveCriticalSection(CriticalSection& section);
void deleteCriticalSection(CriticalSection& section);

} // namespace win
