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

} // namespace
