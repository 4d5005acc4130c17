/*
 * Runs the governor as a process on the simulated board and asks it for its manufacturing tests
 * through the Dante module, as a tester would. A test that takes time first answers as running, so
 * the fixture repeats the request until the answer changes its length. The cases then check the
 * answers against the simulated hardware, the log file left in the temporary root and the messages
 * of the built-in generator. Hardware state is set before the request that should see it.
 */
#include "governor/tests/ModuleRequests.h"
#include "sim/loudspeaker/SimAccelerometer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

typedef std::vector<uint32_t> Words;

const char testLog[] = "/home/user/LoskGovernorApp/Log/TestLog.dat";

// Made before the simulated board and gone after it: its bus serves the
// sensor on a thread of its own until it has ended.
struct BoardSensor {
    // As the first base of the fixture it is constructed first and destroyed last; a member of the
    // fixture would be gone before the board in the other base.
    sim::SimAdxl345 sensor_;
};

// The governor as a process on the simulated board; the test is the tester.
class GovernorManufacturingProcessTest : protected BoardSensor, public ModuleRequestsTest {
protected:
    Words test(const Words& words) { return ask(MANDOLIN_MSG_TEST, words); }
    // Repeats the request while the test runs.
    Words untilFinal(const Words& words, size_t runningSize = 3)
    {
        Words got = test(words);
        // Length tells running from final: {0x42, 2, 1} has three words, {0x42, 1} two. A final
        // first answer is returned without asking again, and after ten seconds the last running
        // answer is returned, which fails the caller's comparison.
        waitFor(10000, [&] {
            if (got.size() != runningSize)
                return true;
            got = test(words);
            return got.size() != runningSize;
        });
        return got;
    }
    static uint32_t floatWord(float value)
    {
        // Copies the bits instead of converting the value: 2.0f travels as 0x40000000, not as 2.
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    }
};

TEST_F(GovernorManufacturingProcessTest, BoardTestsAnswerThroughTheModuleAndAreLogged)
{
    loudspeaker_.setUsbDisk(true);
    startGovernor();
    EXPECT_EQ(test({0x41}), (Words{0x41, 1})) << governor_->printed();
    EXPECT_EQ(test({0x45}), (Words{0x45, 1}));
    loudspeaker_.setRtcName("pcf8563\n");
    EXPECT_EQ(test({0x45}), (Words{0x45, 0}));
    EXPECT_EQ(test({0x50}), (Words{0x50, 1}));
    EXPECT_EQ(test({0x53, 0}), (Words{0x53, 0, 1}));
    EXPECT_EQ(test({0x4C}), (Words{0x4C, 1})) << governor_->printed();

    EXPECT_EQ(test({0x42}), (Words{0x42, 2, 1}));
    EXPECT_EQ(untilFinal({0x42}), (Words{0x42, 1})) << governor_->printed();
    EXPECT_FALSE(root_.exists("/var/tmp/ramFile.txt"));
    EXPECT_FALSE(root_.exists("/var/tmp/ramFile.txt.tmp"));

    const std::string log = root_.read(testLog);
    // Seven finished tests at 24 bytes each: 0x45 counts twice, and 0x42 once however often it was
    // repeated while running.
    ASSERT_EQ(log.size(), 7u * 24u);
    // The explicit length of 8 is needed because the literal contains zero bytes. The last entry
    // ends with test and result, high byte first.
    EXPECT_EQ(log.substr(log.size() - 8), std::string("\0\0\0\x42\0\0\0\x01", 8));
    EXPECT_EQ(uint8_t(log[4]), 5u);
    EXPECT_EQ(log.substr(2, 2), std::string("\0\x08", 2));
}

TEST_F(GovernorManufacturingProcessTest, AccelerometerTestReadsTheSensorModel)
{
    const double radians = 1.5 * M_PI / 180.0;
    // A tilt of 1.5 degrees splits 1000 into about 26.2 and 999.7, and stays below the 2.0 in the
    // request.
    sensor_.setGravity(1000.0 * std::sin(radians), 0.0, 1000.0 * std::cos(radians));
    loudspeaker_.bus().attach(sim::SimAdxl345::ADDRESS, sensor_);
    startGovernor();
    const Words request = {0x4D, floatWord(0.0f), floatWord(0.0f), floatWord(2.0f), floatWord(2.0f)};
    EXPECT_EQ(test(request), (Words{0x4D, 2, 1})) << governor_->printed();
    EXPECT_EQ(untilFinal(request), (Words{0x4D, 1})) << governor_->printed();
}

TEST_F(GovernorManufacturingProcessTest, GeneratorOnTheModulePortSendsItsLimitAndStops)
{
    startGovernor({"--testgen=0,10,2,0xFFFE,3,1"});
    std::vector<ModuleMessage> generated;
    auto collect = [&] {
        // The module returns everything received so far, so the list is rebuilt on each call;
        // appending would count messages twice.
        generated.clear();
        for (const ModuleMessage& message : messagesIn(loudspeaker_.module().received())) {
            if (message.id == 63)
                generated.push_back(message);
        }
        return generated.size() >= 3;
    };
    ASSERT_TRUE(waitFor(5000, collect)) << governor_->printed();
    // The wait ends at the third message; the extra time lets a fourth one show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    collect();
    ASSERT_EQ(generated.size(), 3u);
    EXPECT_EQ(generated[0].flags, MANDOLIN_FLAG_NO_REPLY);
    // The payload is a running 16-bit count from 0xFFFE: FFFE, FFFF, then a wrap to 0000, 0001.
    // The next message goes on with 0002.
    EXPECT_EQ(generated[0].words, (Words{63, 0xFFFEFFFF, 0x00000001}));
    EXPECT_EQ(generated[1].words, (Words{63, 0x00020003, 0x00040005}));
}

} // namespace
