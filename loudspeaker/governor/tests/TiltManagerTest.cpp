/*
 * Checks how the tilt manager keeps its tare angles in a file and when it reports the tilt
 * relative to them. A simulated accelerometer on a simulated I2C bus supplies the readings, and
 * reports are picked out of the frames leaving the Dante module's port. The manager is not started
 * by the fixture: a test first prepares the tare file, then starts it and moves the clock by hand.
 * Main loop passes then carry a due report from the manager through the port's ring to the wire.
 */
#include "governor/Accelerometer.h"
#include "governor/I2cInterface.h"
#include "governor/ParamStore.h"
#include "governor/TiltManager.h"
#include "governor/tests/PortHarness.h"
#include "sim/loudspeaker/SimAccelerometer.h"
#include "sim/loudspeaker/SimI2cBus.h"

#include <cstdio>
#include <memory>

namespace {

const char tarePath[] = "/home/user/LoskGovernorApp/TiltTare.txt";

// The tilt manager over a 16-bit sensor tilted about X and level about Y,
// its reports taken from the Dante module's port.
class TiltManagerTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder("/dev");
        root_.makeFolder("/home/user/LoskGovernorApp");
        bus_.attach(sim::SimAdxl345::ADDRESS, sensor_);
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus_));
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
        // The angle about X is atan(259 / 966), about 15 degrees, and the one about Y is 0.
        sensor_.setGravity(259.0, 0.0, 966.0);
        TiltSample sample;
        printedBy([&] {
            TSACCELEROMETER_Init();
            TSACCELEROMETER_Read(&sample);
        });
        // Kept as measured, because the sensor's whole-number readings do not give exactly 15
        // degrees; the tests compute their tares from this value.
        tiltX_ = sample.tiltX;
    }
    void TearDown() override
    {
        I2CI_Close();
        PortHarness::TearDown();
    }
    std::string start()
    {
        return printedBy([] { TILTMGR_Init(); });
    }
    void writeTare(float x, float y)
    {
        // The same form the manager writes itself: one angle per line with six decimals.
        char text[64];
        std::snprintf(text, sizeof text, "%f\n%f\n", double(x), double(y));
        root_.write(tarePath, text);
    }
    // The tilt reports the Dante module's port sent in a pass after the
    // given milliseconds and the passes that follow without time passing:
    // a queued frame leaves in the next pass that serves its ring.
    std::vector<std::vector<uint32_t>> reportsAfter(int ms)
    {
        std::vector<std::vector<uint32_t>> reports;
        printedBy([&] {
            // The clock moves once, before the first pass; the other passes only let queued frames
            // out, so a report is not counted for a later time.
            PLAT_ClockAdvanceUs(1000LL * ms);
            for (int pass = 0; pass < 3; ++pass) {
                MAIN_LoopPass();
                drain(&g_PortSharc1);
                for (const Bytes& frame : frames(drain(&g_PortBrooklyn))) {
                    // The message starts after 16 bytes of framing; within it, byte 4 holds the
                    // flags and byte 5 the message number.
                    Bytes message(frame.begin() + 16, frame.end());
                    if (message[5] == MANDOLIN_MSG_CUSTOM && payloadOf(message).at(0) == MANDOLIN_CUSTOM_TILTSENSOR) {
                        EXPECT_EQ(message[4], MANDOLIN_FLAG_NO_REPLY);
                        reports.push_back(payloadOf(message));
                    }
                }
            }
        });
        return reports;
    }
    static std::vector<uint32_t> report(float x, float y)
    {
        // The angles are compared as words, without a tolerance, so a reported value has to be
        // exactly the rounded one.
        return {MANDOLIN_CUSTOM_TILTSENSOR, 3, prm_FloatToWord(x), prm_FloatToWord(y)};
    }
    static void relative(float* x, float* y) { TILTMGR_GetRelativeTilt(x, y); }

    sim::SimAdxl345 sensor_;
    sim::SimI2cBus bus_{{}};
    std::unique_ptr<sim::SimDeviceServer> server_;
    float tiltX_ = 0.0f;
};

TEST_F(TiltManagerTest, WithoutATareFileStartWritesTheCurrentAveragesAndTheTiltIsZero)
{
    ASSERT_NEAR(tiltX_, 15.0f, 0.2f);
    std::string printed = start();
    EXPECT_TRUE(contains(printed, "Tare file not read.. initialize with current read  0.00,  0.00\n")) << printed;
    char expected[64];
    // The printed line shows the zeros left by the failed read, but the file receives the measured
    // averages.
    std::snprintf(expected, sizeof expected, "%f\n%f\n", double(tiltX_), 0.0);
    EXPECT_EQ(root_.read(tarePath), expected);
    float x;
    float y;
    relative(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TiltManagerTest, TheTareFileIsReadLineByLineAndOnlyTiltAnglesAreTaken)
{
    struct Case {
        std::string text;
        float x, y;
    };
    // A missing, unreadable or out-of-range line gives 0 for its own axis and leaves the other one
    // alone. The limit is 90 degrees inclusive: 90.5 is refused and -90 taken. After the
    // 5000-digit line the 4 is not taken for Y either. The last text needs its explicit length of
    // 3, or it would end at its zero byte.
    const Case cases[] = {
        {"1.5\n-2.25\n", 1.5f, -2.25f},
        {"1.5\n", 1.5f, 0.0f},
        {"", 0.0f, 0.0f},
        {"  3.25  \n-1.5", 3.25f, -1.5f},
        {"level\n2\n", 0.0f, 2.0f},
        {"1e30\n-2\n", 0.0f, -2.0f},
        {"nan\ninf\n", 0.0f, 0.0f},
        {"90.5\n-90\n", 0.0f, -90.0f},
        {std::string(5000, '7') + "\n4\n", 0.0f, 0.0f},
        {std::string("\0\n5", 3), 0.0f, 5.0f},
    };
    for (const Case& c : cases) {
        root_.write(tarePath, c.text);
        // Starting from -1 shows that both results are written even when the file holds nothing
        // usable.
        float x = -1.0f;
        float y = -1.0f;
        // The result tells only that the file was there, not that its content made sense.
        EXPECT_EQ(TILTMGR_ReadTareFile(&x, &y), 1) << c.text.substr(0, 20);
        EXPECT_EQ(x, c.x) << c.text.substr(0, 20);
        EXPECT_EQ(y, c.y) << c.text.substr(0, 20);
    }
    std::remove(root_.at(tarePath).c_str());
    float x = -1.0f;
    float y = -1.0f;
    EXPECT_EQ(TILTMGR_ReadTareFile(&x, &y), 0);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TiltManagerTest, TaringXAloneKeepsTheTiltAndTaringBothZeroesIt)
{
    // Both 0 and 3 tare the two axes together; 1 stands for X alone and 2 for Y alone.
    for (uint32_t both : {0u, 3u}) {
        root_.write(tarePath, "1\n2\n");
        start();
        float x;
        float y;
        relative(&x, &y);
        // The relative tilt is the average minus the tare: about 15 - 1 = 14 for X and 0 - 2 = -2
        // for Y.
        EXPECT_FLOAT_EQ(x, tiltX_ - 1.0f);
        EXPECT_FLOAT_EQ(y, -2.0f);

        printedBy([] { TILTMGR_CalibrateTare(1); });
        float tareX;
        float tareY;
        TILTMGR_GetTare(&tareX, &tareY);
        EXPECT_EQ(tareX, tiltX_);
        EXPECT_EQ(tareY, 2.0f);
        // The new X tare is already stored, but the relative tilt still shows the value worked out
        // before it.
        relative(&x, &y);
        EXPECT_FLOAT_EQ(x, tiltX_ - 1.0f);
        EXPECT_FLOAT_EQ(y, -2.0f);

        printedBy([both] { TILTMGR_CalibrateTare(both); });
        TILTMGR_GetTare(&tareX, &tareY);
        EXPECT_EQ(tareX, tiltX_) << both;
        EXPECT_EQ(tareY, 0.0f) << both;
        relative(&x, &y);
        EXPECT_EQ(x, 0.0f) << both;
        EXPECT_EQ(y, 0.0f) << both;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f\n%f\n", double(tiltX_), 0.0);
        EXPECT_EQ(root_.read(tarePath), expected) << both;
    }
}

TEST_F(TiltManagerTest, TheFirstReportGoesOutAfterSevenAndAHalfSecondsInFifthsOfADegree)
{
    struct Case {
        float relativeX;
        float reportedX;
    };
    // Integer steps divided as integers would report 1 for both.
    for (const Case& c : {Case{1.23f, 1.2f}, Case{1.31f, 1.4f}}) {
        // A tare of the measured angle minus 1.23 makes the relative tilt 1.23. In steps of 0.2
        // that is 6.15, rounded to 6 and reported as 1.2, while 1.31 is 6.55 steps, rounded to 7
        // and reported as 1.4. Y is 0.66, so 3 steps or 0.6.
        writeTare(tiltX_ - c.relativeX, -0.66f);
        start();
        // One millisecond short of the first report, to show that it is not early; starting the
        // manager again for the second case also starts this wait again.
        EXPECT_TRUE(reportsAfter(TILTMGR_REPORT_FIRST_MS - 1).empty());
        std::vector<std::vector<uint32_t>> reports = reportsAfter(1);
        ASSERT_EQ(reports.size(), 1u) << c.relativeX;
        EXPECT_EQ(reports[0], report(c.reportedX, 0.6f)) << c.relativeX;
    }
}

TEST_F(TiltManagerTest, LaterChecksReportOnlyWhenXMovedMoreThanAFifthOfADegreeNearly)
{
    writeTare(tiltX_ - 1.23f, -0.66f);
    start();
    ASSERT_EQ(reportsAfter(TILTMGR_REPORT_FIRST_MS).size(), 1u);
    EXPECT_TRUE(reportsAfter(TILTMGR_REPORT_MS).empty());

    // Ten degrees more: each sample moves the average by a tenth of a degree.
    sensor_.setGravity(423.0, 0.0, 906.0);
    printedBy([] { tsaccelerometer_AverageSample(); });
    EXPECT_TRUE(reportsAfter(TILTMGR_REPORT_MS - 1).empty());
    // The check is due now, but one sample has moved X only from 1.23 to about 1.33, which is too
    // little.
    EXPECT_TRUE(reportsAfter(1).empty());
    printedBy([] { tsaccelerometer_AverageSample(); });
    std::vector<std::vector<uint32_t>> moved = reportsAfter(TILTMGR_REPORT_MS);
    ASSERT_EQ(moved.size(), 1u);
    // The second sample brings X to about 1.43, nearly 0.2 from the last report, and that rounds
    // to 1.4.
    EXPECT_EQ(moved[0], report(1.4f, 0.6f));

    // Y alone sends nothing; X back at its tare does.
    printedBy([] { TILTMGR_CalibrateTare(2); });
    EXPECT_TRUE(reportsAfter(TILTMGR_REPORT_MS).empty());
    printedBy([] { TILTMGR_CalibrateTare(1); });
    std::vector<std::vector<uint32_t>> back = reportsAfter(TILTMGR_REPORT_MS);
    ASSERT_EQ(back.size(), 1u);
    // The Y tare taken earlier sent nothing by itself; its 0.0 travels with this report, which the
    // change in X set off.
    EXPECT_EQ(back[0], report(0.0f, 0.0f));
}

TEST_F(TiltManagerTest, RandomTiltsLieBetweenZeroAndAFullTurn)
{
    for (int i = 0; i < 20; ++i) {
        float x;
        float y;
        TILTMGR_RandomTilt(&x, &y);
        EXPECT_GE(x, 0.0f);
        // Both ends of the range are allowed, so a full 360 degrees also passes.
        EXPECT_LE(x, 360.0f);
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 360.0f);
    }
}

} // namespace
