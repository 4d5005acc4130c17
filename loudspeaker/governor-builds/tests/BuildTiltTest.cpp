#include "governor-builds/tests/BuildHarness.h"
#include "governor/Accelerometer.h"
#include "governor/I2cInterface.h"
#include "governor/TiltManager.h"
#include "sim/loudspeaker/SimAccelerometer.h"
#include "sim/loudspeaker/SimI2cBus.h"

#include <memory>
#include <string>

// The product builds' sensor search and tilt reports in the test process,
// the sensors on a simulated I2C bus and the reports taken from the bytes
// the Dante module's port sends.

namespace {

const GovernorVariant* const drup = &GOVERNOR_VARIANT_DRUP;
const GovernorVariant* const yub = &GOVERNOR_VARIANT_YUB;
const GovernorVariant* const losk = &GOVERNOR_VARIANT_LOSK;

class BuildTilt : public BuildTrafficHarness {
protected:
    BuildTilt() : BuildTrafficHarness(drup) {}

    void SetUp() override {}
    void TearDown() override
    {
        if (!started_)
            return;
        I2CI_Close();
        server_.reset();
        BuildTrafficHarness::TearDown();
    }

    // The build's ports over a bus with the sensors given.
    void start(const GovernorVariant* variant, bool adxl345, int cma3000Id)
    {
        variant_ = variant;
        BuildTrafficHarness::SetUp();
        started_ = true;
        root_.makeFolder("/dev");
        root_.makeFolder(variant->homeFolder);
        if (adxl345)
            bus_.attach(sim::SimAdxl345::ADDRESS, adxl345_);
        if (cma3000Id >= 0) {
            cma3000_.setIdentification(uint8_t(cma3000Id));
            bus_.attach(sim::SimCma3000::ADDRESS, cma3000_);
        }
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus_));
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
    }

    // The tilt reports that left through the Dante module's port in the
    // passes after the milliseconds given.
    std::vector<Bytes> reportsAfter(int ms)
    {
        PLAT_ClockAdvanceUs(1000LL * ms);
        std::vector<Bytes> reports;
        for (const Bytes& frame : run(3).dante) {
            Bytes message = inner(frame);
            if (message[5] == MANDOLIN_MSG_CUSTOM && payloadOf(message).at(0) == MANDOLIN_CUSTOM_TILTSENSOR)
                reports.push_back(message);
        }
        return reports;
    }

    bool started_ = false;
    sim::SimAdxl345 adxl345_;
    sim::SimCma3000 cma3000_;
    sim::SimI2cBus bus_{{}};
    std::unique_ptr<sim::SimDeviceServer> server_;
};

struct SearchCase {
    const GovernorVariant* variant;
    int cma3000Id;
    int32_t type;
    const char* found;
};

class BuildSensorSearch : public BuildTilt, public testing::WithParamInterface<SearchCase> {};

// The subwoofer line takes a CMA3000 for one only when it identifies itself
// as 0x7C; the platform takes any that answers. The sub-id 14 answer reports
// what the search found.
TEST_P(BuildSensorSearch, TheCma3000IsTakenByTheBuildsRule)
{
    const SearchCase& c = GetParam();
    start(c.variant, false, c.cma3000Id);
    std::string printed = printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_EQ(TSACCELEROMETER_Type(), c.type);
    EXPECT_EQ(getAccelerometerType(), c.type);
    EXPECT_EQ(TSACCELEROMETER_TestCMA3000(), c.type == TSACCELEROMETER_CMA3000 ? 1 : 0);
    EXPECT_TRUE(contains(printed, c.found)) << printed;

    Traffic traffic = fromDante(mandolinBytes(5, MANDOLIN_MSG_CUSTOM, 0, {MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2}));
    std::string accel = "Accel=" + std::to_string(c.type) + ",";
    EXPECT_TRUE(contains(traffic.printed, "MANDOLIN_CUSTOM_GETHARDWAREINFODETAILS_GOV: " + accel)) << traffic.printed;
    ASSERT_EQ(traffic.dante.size(), 1u);
    Words words = payloadOf(inner(traffic.dante[0]));
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(int32_t(words[2]), c.type);
    // Every DSP the harness has heard from counts.
    EXPECT_EQ(words[4], c.variant->dspCount);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, BuildSensorSearch,
    testing::Values(SearchCase{drup, 0x7C, TSACCELEROMETER_CMA3000, "CMA3000 found in the system."},
                    SearchCase{drup, 0x7D, TSACCELEROMETER_NONE, "No Accelerometer found in system."},
                    SearchCase{yub, 0x7C, TSACCELEROMETER_CMA3000, "TSACCELEROMETER_Init: CMA3000 found in the system."},
                    SearchCase{yub, 0x7D, TSACCELEROMETER_CMA3000, "TSACCELEROMETER_Init: CMA3000 found in the system."},
                    SearchCase{drup, -1, TSACCELEROMETER_NONE, "No Accelerometer found in system."}));

TEST_F(BuildTilt, TheSubwooferLinesFoundLinesHaveNeitherNameNorLineEnd)
{
    start(drup, false, 0x7D);
    std::string printed = printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_EQ(printed, "No Accelerometer found in system.");
}

TEST_F(BuildTilt, ThePlatformNamesTheSearchAndItsTypeBeforeTheFoundLine)
{
    start(yub, true, 0x10);
    std::string printed = printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_EQ(TSACCELEROMETER_Type(), TSACCELEROMETER_ADXL345);
    EXPECT_EQ(printed.find("TSACCELEROMETER_Init\ngetAccelerometerType\nTSACCELEROMETER_Init: acceltype = 1\n"
                           "TSACCELEROMETER_Init: ADXL345 found in the system."),
              0u)
        << printed;
    EXPECT_FALSE(contains(printed, "found in the system.\n")) << printed;
}

class BuildTiltReports : public BuildTilt, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    void startReports(const char* tare)
    {
        start(GetParam(), true, -1);
        root_.write(std::string(GetParam()->homeFolder) + "/TiltTare.txt", tare);
        printedBy([] { TILTMGR_Init(); });
    }
};

// The first report is forced and leaves at 7500 ms; X 1.29 and Y -1.29 go
// out as 1.2 and -1.0, in steps of a fifth of a degree toward zero.
TEST_P(BuildTiltReports, TheFirstReportLeavesAt7500MsInFifthsOfADegree)
{
    startReports("-1.29\n1.29\n");
    EXPECT_TRUE(reportsAfter(7499).empty());
    std::vector<Bytes> reports = reportsAfter(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][4], MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(payloadOf(reports[0]), (Words{MANDOLIN_CUSTOM_TILTSENSOR, 3, 0x3F99999Au, 0xBF800000u}));
}

// A move of Y alone by 0.2 degree is reported at the next 15000 ms step by
// the product builds; the reference looks at X only.
TEST_P(BuildTiltReports, AMoveOfYAloneIsReportedAtTheNextStepByTheProductBuilds)
{
    startReports("0\n0\n");
    ASSERT_EQ(reportsAfter(7500).size(), 1u);
    // One filter step toward a sample tilted 20 degrees about Y.
    adxl345_.setGravity(0.0, 342.0, 940.0);
    tsaccelerometer_AverageSample();
    float x;
    float y;
    TSACCELEROMETER_GetTilt(&x, &y);
    ASSERT_NEAR(y, 0.2f, 0.01f);
    ASSERT_EQ(x, 0.0f);
    EXPECT_TRUE(reportsAfter(14999).empty());
    std::vector<Bytes> reports = reportsAfter(1);
    if (GetParam() == losk) {
        EXPECT_TRUE(reports.empty());
        return;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(payloadOf(reports[0]), (Words{MANDOLIN_CUSTOM_TILTSENSOR, 3, prm_FloatToWord(0.0f), prm_FloatToWord(0.2f)}));
}

// A reading whose axis never settles is skipped: the filter stays as it was.
TEST_P(BuildTiltReports, AnUnsettledReadingLeavesTheAngles)
{
    startReports("0\n0\n");
    float before[2];
    TSACCELEROMETER_GetTilt(&before[0], &before[1]);
    adxl345_.setGravity(0.0, 342.0, 940.0);
    adxl345_.setJitter(3);
    tsaccelerometer_AverageSample();
    float after[2];
    TSACCELEROMETER_GetTilt(&after[0], &after[1]);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildTiltReports, testing::Values(drup, yub, losk),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

} // namespace
