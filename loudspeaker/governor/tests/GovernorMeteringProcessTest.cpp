#include "governor/tests/ModuleRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

typedef std::vector<uint32_t> Words;

const uint32_t listMode = 1u << 28;
const uint32_t reportWords = 95;
const int rateMs = 100;
const uint32_t timeGet = 2;
const uint32_t timeSet = 1;

// The PC subscribes to the meters through the Dante module and counts the
// reports the governor sends it.
class GovernorMeteringProcessTest : public ModuleRequestsTest {
protected:
    // The metering reports among what the module received after the offset.
    size_t reportsSince(size_t offset)
    {
        std::vector<uint8_t> received = loudspeaker_.module().received();
        size_t reports = 0;
        for (const ModuleMessage& message : messagesIn(std::vector<uint8_t>(received.begin() + long(offset), received.end())))
            reports += message.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && message.flags == MANDOLIN_FLAG_NO_REPLY
                       && message.words.size() == reportWords;
        return reports;
    }
    size_t reportsOver(int ms)
    {
        size_t offset = loudspeaker_.module().received().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return reportsSince(offset);
    }
    // The device's time of day, in seconds since 1970 (UTC).
    time_t deviceTime()
    {
        Words words = custom({MANDOLIN_CUSTOM_TIME, timeGet});
        if (words.size() != 4)
            return 0;
        struct tm utc = {};
        utc.tm_year = int(words[2] >> 16) - 1900;
        utc.tm_mon = int((words[2] >> 8) & 0xFF) - 1;
        utc.tm_mday = int(words[2] & 0xFF);
        utc.tm_hour = int(words[3] >> 16);
        utc.tm_min = int((words[3] >> 8) & 0xFF);
        utc.tm_sec = int(words[3] & 0xFF);
        return timegm(&utc);
    }
    bool setDeviceTime(time_t seconds)
    {
        struct tm utc;
        gmtime_r(&seconds, &utc);
        uint32_t date = (uint32_t(utc.tm_year + 1900) << 16) + (uint32_t(utc.tm_mon + 1) << 8) + uint32_t(utc.tm_mday);
        uint32_t time = (uint32_t(utc.tm_hour) << 16) + (uint32_t(utc.tm_min) << 8) + uint32_t(utc.tm_sec);
        return custom({MANDOLIN_CUSTOM_TIME, timeSet, date, time}) == Words{MANDOLIN_CUSTOM_TIME, timeSet, 1};
    }
};

// A report goes out every period and a half (a period after each report
// that left, half of one more); a clock set forward by an hour or a day
// changes nothing of that.
TEST_F(GovernorMeteringProcessTest, AClockSetForwardKeepsTheReportsAtTheirRate)
{
    startGovernor();
    ask(MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, {1, listMode, uint32_t(rateMs) << 16 | 1});
    size_t steady = reportsOver(2000);
    EXPECT_GE(steady, 6u);
    EXPECT_LE(steady, 20u);

    for (time_t jump : {time_t(3600), time_t(86400)}) {
        time_t before = deviceTime();
        ASSERT_TRUE(setDeviceTime(before + jump));
        EXPECT_GE(deviceTime() - before, jump) << "the governor's clock moved";
        EXPECT_LE(reportsOver(2000), steady + 5) << "after a jump of " << jump << " s";
    }
}

} // namespace
