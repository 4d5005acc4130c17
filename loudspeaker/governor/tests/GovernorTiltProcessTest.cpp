/*
 * Starts the governor as a separate process over a simulated I2C bus and checks which
 * accelerometer it finds, which registers it writes and what the module hears about the tilt. A
 * test attaches its sensor to the bus before startGovernor(), because the search happens during
 * start and its result is already in the printed text when the call returns. Requests then go
 * through the module, while the bus's own log of writes shows how the sensor was programmed.
 */
#include "governor/tests/ModuleRequests.h"
#include "sim/loudspeaker/SimAccelerometer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

typedef sim::SimI2cBus::RegisterWrite Write;

// Reads the word's bits as a float instead of converting its value: 0x3F800000 gives 1.0. Copying
// the bytes avoids the aliasing trouble of a pointer cast.
float wordFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Made before the simulated hardware and gone after it: its bus serves the
// sensors on a thread of its own until it has ended.
struct TiltSensors {
    sim::SimAdxl345 adxl345_;
    sim::SimCma3000 cma3000_;
};

// The governor as a process over the simulated sensors.
class GovernorTiltProcessTest : protected TiltSensors, public ModuleRequestsTest {
protected:
    // Keeps the order on the bus, so comparing the whole list also catches a swapped or an extra
    // write.
    std::vector<Write> writesTo(uint8_t address)
    {
        std::vector<Write> writes;
        for (const Write& write : loudspeaker_.bus().writes()) {
            if (write.address == address)
                writes.push_back(write);
        }
        return writes;
    }
    // The type is the third of five words. A reply of another length gives 0xDEAD, which no test
    // expects, so it fails there without reading past the end.
    uint32_t accelerometerType()
    {
        std::vector<uint32_t> words = custom({MANDOLIN_CUSTOM_GET_HW_INFO_DETAILS, 2});
        return words.size() == 5 ? words[2] : 0xDEADu;
    }
};

// One process run for the whole road, the first report included: it goes
// out by itself seven and a half seconds after start.
TEST_F(GovernorTiltProcessTest, TheSixteenBitSensorIsFoundTaredAndReportedThroughTheModule)
{
    // 260 and 968 milli-g as the sensor's 4 milli-g counts give them.
    adxl345_.setGravity(260.0, 0.0, 968.0);
    loudspeaker_.bus().attach(sim::SimAdxl345::ADDRESS, adxl345_);
    startGovernor();
    const std::string printed = governor_->printed();
    EXPECT_NE(printed.find("TSACCELEROMETER_Init: ADXL345 found in the system.\n"), std::string::npos) << printed;
    EXPECT_EQ(writesTo(sim::SimAdxl345::ADDRESS),
              (std::vector<Write>{{0x53, 0x2E, 0x00}, {0x53, 0x2D, 0x08}, {0x53, 0x2C, 0x0A}, {0x53, 0x31, 0x00}}));
    EXPECT_EQ(accelerometerType(), 1u) << governor_->printed();

    // About 15.03 degrees. There is no gravity along Y, so the root holds Z alone and the second
    // tare value is zero.
    const float tiltX = float(std::atan2(0.26f, std::sqrt(0.968f * 0.968f)) * 57.2957795);
    char tare[64];
    std::snprintf(tare, sizeof tare, "%f\n%f\n", double(tiltX), 0.0);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/TiltTare.txt"), tare);

    std::vector<uint32_t> tilt = custom({MANDOLIN_CUSTOM_TILTSENSOR, 1});
    ASSERT_EQ(tilt.size(), 6u) << governor_->printed();
    // With the tare taken in this same position, both tared angles are zero, while the fifth word
    // still shows the 15.03 degrees.
    EXPECT_NEAR(wordFloat(tilt[2]), 0.0f, 1e-4);
    EXPECT_NEAR(wordFloat(tilt[3]), 0.0f, 1e-4);
    EXPECT_NEAR(wordFloat(tilt[4]), tiltX, 1e-4);

    std::vector<ModuleMessage> reports;
    EXPECT_TRUE(waitFor(12000, [&] {
        // received() is read again on each poll, so without this a report could be counted twice.
        // Asking for four words keeps out the six-word reply to the request above.
        reports.clear();
        for (const ModuleMessage& message : messagesIn(loudspeaker_.module().received())) {
            if (message.id == MANDOLIN_MSG_CUSTOM && !message.words.empty()
                && message.words[0] == MANDOLIN_CUSTOM_TILTSENSOR && message.words.size() == 4)
                reports.push_back(message);
        }
        return !reports.empty();
    })) << governor_->printed();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(reports[0].words[1], 3u);
    EXPECT_EQ(wordFloat(reports[0].words[2]), 0.0f);
    EXPECT_EQ(wordFloat(reports[0].words[3]), 0.0f);
}

TEST_F(GovernorTiltProcessTest, TheByteSensorAloneIsFoundAndProgrammed)
{
    loudspeaker_.bus().attach(sim::SimCma3000::ADDRESS, cma3000_);
    startGovernor();
    EXPECT_NE(governor_->printed().find("TSACCELEROMETER_Init: CMA3000 found in the system.\n"), std::string::npos);
    EXPECT_EQ(writesTo(sim::SimCma3000::ADDRESS), (std::vector<Write>{{0x1C, 0x02, 0x85}}));
    EXPECT_EQ(accelerometerType(), 0u) << governor_->printed();
}

TEST_F(GovernorTiltProcessTest, WithoutASensorNoneIsReported)
{
    startGovernor();
    EXPECT_NE(governor_->printed().find("TSACCELEROMETER_Init: No Accelerometer found in system.\n"),
              std::string::npos);
    // Zero already stands for the CMA3000, so a missing sensor needs a value of its own.
    EXPECT_EQ(accelerometerType(), 0xFFFFFFFFu) << governor_->printed();
}

} // namespace
