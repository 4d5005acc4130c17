#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainTemperature.h"
#include "governor/tests/GovernorFixture.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"
#include "platform/PlatClock.h"

namespace {

// The loop under a manual clock, with the DSP's reset lines as files.
class MainLoopTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder("/sys/class/gpio/gpio39");
        root_.makeFolder("/sys/class/gpio/gpio44");
        PLAT_ClockSetManual(1);
        MAIN_LoopInit();
    }
    void TearDown() override { PLAT_ClockSetManual(0); }

    void passAfter(long long microseconds)
    {
        PLAT_ClockAdvanceUs(microseconds);
        MAIN_LoopPass();
    }
    void runUntilTick(uint32_t tick)
    {
        while (MAIN_TickGet() < tick)
            passAfter(1000);
    }
};

TEST_F(MainLoopTest, TickCountsWholeMillisecondsAndKeepsTheRest)
{
    passAfter(0);
    EXPECT_EQ(MAIN_TickGet(), 0u);
    EXPECT_EQ(MAIN_DspSilence(), uint32_t(MAIN_SILENCE_NEVER));
    passAfter(700);
    EXPECT_EQ(MAIN_TickGet(), 0u);
    passAfter(700);
    EXPECT_EQ(MAIN_TickGet(), 1u);
    passAfter(7600);
    EXPECT_EQ(MAIN_TickGet(), 8u);
    EXPECT_EQ(MANDOLIN_Tick(), 8u);
}

TEST_F(MainLoopTest, ClockSetBackDoesNotHoldTheTick)
{
    passAfter(5000);
    EXPECT_EQ(MAIN_TickGet(), 5u);
    passAfter(-3600000000LL);
    EXPECT_EQ(MAIN_TickGet(), 5u);
    passAfter(2000);
    EXPECT_EQ(MAIN_TickGet(), 7u);
}

TEST_F(MainLoopTest, TickWrapsAfterOneDay)
{
    passAfter(86399999000LL);
    EXPECT_EQ(MAIN_TickGet(), 86399999u);
    passAfter(3000);
    EXPECT_EQ(MAIN_TickGet(), 2u);
}

TEST_F(MainLoopTest, ClockSetForwardByWeeksOrYearsIsOneLongPassThenNormalTicks)
{
    const long long msPerDay = 86400000LL;
    for (long long jumpMs : {1LL << 31, 365 * msPerDay}) {
        MAIN_LoopInit();
        passAfter(5000);
        passAfter(jumpMs * 1000);
        const uint32_t afterJump = uint32_t((5 + jumpMs) % msPerDay);
        EXPECT_EQ(MAIN_TickGet(), afterJump) << jumpMs;
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        for (int pass = 0; pass < 3; ++pass)
            passAfter(1000);
        EXPECT_EQ(MAIN_TickGet(), (afterJump + 3) % msPerDay) << jumpMs;
        EXPECT_EQ(MAIN_DspSilence(), 3u) << jumpMs;
    }
}

TEST_F(MainLoopTest, SilentDspGetsItsResetPulseOnceAfterFiveSeconds)
{
    runUntilTick(5000);
    EXPECT_FALSE(MAIN_StartupPulseDone());
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio44/value"));
    passAfter(1000);
    EXPECT_TRUE(MAIN_StartupPulseDone());
    EXPECT_EQ(root_.read("/sys/class/gpio/gpio39/direction"), "out\n");
    EXPECT_EQ(root_.read("/sys/class/gpio/gpio39/value"), "1\n");
    EXPECT_EQ(root_.read("/sys/class/gpio/gpio44/value"), "0\n");
    std::filesystem::remove(root_.at("/sys/class/gpio/gpio44/value"));
    runUntilTick(9000);
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio44/value"));
}

TEST_F(MainLoopTest, DspThatSpokeGetsNoResetPulse)
{
    runUntilTick(1000);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    runUntilTick(10500);
    EXPECT_FALSE(MAIN_StartupPulseDone());
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio44/value"));
    EXPECT_EQ(MAIN_DspSilence(), 9500u);
}

TEST_F(MainLoopTest, ProcessorTemperatureComesFromTheDieSensorEveryThreeSeconds)
{
    runUntilTick(3500);
    EXPECT_EQ(MAIN_ProcessorTemperature(), MAIN_TEMPERATURE_UNKNOWN);
    const std::string sensors = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/";
    root_.write(sensors + "in_temp8_raw", "1000\n");
    root_.write(sensors + "in_temp9_raw", "2300\n");
    runUntilTick(7100);
    EXPECT_EQ(MAIN_ProcessorTemperature(), 56);
}

} // namespace

namespace {

using BoardTemperatureTest = GovernorFixture;

TEST_F(BoardTemperatureTest, ThreadReadsTheBoardSensorEverySecond)
{
    MAIN_TemperaturesInit();
    root_.write("/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/in_voltage0_raw", "2434\n");
    std::string printed = printedBy([] {
        ASSERT_EQ(MAIN_StartTemperatureThread(), 1);
        for (int i = 0; i < 300 && MAIN_BoardTemperature() == MAIN_TEMPERATURE_UNKNOWN; ++i)
            usleep(10000);
    });
    MAIN_StopTemperatureThread();
    EXPECT_EQ(MAIN_BoardTemperature(), 60);
    EXPECT_TRUE(contains(printed, "GovernorTempRead thread start\n"));
}

} // namespace
