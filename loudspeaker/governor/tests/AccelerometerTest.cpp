/*
 * Tests the accelerometer code from detection to the averaged tilt, against simulated sensors on a
 * simulated I2C bus. The fixture serves the bus at /dev/i2c-0 below a test root and opens it
 * through the real I2C interface. A case fits the sensors it needs, runs the initialisation and
 * then checks readings, averages or the transfers seen on the bus.
 */
#include "governor/Accelerometer.h"
#include "governor/I2cInterface.h"
#include "governor/tests/GovernorFixture.h"
#include "sim/loudspeaker/SimAccelerometer.h"
#include "sim/loudspeaker/SimI2cBus.h"

#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

typedef sim::SimI2cBus::RegisterWrite Write;

// The sensors on the bus that a case fits, under the manual clock, so that
// the waits between readings pass at once.
class AccelerometerTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        PLAT_ClockSetManual(1);
        root_.makeFolder("/dev");
        // The server must be listening before I2CI_Open, which opens the path it serves.
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus_));
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
    }
    void TearDown() override
    {
        I2CI_Close();
        // Puts the clock back so that later tests do not inherit the manual one.
        PLAT_ClockSetManual(0);
    }
    // Has to come before init(), since detection looks for the sensors on the bus only then.
    void fit(bool adxl345, bool cma3000)
    {
        if (adxl345)
            bus_.attach(sim::SimAdxl345::ADDRESS, adxl345_);
        if (cma3000)
            bus_.attach(sim::SimCma3000::ADDRESS, cma3000_);
    }
    std::string init()
    {
        return printedBy([] { TSACCELEROMETER_Init(); });
    }
    static float averageX()
    {
        float x;
        float y;
        TSACCELEROMETER_GetTilt(&x, &y);
        return x;
    }
    static float averageY()
    {
        float x;
        float y;
        TSACCELEROMETER_GetTilt(&x, &y);
        return y;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // server goes before the bus it was built on, and the bus before its sensors.
    sim::SimAdxl345 adxl345_;
    sim::SimCma3000 cma3000_;
    sim::SimI2cBus bus_{{}};
    std::unique_ptr<sim::SimDeviceServer> server_;
};

TEST_F(AccelerometerTest, DetectionProgramsTheSensorFoundAndTellsWhenThereIsNone)
{
    struct Case {
        bool adxl345;
        bool cma3000;
        int32_t type;
        const char* line;
        std::vector<Write> writes;
    };
    // With both sensors fitted the ADXL345 wins, and the CMA3000 is not written to. Each write is
    // listed as address, register and value, and their order is checked too.
    const Case cases[] = {
        {true, true, TSACCELEROMETER_ADXL345, "TSACCELEROMETER_Init: ADXL345 found in the system.\n",
         {{0x53, 0x2E, 0x00}, {0x53, 0x2D, 0x08}, {0x53, 0x2C, 0x0A}, {0x53, 0x31, 0x00}}},
        {false, true, TSACCELEROMETER_CMA3000, "TSACCELEROMETER_Init: CMA3000 found in the system.\n",
         {{0x1C, 0x02, 0x85}}},
        {false, false, TSACCELEROMETER_NONE, "TSACCELEROMETER_Init: No Accelerometer found in system.\n", {}},
    };
    for (const Case& c : cases) {
        sim::SimI2cBus bus{{}};
        sim::SimAdxl345 adxl345;
        sim::SimCma3000 cma3000;
        if (c.adxl345)
            bus.attach(sim::SimAdxl345::ADDRESS, adxl345);
        if (c.cma3000)
            bus.attach(sim::SimCma3000::ADDRESS, cma3000);
        // The old server is released first because the new one takes over the same path.
        server_.reset();
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus));
        ASSERT_EQ(I2CI_Open(), 0);
        std::string printed = init();
        EXPECT_EQ(TSACCELEROMETER_Type(), c.type) << c.line;
        EXPECT_TRUE(contains(printed, c.line)) << printed;
        EXPECT_EQ(bus.writes(), c.writes) << c.line;
        EXPECT_EQ(TSACCELEROMETER_TestPresent(), c.type == TSACCELEROMETER_NONE ? 0 : 1) << c.line;
        EXPECT_EQ(getAccelerometerType(), c.type) << c.line;
        // The bus and the sensors are local to this turn, so the server has to go before they do.
        server_.reset();
    }
}

TEST_F(AccelerometerTest, TheXAverageIsSeededFromFiveReadingsAndTheYAverageIsNot)
{
    fit(true, false);
    // Half a g along X and along Y, the rest on Z.
    adxl345_.setGravity(500.0, 500.0, 707.0);
    init();
    // A reading counts once two raw values in a row agree, so with a steady sensor five readings
    // take 5 x 2 = 10 raw ones.
    EXPECT_EQ(adxl345_.readings(sim::SimAccelerometer::X), 10u);
    TiltSample sample;
    ASSERT_EQ(TSACCELEROMETER_Read(&sample), 0);
    EXPECT_FLOAT_EQ(averageX(), sample.tiltX);
    // The vector is about 1000 mg long, and 500 of 1000 along an axis is the sine of 30 degrees.
    EXPECT_NEAR(sample.tiltX, 30.0f, 0.2f);
    EXPECT_EQ(averageY(), 0.0f);
}

TEST_F(AccelerometerTest, RawReadingsBecomeMilliGAndTiltAngles)
{
    // The ADXL345 value is a signed 16-bit number at 4 mg a step: 0xFF00 is -256 and gives -1024,
    // 0x00FA is 250 and gives 1000.
    EXPECT_EQ(ADXL345_ToMilliG(0xFF00), -1024);
    EXPECT_EQ(ADXL345_ToMilliG(0x00FA), 1000);
    // 0x81 is -127 in two's complement and so mirrors 0x7F. 0x05 has bits 0 and 2 set, which weigh
    // 18 and 71 mg.
    EXPECT_EQ(CMA3000_ToMilliG(0x81), -2267);
    EXPECT_EQ(CMA3000_ToMilliG(0x7F), 2267);
    EXPECT_EQ(CMA3000_ToMilliG(0x05), 18 + 71);

    struct Case {
        int32_t x, y, z;
        float tiltX, tiltY;
    };
    // Gravity wholly along one axis gives 90 degrees there with the sign of the reading, and 0 on
    // the other axis.
    const Case tilts[] = {{0, 0, 1000, 0.0f, 0.0f}, {1000, 0, 0, 90.0f, 0.0f}, {0, -1000, 0, 0.0f, -90.0f}};
    for (const Case& c : tilts) {
        TiltSample sample{c.x, c.y, c.z, 0.0f, 0.0f};
        TSACCELEROMETER_ComputeTilt(&sample);
        EXPECT_NEAR(sample.tiltX, c.tiltX, 1e-4) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(sample.tiltY, c.tiltY, 1e-4) << c.x << "," << c.y << "," << c.z;
    }

    // Through the byte sensor: 0x81 on X, whatever the other axes say.
    fit(false, true);
    init();
    // Queued twice, since a single value would have no second one to agree with.
    cma3000_.queueReadings(sim::SimAccelerometer::X, {0x81, 0x81});
    TiltSample sample;
    ASSERT_EQ(TSACCELEROMETER_Read(&sample), 0);
    EXPECT_EQ(sample.x, -2267);
}

TEST_F(AccelerometerTest, AnAxisCountsOnlyWhenTwoReadingsInARowAgree)
{
    fit(true, false);
    init();
    struct Case {
        std::vector<uint32_t> readings;
        int result;
        int32_t milliG;
    };
    // In the first case 5 and 6 differ, then 6 repeats and gives 6 x 4 = 24 mg. The last case has
    // its equal pair at the sixth and seventh values, yet fails: an axis gets six raw readings at
    // most.
    const Case cases[] = {
        {{5, 6, 6}, 0, 24},
        {{7, 7}, 0, 28},
        {{1, 2, 3, 4, 5, 6}, -1, 0},
        {{1, 2, 3, 4, 5, 6, 6}, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> raw = c.readings;
        adxl345_.queueReadings(sim::SimAccelerometer::Y, raw);
        int32_t milliG = 0;
        EXPECT_EQ(TSACCELEROMETER_ReadAxis(&milliG, ADXL345_REG_DATAY), c.result) << raw.size();
        if (c.result == 0) {
            EXPECT_EQ(milliG, c.milliG) << raw.size();
        }
    }
}

TEST_F(AccelerometerTest, TheAveragesMoveByOnePercentPerSampleAndKeepTheirValuesOnFailedOnes)
{
    fit(true, false);
    adxl345_.setGravity(0.0, 500.0, 866.0);
    init();
    TiltSample sample;
    ASSERT_EQ(TSACCELEROMETER_Read(&sample), 0);
    const float tilt = sample.tiltY;
    ASSERT_NEAR(tilt, 30.0f, 0.2f);
    for (int n = 1; n <= 50; ++n) {
        tsaccelerometer_AverageSample();
        if (n == 1 || n == 10 || n == 50) {
            // The Y average starts at 0 and closes one hundredth of the gap with each sample. For
            // a tilt of 30 degrees that is 0.3 after one sample, about 2.87 after ten and about
            // 11.85 after fifty.
            EXPECT_NEAR(averageY(), tilt * (1.0 - std::pow(0.99, n)), 1e-3) << n;
        }
    }
    const float x = averageX();
    const float y = averageY();
    // A shaken sensor: no two readings of an axis agree.
    adxl345_.setJitter(3);
    for (int n = 0; n < 5; ++n)
        tsaccelerometer_AverageSample();
    // Compared exactly, as a failed sample must not touch the averages at all.
    EXPECT_EQ(averageX(), x);
    EXPECT_EQ(averageY(), y);
    float meanX;
    float meanY;
    TSACCELEROMETER_ReadAverage(&meanX, &meanY, 4);
    // When all four samples fail, the mean is reported as 0 and not as the last good value.
    EXPECT_EQ(meanX, 0.0f);
    EXPECT_EQ(meanY, 0.0f);
    adxl345_.setJitter(0);
    TSACCELEROMETER_ReadAverage(&meanX, &meanY, 4);
    // This mean is taken over fresh samples, so it reaches the full tilt at once, unlike the slow
    // running average.
    EXPECT_FLOAT_EQ(meanY, tilt);
}

TEST_F(AccelerometerTest, TheSamplingPeriodHasAFloor)
{
    // A period of 1000 is raised to the floor of 2500, while 100000 is kept as given.
    TSACCELEROMETER_SetPeriod(1000);
    EXPECT_EQ(TSACCELEROMETER_GetPeriod(), 2500u);
    TSACCELEROMETER_SetPeriod(100000);
    EXPECT_EQ(TSACCELEROMETER_GetPeriod(), 100000u);
}

TEST_F(AccelerometerTest, WithoutASensorEveryReadFailsAndTheAveragesStayAtZero)
{
    // No sensor was fitted, so detection finds an empty bus.
    init();
    TiltSample sample;
    EXPECT_EQ(TSACCELEROMETER_Read(&sample), -1);
    tsaccelerometer_AverageSample();
    EXPECT_EQ(averageX(), 0.0f);
    EXPECT_EQ(averageY(), 0.0f);
}

// Without a sensor the sampling thread sleeps until it is stopped, and the
// stop ends its sleep at once (an hour's pause would otherwise hold the join).
TEST_F(AccelerometerTest, WithoutASensorTheThreadAsksNothingAndStopsWhenTold)
{
    // The thread and usleep need real time to pass, so the manual clock of the fixture is switched
    // off.
    PLAT_ClockSetManual(0);
    init();
    // Counted after the initialisation, whose own search for sensors also makes transfers.
    const size_t before = bus_.transfers().size();
    ASSERT_EQ(TSACCELEROMETER_StartThread(), 1);
    // Three default periods give a sampling thread time enough to show up on the bus.
    usleep(3 * TSACCELEROMETER_PERIOD_DEFAULT_US);
    TSACCELEROMETER_StopThread();
    EXPECT_EQ(bus_.transfers().size(), before);
    EXPECT_EQ(averageX(), 0.0f);
}

} // namespace
