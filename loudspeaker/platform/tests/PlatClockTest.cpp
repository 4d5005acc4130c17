#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

long long microseconds(const timeval& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

TEST(PlatClock, ManualClockMovesOnlyWhenAdvanced)
{
    PLAT_ClockSetManual(1);
    timeval first, second;
    PLAT_ClockNow(&first);
    PLAT_ClockSleepUs(20000);
    PLAT_ClockNow(&second);
    EXPECT_EQ(microseconds(first), microseconds(second));
    PLAT_ClockAdvanceUs(1500);
    PLAT_ClockNow(&second);
    EXPECT_EQ(microseconds(second) - microseconds(first), 1500);
    PLAT_ClockSetManual(0);
}

TEST(PlatClock, PausesSkippedUnderTheManualClockAreCountedForTheirThread)
{
    PLAT_ClockSetManual(1);
    unsigned long long before = PLAT_ClockPausedUs();
    PLAT_ClockSleepUs(1000);
    PLAT_ClockNanosleepUs(20000);
    EXPECT_EQ(PLAT_ClockPausedUs() - before, 21000u);
    PLAT_ClockSetManual(0);
}

// A pause of a second or more is given to nanosleep as seconds and
// nanoseconds; as nanoseconds alone it would be refused and not taken.
TEST(PlatClock, NanosleepTakesPausesOfMoreThanASecond)
{
    timeval start, end;
    PLAT_ClockNow(&start);
    PLAT_ClockNanosleepUs(1000500);
    PLAT_ClockNow(&end);
    EXPECT_GE(microseconds(end) - microseconds(start), 1000500);
}

} // namespace

namespace {

long long platPauseNowMs()
{
    timeval now;
    PLAT_ClockNow(&now);
    return microseconds(now) / 1000;
}

// A thread's long pause ends as soon as another thread ends it, and every
// later pause of it returns at once; with and without its event.
TEST(PlatPause, AnEndedPauseReturnsAtOnceAndStaysEnded)
{
    for (bool withEvent : {true, false}) {
        PlatPause pause;
        PLAT_PauseOpen(&pause);
        if (!withEvent)
            PLAT_PauseClose(&pause);
        const long long start = platPauseNowMs();
        std::thread ender([&pause] {
            PLAT_ClockSleepUs(50000);
            PLAT_PauseEnd(&pause);
        });
        PLAT_PauseFor(&pause, 20000000);
        ender.join();
        PLAT_PauseFor(&pause, 20000000);
        EXPECT_LT(platPauseNowMs() - start, 10000) << withEvent;
        PLAT_PauseClose(&pause);
    }
}

TEST(PlatPause, UnderTheManualClockAPauseIsCountedAndSkipped)
{
    PlatPause pause;
    PLAT_PauseOpen(&pause);
    PLAT_ClockSetManual(1);
    const unsigned long long before = PLAT_ClockPausedUs();
    PLAT_PauseFor(&pause, 5000000);
    EXPECT_EQ(PLAT_ClockPausedUs() - before, 5000000u);
    PLAT_ClockSetManual(0);
    PLAT_PauseClose(&pause);
}

} // namespace
