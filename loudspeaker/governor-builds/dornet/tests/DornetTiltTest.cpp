/*
 * Drives the accelerometer driver and the tilt manager against simulated sensors, from raw
 * register readings up to the messages on the Dante module's port. Readings are queued in the
 * sensor, or a gravity vector is set and sampled until the filtered angles follow it. The tilt
 * manager subtracts a tare, read from a file or calibrated from the current angles, and sends a
 * report when the rounded tilt has changed. Time passes only as far as a test hands milliseconds
 * to the manager, so the limits are checked to the millisecond.
 */
#include "governor-builds/dornet/DornetTilt.h"
#include "governor-builds/dornet/tests/DornetBoardHarness.h"
#include "governor/Accelerometer.h"
#include "governor/TiltManager.h"

#include <cmath>

// The display build's accelerometer and tilt against the simulated sensors on
// the display line's I2C bus, and the tilt reports that reach the Dante
// module's port.

namespace {

typedef sim::SimDisplayLoudspeaker::Sensor Sensor;

const char tarePath[] = "/home/user/DornetGovernorApp/TiltTare.txt";
const double degree = 3.14159265358979323846 / 180.0;
// Large, so that the sensor's counts hardly round the angles.
const double gravityMilliG = 10000.0;

class DornetTilt : public DornetBoardHarness {
protected:
    // The cabinet hanging with its X axis down, tilted about Z by the angle.
    void tilt(double degrees)
    {
        hardware_->accelerometer().setGravity(gravityMilliG * std::cos(degrees * degree),
                                              gravityMilliG * std::sin(degrees * degree), 0.0);
        // The angles are filtered, so a single sample would not bring them to the new position.
        // After thirty the tare test below finds 10 degrees to within 0.01.
        for (int i = 0; i < 30; ++i)
            tsaccelerometer_Sample();
    }

    // The port carries other messages too, so only the custom ones are kept. Each call gives what
    // went out since the one before, which lets a test ask for silence right after a report.
    static std::vector<Sent> reports()
    {
        std::vector<Sent> custom;
        for (const Sent& sent : sentOn(&g_PortBrooklyn)) {
            if (sent.id == MANDOLIN_MSG_CUSTOM)
                custom.push_back(sent);
        }
        return custom;
    }

    static std::string tiltInit()
    {
        return printedBy([] { TILTMGR_Init(); });
    }
};

TEST_F(DornetTilt, ACma3000ByteWeighsItsBitsAndTakesItsSign)
{
    fit(Sensor::CMA3000);
    const std::string printed = printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_TRUE(contains(printed, "TSACCELEROMETER_Init: acceltype = 0\n")) << printed;
    EXPECT_TRUE(contains(printed, "TSACCELEROMETER_Init: CMA3000 found in the system.\n")) << printed;
    auto& sensor = hardware_->accelerometer();
    // As signed bytes these are -1, -127 and 127. The largest gives 2267 and not 127 * 18 = 2286,
    // so the result is a sum of weights for each bit and not a count times the lowest one. The
    // sign is applied to the whole sum.
    sensor.queueReadings(sim::SimAccelerometer::X, {0xFF, 0xFF});
    sensor.queueReadings(sim::SimAccelerometer::Y, {0x81, 0x81});
    sensor.queueReadings(sim::SimAccelerometer::Z, {0x7F, 0x7F});
    TsAccelerometerReading reading{};
    ASSERT_EQ(TSACCELEROMETER_ReadAngles(&reading), 0);
    EXPECT_EQ(reading.x, -18);
    EXPECT_EQ(reading.y, -2267);
    EXPECT_EQ(reading.z, 2267);
}

TEST_F(DornetTilt, AnAdxl345IsSetUpAndItsAxisCountsOnlyTwoEqualReadingsInARow)
{
    const size_t before = bus().writes().size();
    const std::string printed = printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_TRUE(contains(printed, "TSACCELEROMETER_Init: ADXL345 found in the system.\n")) << printed;
    const std::vector<sim::SimI2cBus::RegisterWrite> writes = bus().writes();
    ASSERT_EQ(writes.size(), before + 4);
    EXPECT_EQ(std::vector<sim::SimI2cBus::RegisterWrite>(writes.begin() + long(before), writes.end()),
              (std::vector<sim::SimI2cBus::RegisterWrite>{{0x53, 46, 0}, {0x53, 45, 8}, {0x53, 44, 10}, {0x53, 49, 0}}));

    auto& sensor = hardware_->accelerometer();
    // 10 and 12 differ, then 12 and 12 agree, so 12 is taken and scaled by 4 to 48. In the row of
    // six below no two neighbours agree: the read gives up with -1 and counts one failure, not one
    // for each reading.
    sensor.queueReadings(sim::SimAccelerometer::X, {10, 12, 12});
    TsAccelerometerReading reading{};
    ASSERT_EQ(TSACCELEROMETER_ReadAngles(&reading), 0);
    EXPECT_EQ(reading.x, 12 * 4);
    const uint32_t failures = TSACCELEROMETER_FailureCount();
    sensor.queueReadings(sim::SimAccelerometer::X, {10, 12, 14, 16, 18, 20});
    EXPECT_EQ(TSACCELEROMETER_ReadAngles(&reading), -1);
    EXPECT_EQ(TSACCELEROMETER_FailureCount(), failures + 1);
    // A failed reading leaves the filtered angles as they were.
    float x, y, z;
    TSACCELEROMETER_GetAngles(&x, &y, &z);
    sensor.queueReadings(sim::SimAccelerometer::X, {10, 12, 14, 16, 18, 20});
    tsaccelerometer_Sample();
    float after[3];
    TSACCELEROMETER_GetAngles(&after[0], &after[1], &after[2]);
    EXPECT_EQ(after[0], x);

    TSACCELEROMETER_SetPeriod(1000);
    EXPECT_EQ(TSACCELEROMETER_GetPeriod(), 2500u);
    TSACCELEROMETER_SetPeriod(100000);
}

TEST_F(DornetTilt, WithoutASensorTheAnglesStayZeroAndTheTiltIsMinusTheTare)
{
    fit(Sensor::NONE);
    root_.write(tarePath, "1.5\n-2\n3\n");
    const std::string printed = tiltInit();
    EXPECT_TRUE(contains(printed, "TSACCELEROMETER_Init: No Accelerometer found in system.\n")) << printed;
    EXPECT_EQ(TSACCELEROMETER_Test(), 0);
    float x, y, z;
    TILTMGR_GetTilt(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, -1.5f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FLOAT_EQ(z, -3.0f);
}

TEST_F(DornetTilt, CalibratingALevelCabinetTaresXToZeroAndWritesThreeLines)
{
    // With a tare file present the init would take its values, and the calibration from the
    // current angles would not run.
    std::remove(root_.at(tarePath).c_str());
    const std::string printed = tiltInit();
    EXPECT_TRUE(contains(printed, "Tare file not read.. initialize with current read")) << printed;
    EXPECT_TRUE(contains(printed, "TILTMGR_CalibrateTare: New Tare X=0.000 Y=0.000, Z=0.000\n")) << printed;
    float x, y, z;
    TILTMGR_GetTareAxes(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(root_.read(tarePath), "0.000000\n0.000000\n0.000000\n");

    // Position 2 tares Y alone.
    tilt(10.0);
    printedBy([] { TILTMGR_CalibrateTare(2); });
    TILTMGR_GetTareAxes(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 10.0f, 0.01f);
}

TEST_F(DornetTilt, ATareLineThatIsMissingOrNoNumberGivesZero)
{
    // Lines belong to X, Y and Z by position, and one that gives no finite number yields 0 without
    // shifting the rest: in "nan\ninf\n7" the 7 is still Z. Blank lines count as well, so the 4 in
    // the last row stands on a fourth line and is ignored.
    const struct {
        const char* text;
        float x;
        float y;
        float z;
    } table[] = {
        {"1.5\n2.5\n-3.5\n", 1.5f, 2.5f, -3.5f},
        {"1.5\nabc\n", 1.5f, 0.0f, 0.0f},
        {"", 0.0f, 0.0f, 0.0f},
        {"nan\ninf\n7", 0.0f, 0.0f, 7.0f},
        {"\n\n\n4\n", 0.0f, 0.0f, 0.0f},
    };
    for (const auto& row : table) {
        // Filled with 9 so that an axis the parser left untouched would show.
        float tare[3] = {9.0f, 9.0f, 9.0f};
        tiltmgr_ParseTareLines(row.text, std::strlen(row.text), tare);
        EXPECT_EQ(tare[0], row.x) << row.text;
        EXPECT_EQ(tare[1], row.y) << row.text;
        EXPECT_EQ(tare[2], row.z) << row.text;
    }
    // A line longer than any number is cut, never read past.
    const std::string longLine = "2.5" + std::string(5000, ' ') + "\n2\n";
    float tare[3];
    tiltmgr_ParseTareLines(longLine.data(), longLine.size(), tare);
    EXPECT_EQ(tare[0], 2.5f);
    EXPECT_EQ(tare[1], 2.0f);
}

TEST_F(DornetTilt, ReportsGoOutFirstAfterSevenAndAHalfSecondsThenOnHalfDegreeMoves)
{
    root_.write(tarePath, "90\n0\n0\n");
    tiltInit();
    TILTMGR_ProcessMSec(7499);
    EXPECT_TRUE(reports().empty());
    TILTMGR_ProcessMSec(1);
    std::vector<Sent> sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].flags, MANDOLIN_FLAG_NO_REPLY);
    // The third word is the negated Y tilt. At zero that is minus zero, whose bits differ from
    // plain zero, and the words are compared as bits.
    EXPECT_EQ(sent[0].words, (std::vector<uint32_t>{13, 3, floatBits(-0.0f), floatBits(0.0f)}));

    // Each angle is rounded to half a degree and compared with the last one reported: 1.2 gives
    // 1.0, 1.4 gives 1.5, 1.3 gives 1.5 again and sends nothing, -0.3 gives -0.5. The comparison
    // comes once in 5000 ms, hence the passes of 4999 and 1.
    const struct {
        double degrees;
        bool reported;
        float y;
    } steps[] = {{1.2, true, 1.0f}, {1.4, true, 1.5f}, {1.3, false, 0.0f}, {-0.3, true, -0.5f}};
    for (const auto& step : steps) {
        tilt(step.degrees);
        TILTMGR_ProcessMSec(4999);
        EXPECT_TRUE(reports().empty()) << step.degrees;
        TILTMGR_ProcessMSec(1);
        sent = reports();
        if (!step.reported) {
            EXPECT_TRUE(sent.empty()) << step.degrees;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << step.degrees;
        EXPECT_EQ(sent[0].words, (std::vector<uint32_t>{13, 3, floatBits(-step.y), floatBits(0.0f)}))
            << step.degrees;
    }
}

TEST_F(DornetTilt, HalfDegreesRoundAwayFromZero)
{
    // Only a tie moves away from zero: 1.75 is 3.5 halves and goes to 4, so 2.0, while 1.2 is 2.4
    // halves and goes to 2, so 1.0.
    const float table[][2] = {{1.2f, 1.0f}, {1.4f, 1.5f}, {1.3f, 1.5f}, {1.75f, 2.0f}, {-1.2f, -1.0f}, {-1.3f, -1.5f}};
    for (const auto& row : table)
        EXPECT_EQ(tiltmgr_HalfDegree(row[0]), row[1]) << row[0];
}

} // namespace
