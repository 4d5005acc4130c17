/*
 * Drives the governor's board tests with TEST requests and checks the answer's words, the printed
 * lines and the record in the test log. A short test answers with its result at once. A long one
 * answers with 2 and a progress number, and the same request sent again polls it until the answer
 * carries 1 for a pass or 0 for a failure. Between polls the test case moves the run on:
 * nextStep() where a shell command must end first, later() where only the manual clock counts.
 * Output gathers in printed_ across requests, so an earlier request can satisfy a later check
 * unless it is cleared.
 */
#include "governor/tests/ManufacturingTestHarness.h"

#include "governor/MainLoop.h"
#include "platform/PlatDevice.h"
#include "sim/loudspeaker/SimAccelerometer.h"

#include <cmath>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

const char testLog[] = "/home/user/LoskGovernorApp/Log/TestLog.dat";
// Paths as the governor names them; root_ places them under the test's own folder. The first entry
// is the file that both the RAM test and the flash test create, which the pipe test below relies
// on.
const char* const testFiles[] = {"/var/tmp/ramFile.txt", "/var/tmp/ramFile.txt.tmp", "/var/tmp/readWrite1.md5",
                                 "/var/tmp/readWrite2.md5"};

// TEST_F takes the fixture's name as the suite's name, so the alias makes these tests report as
// ManufacturingTest while they use the harness directly.
typedef ManufacturingTestHarness ManufacturingTest;

// The data of the test log's last record.
std::string lastRecordData(const std::string& log)
{
    // A log shorter than one record gives an empty string, which can never equal an eight-byte
    // record, so a missing result fails the comparison instead of throwing from substr.
    return log.size() >= 8 ? log.substr(log.size() - 8) : std::string();
}

// The ID and the result as two 32-bit words, high byte first: resultRecord(0x42, 1) is 00 00 00 42
// 00 00 00 01. Both values must fit in one byte.
std::string resultRecord(uint32_t id, uint32_t result)
{
    // The length is given because the literal starts with a zero byte; without it the string would
    // be empty.
    return std::string("\0\0\0", 3) + char(id) + std::string("\0\0\0", 3) + char(result);
}

TEST_F(ManufacturingTest, RequestsOutsideTheTableOrWithoutPayloadAreRefusedAndEachIsNamed)
{
    // A refusal carries the ID and then the error. The request without payload has no ID to give
    // back, so 0 stands in its place.
    TestAnswer unknown = test({0x40});
    EXPECT_EQ(unknown.flags, nack);
    EXPECT_EQ(unknown.words, (std::vector<uint32_t>{0x40, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:TEST ID 40:unknown\n"));
    TestAnswer empty = test({});
    EXPECT_EQ(empty.flags, nack);
    EXPECT_EQ(empty.words, (std::vector<uint32_t>{0, MANDOLIN_ERROR_LENGTH_MISMATCH}));

    struct Case {
        std::vector<uint32_t> request;
        std::vector<uint32_t> answer;
        const char* line;
    };
    // Lengths other than the PC's builders use are no reason to refuse.
    const Case cases[] = {
        {{0x43}, {0x43, 1}, "MANDOLIN_handle_TEST:TEST ID 43:GOVN_SD_CARD\n"},
        {{0x4A, 5, 6, 7}, {0x4A, 5, 0}, "MANDOLIN_handle_TEST:TEST ID 4a:GOVN_READ_FP_BUTTO\n"},
        {{0x4B}, {0x4B}, "MANDOLIN_handle_TEST:TEST ID 4b:GOVN_SET_FP_LEDS\n"},
        {{0x52, 1, 2, 3, 4, 5, 6, 7}, {0x52, 1}, "MANDOLIN_handle_TEST:TEST ID 52:GOVN_BATTERY\n"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the line found below was printed for this request and not for
        // an earlier one.
        printed_.clear();
        EXPECT_EQ(words(c.request), c.answer) << c.line;
        EXPECT_TRUE(contains(printed_, c.line)) << printed_;
    }
}

TEST_F(ManufacturingTest, RamTestRunsItsStepsOnTheWorkerAndIsPolledToItsResult)
{
    // The first request starts the run and already puts the worker to work. The 2 says that the
    // test is still running, and the word after it is the progress, 1 here and 50 after the first
    // step.
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 2, 1}));
    EXPECT_TRUE(contains(printed_, "mht_checkram:making file /var/tmp/ramFile.txt of len 100000\n"));
    nextStep();
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST_ProcessMSec: turning off System call wait\n"));
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 2, 50}));
    nextStep();
    nextStep();
    EXPECT_TRUE(contains(printed_, "mht_DoState:MIRT_TESTID_GOVN_RAM: State 3, Result 1\n")) << printed_;
    // The finished answer has two words, without progress. It is handed out once: the same request
    // at the end of this test starts the RAM test over.
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 1}));
    for (const char* file : testFiles)
        EXPECT_FALSE(root_.exists(file)) << file;
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x42, 1));

    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 2, 1})) << "a new run";
}

TEST_F(ManufacturingTest, StepFallingDueWhileTheWorkerRunsWaitsForIt)
{
    // The worker is taken before the test is asked for. The request is still accepted and answered
    // as running, but its first step finds the worker busy and has to wait.
    int started = 0;
    printed_ += printedBy([&] { started = MAIN_DoSystemCallNonBlocking("sleep 0.3"); });
    ASSERT_EQ(started, 1);
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 2, 1}));
    EXPECT_TRUE(contains(printed_, "mht_checkram: State 0, Waiting for blocking call to be released\n"));
    // Five milliseconds on the manual clock make the step due again, while the sleep needs 0.3
    // seconds of real time and is still running.
    later(5);
    EXPECT_FALSE(contains(printed_, "mht_checkram:making file")) << "nothing runs beside the worker";
    nextStep();
    EXPECT_TRUE(contains(printed_, "mht_checkram:making file"));
}

TEST_F(ManufacturingTest, AnotherTestDropsTheRunningOneAndEndsItsCommand)
{
    // The RAM test's file is a pipe nobody reads, so its command is still running
    // when the next test comes, however fast the machine; the next test's file is
    // an ordinary one again.
    const std::string file = root_.at(testFiles[0]);
    // Opening a pipe for writing blocks until somebody opens it for reading, which holds the RAM
    // test's command in the worker for as long as the test needs.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 2, 1}));
    ASSERT_TRUE(MAIN_SystemCallActive());
    // This takes away only the name. The command blocked on the pipe stays blocked, so it is the
    // next request that has to end it, and that test can then create an ordinary file at the same
    // path.
    std::filesystem::remove(file);
    EXPECT_EQ(words({MHT_TESTID_GOVN_NAND_FLASH}), (std::vector<uint32_t>{0x44, 2, 1}));
    EXPECT_TRUE(contains(printed_, "mht_checknand:creating /var/tmp/ramFile.txt of len 100000\n")) << printed_;
    // The flash test starts its first command within its own request. Had the old command merely
    // been waited for, this line would have been printed, as in the test before.
    EXPECT_FALSE(contains(printed_, "mht_checknand: State 0, Waiting"));
    EXPECT_FALSE(root_.exists(testLog)) << "a dropped test has no result";
    for (int step = 0; step < 6; ++step)
        nextStep();
    EXPECT_EQ(words({MHT_TESTID_GOVN_NAND_FLASH}), (std::vector<uint32_t>{0x44, 1})) << printed_;
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x44, 1));
}

TEST_F(ManufacturingTest, MissingFileOrCopyFailsTheTest)
{
    words({MHT_TESTID_GOVN_RAM});
    nextStep();
    // The worker has to finish before the copy is removed. Removed earlier, the copy could be
    // written again by the running command, and the test would pass.
    ASSERT_TRUE(waitForWorker());
    std::filesystem::remove(root_.at("/var/tmp/ramFile.txt.tmp"));
    nextStep();
    nextStep();
    EXPECT_EQ(words({MHT_TESTID_GOVN_RAM}), (std::vector<uint32_t>{0x42, 0}));
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x42, 0));

    // The flash test's copy fails outright when there is nothing to copy.
    words({MHT_TESTID_GOVN_NAND_FLASH});
    nextStep();
    ASSERT_TRUE(waitForWorker());
    // This time the source goes, after the command that creates it has ended and before the step
    // that copies it. That step fails by itself, so one nextStep() is enough to reach the result.
    std::filesystem::remove(root_.at("/var/tmp/ramFile.txt"));
    nextStep();
    EXPECT_TRUE(contains(printed_, "mht_checknand: failed on copyFiles (state 2)\n")) << printed_;
    EXPECT_EQ(words({MHT_TESTID_GOVN_NAND_FLASH}), (std::vector<uint32_t>{0x44, 0}));
}

TEST_F(ManufacturingTest, KernelRtcAndUsbFollowTheBoard)
{
    const std::string kernel = "Linux version 3.8.4 (b@f) (gcc version 4.7.2 (Buildroot 2013.02) ) #1 ";
    struct Case {
        // Changes the freshly fitted board before the request. An empty function leaves the
        // board's defaults, which pass for the kernel and the clock and show no USB disk.
        std::function<void(sim::SimLoudspeaker&)> board;
        std::vector<uint32_t> answer;
    };
    // The kernel cases differ in one digit of the build date: Jun 21 passes and Jun 22 fails. For
    // the clock, the shortened name m41t passes, yet a bare newline must not count as a match, and
    // a clock that cannot be read fails even under its usual name.
    const Case cases[] = {
        {[](sim::SimLoudspeaker&) {}, {0x41, 1}},
        {[&](sim::SimLoudspeaker& b) { b.setKernelVersion(kernel + "Fri Jun 21 09:48:42 2013\n"); }, {0x41, 1}},
        {[&](sim::SimLoudspeaker& b) { b.setKernelVersion(kernel + "Fri Jun 22 09:48:42 2013\n"); }, {0x41, 0}},
        {[](sim::SimLoudspeaker& b) { b.setKernelVersion("Linux version 3.8.4 gcc version 4.7.2 Jul 12 15:46:38\n"); },
         {0x41, 0}},
        {[](sim::SimLoudspeaker&) {}, {0x45, 1}},
        {[](sim::SimLoudspeaker& b) { b.setRtcName("m41t\n"); }, {0x45, 1}},
        {[](sim::SimLoudspeaker& b) { b.setRtcName("ds1307\n"); }, {0x45, 0}},
        {[](sim::SimLoudspeaker& b) { b.setRtcName("\n"); }, {0x45, 0}},
        {[](sim::SimLoudspeaker& b) { b.rtc().setReadable(false); }, {0x45, 0}},
        {[](sim::SimLoudspeaker&) {}, {0x50, 0}},
        {[](sim::SimLoudspeaker& b) { b.setUsbDisk(true); }, {0x50, 1}},
    };
    for (const Case& c : cases) {
        // A new board for each case, so no name, version or disk set by one case reaches the next.
        fit({sim::SimLoudspeaker::UART_LOW_ADDRESS});
        c.board(*board_);
        printed_.clear();
        // The first word of the expected answer is also the test ID to send, so a case doesn't
        // name it twice.
        EXPECT_EQ(words({c.answer[0]}), c.answer) << printed_;
    }
    board_->setRtcName("ds1307\n");
    words({MHT_TESTID_GOVN_RTC});
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_RTC: ds1307 does not match m41t00\n"));
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x45, 0));
}

// The board clock keeps the time the governor sets, and its descriptor is
// given back to the device layer: a file opened later under the same number
// is the kernel's, not the simulated clock's.
TEST_F(ManufacturingTest, ClockKeepsWhatIsSetAndLeavesNoSimulatedDescriptorBehind)
{
    int year, month, day, hour, minute, second;
    ASSERT_EQ(MAIN_ReadRTC(&year, &month, &day, &hour, &minute, &second), 1);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(hour, 7);
    // open() returns the lowest free number, so the one the clock read has just given up can come
    // back here. If the device layer still held it as the clock's, the request below would not
    // reach the real file.
    int file = open(root_.at("/proc/version").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    // Starts at -1 so that a count above 0 shows the call really filled it in.
    int unread = -1;
    EXPECT_EQ(PLAT_Ioctl(file, FIONREAD, &unread), 0);
    EXPECT_GT(unread, 0);
    close(file);

    printedBy([] { MAIN_SetDateTime(2025, 1, 2, 3, 4, 5); });
    // The time is checked in the simulated chip first and then through the governor's own read.
    // Checking only the round trip would miss a mistake that writing and reading share.
    sim::SimRtc::Time kept = board_->rtc().time();
    EXPECT_EQ((std::vector<int>{kept.year, kept.month, kept.day, kept.hour, kept.minute, kept.second}),
              (std::vector<int>{2025, 1, 2, 3, 4, 5}));
    ASSERT_EQ(MAIN_ReadRTC(&year, &month, &day, &hour, &minute, &second), 1);
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second}), (std::vector<int>{2025, 1, 2, 3, 4, 5}));
}

TEST_F(ManufacturingTest, LinksButtonsAndRegistersAreReadAsTheyStand)
{
    EXPECT_EQ(words({MHT_TESTID_GOVN_DSP_COMMS, 1}), (std::vector<uint32_t>{0x4F, 1, 1}));
    EXPECT_EQ(words({MHT_TESTID_GOVN_DSP_COMMS, 0}), (std::vector<uint32_t>{0x4F, 0, 0}));
    // SetUp noted a message from this port, which is why link 1 answered 1 above. Forgetting it is
    // enough to turn the answer to 0.
    MAIN_LinkForget(MANDOLIN_PORT_SHARC);
    EXPECT_EQ(words({MHT_TESTID_GOVN_DSP_COMMS, 1}), (std::vector<uint32_t>{0x4F, 1, 0}));

    EXPECT_EQ(words({MHT_TESTID_GOVN_IRDAINTERNAL, 0}), (std::vector<uint32_t>{0x53, 0, 1}));
    EXPECT_EQ(words({MHT_TESTID_GOVN_IRDAINTERNAL, 7}), (std::vector<uint32_t>{0x53, 7, 0})) << "no such port";
    // With only the high UART fitted, port 0 fails where it passed before, so port 0 is the one at
    // the low address.
    fit({sim::SimLoudspeaker::UART_HIGH_ADDRESS});
    EXPECT_EQ(words({MHT_TESTID_GOVN_IRDAINTERNAL, 0}), (std::vector<uint32_t>{0x53, 0, 0}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_IRDAINTERNAL: Test Port FAIL"));

    printed_.clear();
    // Argument 1 puts the buttons and the LEDs in test mode and 0 takes the buttons out again. The
    // line set high on GPIO 59 reads as 1 under argument 2, while the request that leaves test
    // mode answers 0 although the line is still high.
    EXPECT_EQ(words({MHT_TESTID_GOVN_READ_FP_BUTTONS, 1}), (std::vector<uint32_t>{0x4A, 1, 0}));
    EXPECT_TRUE(contains(printed_, "BM_PutInTestMode: mode=In Test Mode\n"));
    EXPECT_TRUE(contains(printed_, "LM_PutInTestMode: mode = In Test Mode\n"));
    board_->sysfs().setGpio(59, true);
    EXPECT_EQ(words({MHT_TESTID_GOVN_READ_FP_BUTTONS, 2}), (std::vector<uint32_t>{0x4A, 2, 1}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_READ_FP_BUTTONS:Read = 01\n"));
    EXPECT_EQ(words({MHT_TESTID_GOVN_READ_FP_BUTTONS, 0}), (std::vector<uint32_t>{0x4A, 0, 0}));
    EXPECT_TRUE(contains(printed_, "BM_PutInTestMode: mode=Not in Test Mode\n"));
}

// The test LED takes each colour from a pulse on that colour's line, and
// the green line reads back what the latch holds.
TEST_F(ManufacturingTest, StatusLedIsPulsedGreenRedGreenAndReadBackFromItsLatch)
{
    EXPECT_EQ(words({MHT_TESTID_GOVN_SET_FP_STATUS}), (std::vector<uint32_t>{0x4C, 1})) << printed_;
    EXPECT_TRUE(contains(printed_, "LM_PutInTestMode: mode = In Test Mode\n"));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_STATUSLED: Set 1, Read 1\n"));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_SET_FP_STATUSLED: Set 0, Read 0\n"));
    EXPECT_FALSE(contains(printed_, "Set 1, Read 0"));
    EXPECT_TRUE(contains(printed_, "LM_PutInTestMode: mode = Not in Test Mode\n"));
    // Each write is a digit followed by a zero byte. The explicit length 2 keeps that byte, which
    // the comparison of the writes needs.
    const std::string low("0\0", 2), high("1\0", 2);
    const int red = sim::SimStatusLed::RED_LINE, green = sim::SimStatusLed::GREEN_LINE;
    // Three writes for each colour: the other line goes low first, then the colour's own line goes
    // high and low again. Both lines end low, and the LED still shows green because the latch
    // keeps the last pulse.
    const std::vector<sim::SimStatusLed::Write> pulses = {
        {red, low}, {green, high}, {green, low}, {green, low}, {red, high}, {red, low},
        {red, low}, {green, high}, {green, low}};
    EXPECT_EQ(board_->statusLed().writes(), pulses);
    EXPECT_EQ(board_->statusLed().colour(), sim::SimStatusLed::GREEN);
    EXPECT_EQ(board_->sysfs().ledBrightness("fp-green_nred-test"), "1") << "left green and lit";
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x4C, 1));
}

TEST_F(ManufacturingTest, IrdaWithoutNeighbourFailsOnceTheEchoTimesOut)
{
    EXPECT_EQ(words({MHT_TESTID_GOVN_IRDA, 1}), (std::vector<uint32_t>{0x47, 1, 2, 1}));
    EXPECT_TRUE(contains(printed_, "mht_DoState:MIRT_TESTID_GOVN_IRDA: BUSY, State count=1\n"));
    later(999);
    EXPECT_FALSE(contains(printed_, "State count=2")) << "attempts are a second apart";
    std::vector<uint32_t> answer;
    // Running answers have four words because the port comes before the 2; the final one has
    // three. The loop stops at the first final answer, and twelve seconds bound the wait.
    for (int second = 0; second < 12 && answer.size() != 3; ++second) {
        later(1000);
        answer = words({MHT_TESTID_GOVN_IRDA, 1});
    }
    EXPECT_EQ(answer, (std::vector<uint32_t>{0x47, 1, 0})) << printed_;
    EXPECT_EQ(words({MHT_TESTID_GOVN_IRDA, 9}), (std::vector<uint32_t>{0x47, 9, 0})) << "no such port";
}

class ManufacturingAccelerometerTest : public ManufacturingTestHarness {
protected:
    // The sensor tilted about Y by the angle, as the averages take it at start.
    void tilt(double degrees)
    {
        // A tilt of 1.5 degrees gives about 26.2 on X and 999.7 on Z. Gravity is set before the
        // accelerometer starts, because the start takes its averages from it.
        double radians = degrees * M_PI / 180.0;
        sensor_.setGravity(1000.0 * std::sin(radians), 0.0, 1000.0 * std::cos(radians));
        board_->bus().attach(sim::SimAdxl345::ADDRESS, sensor_);
        printedBy([] { TSACCELEROMETER_Init(); });
    }
    // Runs one measurement to its end and returns the final answer. Y is expected at 0 with a
    // tolerance of 90 degrees, so X alone decides. The shorter sampling period holds only during
    // the run, which ends exactly at 1000 ms: at 999 ms the poll still reports progress.
    std::vector<uint32_t> run(float expectedX, float toleranceX)
    {
        std::vector<uint32_t> request = {MHT_TESTID_GOVN_ACCELEROMETER, floatWord(expectedX), floatWord(0.0f),
                                         floatWord(toleranceX), floatWord(90.0f)};
        EXPECT_EQ(words(request), (std::vector<uint32_t>{0x4D, 2, 1}));
        EXPECT_EQ(TSACCELEROMETER_GetPeriod(), 2500u);
        later(999);
        EXPECT_EQ(words(request), (std::vector<uint32_t>{0x4D, 2, 50}));
        later(1);
        EXPECT_EQ(TSACCELEROMETER_GetPeriod(), 100000u);
        return words(request);
    }
    // Belongs to the fixture, so it is destroyed only after TearDown has dropped the board it was
    // attached to.
    sim::SimAdxl345 sensor_;
};

TEST_F(ManufacturingAccelerometerTest, TiltPassesWithinTheToleranceOnly)
{
    tilt(1.5);
    EXPECT_EQ(run(0.0f, 2.0f), (std::vector<uint32_t>{0x4D, 1})) << printed_;
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x4D, 1));
    tilt(2.5);
    EXPECT_EQ(run(0.0f, 2.0f), (std::vector<uint32_t>{0x4D, 0}));
    EXPECT_TRUE(contains(printed_, "mht_DoState:MIRT_TESTID_GOVN_ACCELEROMETER:FAIL\n"));
    tilt(0.0);
    // Comparisons with NaN are false, so a check that only looks for a deviation above the
    // tolerance would let it pass, and infinity would accept any tilt. Both must fail even with
    // the sensor level.
    EXPECT_EQ(run(0.0f, std::numeric_limits<float>::quiet_NaN()), (std::vector<uint32_t>{0x4D, 0}));
    EXPECT_EQ(run(0.0f, std::numeric_limits<float>::infinity()), (std::vector<uint32_t>{0x4D, 0}));
}

TEST_F(ManufacturingAccelerometerTest, WithoutSensorTheTestFailsAtOnce)
{
    // No sensor was attached, since tilt() was not called. The request fails without a running
    // answer in between, and the failure is still logged.
    printedBy([] { TSACCELEROMETER_Init(); });
    EXPECT_EQ(words({MHT_TESTID_GOVN_ACCELEROMETER}), (std::vector<uint32_t>{0x4D, 0}));
    EXPECT_TRUE(contains(printed_, "MANDOLIN_handle_TEST:MIRT_TESTID_GOVN_ACCELEROMETER:Set Register FAIL\n"));
    EXPECT_EQ(lastRecordData(root_.read(testLog)), resultRecord(0x4D, 0));
}

} // namespace
