#pragma once

#include "governor/Main.h"
#include "platform/PlatClock.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

// A fresh root for governor code run in the test process. A command's
// worker outlives a kill until its shell has been waited for: the root stays
// until every worker has ended, so none reaches into the next test's root.
class GovernorFixture : public testing::Test {
protected:
    ~GovernorFixture() override
    {
        for (int i = 0; i < 1000 && MAIN_SystemCallWorkers() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    TempRoot root_;
};

// Runs a callable and returns what it printed.
template <typename Action>
std::string printedBy(Action action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Moves the manual clock to a UTC date and time, plus some microseconds.
inline void setManualClockUtc(int year, int month, int day, int hour, int minute, int second, long long extraUs = 0)
{
    struct tm utc = {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    struct timeval now;
    PLAT_ClockNow(&now);
    PLAT_ClockAdvanceUs((timegm(&utc) - now.tv_sec) * 1000000LL - now.tv_usec + extraUs);
}
