#include "win/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(CriticalSection, IsRecursiveAndRefusesOtherThreadsWhileHeld)
{
    win::CriticalSection section;
    ASSERT_TRUE(win::initializeCriticalSection(section, 1024));
    win::enterCriticalSection(section);
    EXPECT_TRUE(win::tryEnterCriticalSection(section));

    bool otherGotIt = true;
    std::thread([&] { otherGotIt = win::tryEnterCriticalSection(section); }).join();
    EXPECT_FALSE(otherGotIt);

    win::leaveCriticalSection(section);
    win::leaveCriticalSection(section);
    std::thread([&] {
        otherGotIt = win::tryEnterCriticalSection(section);
        if (otherGotIt)
            win::leaveCriticalSection(section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    win::deleteCriticalSection(section);
}

TEST(CriticalSection, SerialisesContendingThreads)
{
    win::CriticalSection section;
    ASSERT_TRUE(win::initializeCriticalSection(section, 1024));
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                win::enterCriticalSection(section);
                ++counter;
                win::leaveCriticalSection(section);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    win::deleteCriticalSection(section);
}

} // namespace
