#include "platform/PlatClock.h"

#include <gtest/gtest.h>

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
