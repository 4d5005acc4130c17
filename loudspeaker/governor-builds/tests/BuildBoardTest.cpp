#include "governor-builds/BuildBoard.h"
#include "governor-builds/tests/BuildHarness.h"

#include "governor/ButtonManager.h"
#include "governor/I2cInterface.h"
#include "governor/IndicatorLed.h"
#include "governor/Main.h"
#include "governor/MainTemperature.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The product builds' board I/O: their I2C operations and the platform's
// collected report, the DSP start pulses, the board temperature, the boot
// code and the platform's own log lines.

namespace {

using namespace std::chrono_literals;

const uint8_t absentAddress = 0x21;
// A UART of the platform board of model 1, which the board fits without a model file.
const uint8_t uartAddress = sim::SimLoudspeaker::UART_THIRD_ADDRESS;

template <typename Action>
std::string errorsBy(Action action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// Every lines of the report, in the order given, each as perror ends it.
bool printsInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = text.find(line + ": ", at);
        if (at == std::string::npos)
            return false;
        at += line.size();
    }
    return true;
}

size_t lineCount(const std::string& text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

class BoardTest : public BuildHarness {
protected:
    explicit BoardTest(const GovernorVariant* variant) : BuildHarness(variant) {}
    void SetUp() override
    {
        BuildHarness::SetUp();
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), sim::SimLoudspeaker::Board::YUB);
        ASSERT_TRUE(board_->ready());
        I2CI_ReportReset();
        ASSERT_EQ(I2CI_Open(), 0);
    }
    void TearDown() override
    {
        I2CI_Close();
        board_.reset();
        BuildHarness::TearDown();
    }

    // Each operation's failure: a transfer to an address where no device answers.
    static void failGetMultiple()
    {
        const uint8_t registers[2] = {0x08, 0x10};
        uint8_t bytes[2];
        EXPECT_EQ(I2CI_get_i2c_register_Multiple(0, absentAddress, registers, bytes, 2), 1);
    }
    static void failEach()
    {
        uint8_t byte = 0;
        const uint8_t bytes[2] = {1, 2};
        EXPECT_EQ(I2CI_set_i2c_register(0, absentAddress, 0x08, 1, "unused"), 1);
        EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, absentAddress, 0x08, bytes, 2), 1);
        failGetMultiple();
        EXPECT_EQ(I2CI_get_i2c_register(0, absentAddress, 0x08, &byte, "unused"), 1);
    }

    std::unique_ptr<sim::SimLoudspeaker> board_;
};

class YubBoard : public BoardTest {
protected:
    YubBoard() : BoardTest(&GOVERNOR_VARIANT_YUB) {}
};

class DrupBoard : public BoardTest {
protected:
    DrupBoard() : BoardTest(&GOVERNOR_VARIANT_DRUP) {}
};

TEST_F(YubBoard, AFailedReadIsPrintedAtTheNextReportAndNotAgain)
{
    EXPECT_EQ(errorsBy([] { failGetMultiple(); }), "");
    EXPECT_EQ(errorsBy([] { I2CI_ReportErrorsProcessMSec(9999); }), "");
    std::string report = errorsBy([] { I2CI_ReportErrorsProcessMSec(1); });
    EXPECT_EQ(lineCount(report), 1u) << report;
    EXPECT_TRUE(printsInOrder(report, {"I2CI_get_i2c_register: Unable to get multiple register data."})) << report;
    EXPECT_EQ(errorsBy([] { I2CI_ReportErrorsProcessMSec(I2CI_REPORT_PERIOD_MS); }), "");
}

TEST_F(YubBoard, TheReportPrintsEachFailureOnceInBitOrder)
{
    I2CI_Close();
    std::filesystem::remove(root_.at("/dev/i2c-0"));
    EXPECT_EQ(errorsBy([] { EXPECT_EQ(I2CI_Open(), -1); }), "");
    failEach();
    failEach();
    std::string report = errorsBy([] { I2CI_ReportErrorsProcessMSec(I2CI_REPORT_PERIOD_MS); });
    EXPECT_EQ(lineCount(report), 5u) << report;
    EXPECT_TRUE(printsInOrder(report, {"Unable to open i2c control file.", "I2CI_set_i2c_register: Unable to send data.",
                                       "I2C1_set_i2c_register: Unable to send multiple register data.",
                                       "I2CI_get_i2c_register: Unable to get multiple register data.",
                                       "I2CI_get_i2c_register: Unable to get data"}))
        << report;
}

// The bits come from threads that fail at the same moment; a bit set while
// another thread sets its own, or while the report takes the word, stays.
TEST_F(YubBoard, FailuresOfThreadsAtOnceAreAllReported)
{
    const int rounds = 200;
    std::atomic<int> ready{0};
    std::atomic<int> round{0};
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    auto worker = [&](void (*fail)()) {
        for (int r = 0; r < rounds; ++r) {
            while (round.load() != r)
                std::this_thread::yield();
            ++ready;
            while (ready.load() < 4 * (r + 1))
                std::this_thread::yield();
            fail();
            ++done;
        }
    };
    threads.emplace_back(worker, +[] { I2CI_set_i2c_register(0, absentAddress, 1, 1, ""); });
    threads.emplace_back(worker, +[] {
        const uint8_t byte = 1;
        I2CI_set_i2c_register_MultipleSameReg(0, absentAddress, 1, &byte, 1);
    });
    threads.emplace_back(worker, +[] { failGetMultiple(); });
    threads.emplace_back(worker, +[] {
        uint8_t byte;
        I2CI_get_i2c_register(0, absentAddress, 1, &byte, "");
    });
    int complete = 0;
    for (int r = 0; r < rounds; ++r) {
        round = r;
        while (done.load() < 4 * (r + 1))
            std::this_thread::yield();
        std::string report = errorsBy([] { I2CI_ReportErrorsProcessMSec(I2CI_REPORT_PERIOD_MS); });
        complete += lineCount(report) == 4 ? 1 : 0;
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(complete, rounds);
}

TEST_F(YubBoard, ABurstToOneRegisterCarriesAtMostEightBytesInOneWrite)
{
    const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, uartAddress, 0x00, bytes, 12), 0);
    using Shape = sim::SimI2cBus::MessageShape;
    std::vector<std::vector<Shape>> transfers = board_->bus().transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0], (std::vector<Shape>{Shape{uartAddress, false, 9}}));
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, uartAddress, 0x00, bytes, 0), -1);
    EXPECT_EQ(board_->bus().transfers().size(), 1u);
}

TEST_F(YubBoard, AListOfRegistersIsReadInOneTransfer)
{
    board_->bus().setRegister(uartAddress, 0x38, 0x5A);
    board_->bus().setRegister(uartAddress, 0x08, 0xA5);
    const uint8_t registers[2] = {0x38, 0x08};
    uint8_t bytes[2] = {};
    EXPECT_EQ(I2CI_get_i2c_register_Multiple(0, uartAddress, registers, bytes, 2), 0);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[1], 0xA5);
    ASSERT_EQ(board_->bus().transfers().size(), 1u);
    EXPECT_EQ(board_->bus().transfers()[0].size(), 4u);
    EXPECT_EQ(I2CI_get_i2c_register_Multiple(0, uartAddress, registers, bytes, 0), 0);
    EXPECT_EQ(board_->bus().transfers().size(), 1u);
}

TEST_F(DrupBoard, FailuresArePrintedAtOnceAndNothingIsLeftForAReport)
{
    std::string printed = errorsBy([] {
        uint8_t byte;
        I2CI_get_i2c_register(0, absentAddress, 0x08, &byte, "unused");
        failGetMultiple();
    });
    EXPECT_TRUE(printsInOrder(printed, {"I2CI_get_i2c_register: Unable to get data", "Unable to send data"}))
        << printed;
    EXPECT_FALSE(contains(printed, "unused"));
    EXPECT_EQ(errorsBy([] { I2CI_ReportErrorsProcessMSec(I2CI_REPORT_PERIOD_MS); }), "");
}

// The second DSP stays silent while the first answers: the second's start
// line is pulsed once, while the tick is past 5 s and before 10 s, the
// first's never.
TEST_F(YubBoard, OnlyTheSilentDspIsPulsedAndOnlyOnce)
{
    sim::SimStartLines* lines = board_->startLines();
    ASSERT_NE(lines, nullptr);
    MAIN_LoopInit();
    auto runUntil = [](uint32_t tick) {
        printedBy([tick] {
            while (MAIN_TickGet() < tick) {
                MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, 0);
                PLAT_ClockAdvanceUs(100000);
                MAIN_LoopPass();
                drain(&g_PortSharc2);
                drain(&g_PortBrooklyn);
            }
        });
    };
    runUntil(5000);
    EXPECT_TRUE(lines->writes().empty());
    runUntil(5100);
    using Write = sim::SimStartLines::Write;
    ASSERT_TRUE(lines->waitForWrites(5, 5s));
    EXPECT_EQ(lines->writesTo(39), (std::vector<Write>{{39, "direction", "out"}, {39, "value", "1"}}));
    EXPECT_EQ(lines->writesTo(45),
              (std::vector<Write>{{45, "direction", "out"}, {45, "value", "1"}, {45, "value", "0"}}));
    EXPECT_TRUE(MAIN_StartupPulseDone(1));
    EXPECT_FALSE(MAIN_StartupPulseDone(0));
    runUntil(20000);
    EXPECT_EQ(lines->writes().size(), 5u);
    EXPECT_TRUE(lines->writesTo(44).empty());
}

TEST_F(YubBoard, BoardTemperatureComesFromTheConverterOnceASecond)
{
    const struct {
        long reading;
        int32_t celsius;
    } table[] = {{221, -39}, {0, -49}, {1000, -4}, {3873, 125}};
    for (const auto& row : table)
        EXPECT_EQ(MAIN_BoardTemperatureFromAdc(row.reading), row.celsius) << row.reading;

    PLAT_ClockSetManual(0);
    ASSERT_TRUE(board_->setAdc(221));
    std::string printed = printedBy([] {
        ASSERT_EQ(MAIN_StartTemperatureThread(), 1);
        for (int i = 0; i < 500 && MAIN_BoardTemperature() != -39; ++i)
            std::this_thread::sleep_for(10ms);
        MAIN_StopTemperatureThread();
    });
    EXPECT_EQ(MAIN_BoardTemperature(), -39);
    EXPECT_TRUE(contains(printed, "GovernorTempRead thread start\nGovernorTempRead id is ")) << printed;

    // A reading that is missing or is no number is no temperature.
    for (const char* text : {"", "abc\n"}) {
        ASSERT_TRUE(board_->setAdc(0));
        MAIN_BoardTemperatureRead();
        root_.write("/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/in_voltage0_raw", text);
        MAIN_BoardTemperatureRead();
        EXPECT_EQ(MAIN_BoardTemperature(), MAIN_TEMPERATURE_UNKNOWN) << '"' << text << '"';
    }
    ASSERT_TRUE(board_->removeAdc());
    MAIN_BoardTemperatureRead();
    EXPECT_EQ(MAIN_BoardTemperature(), MAIN_TEMPERATURE_UNKNOWN);
}

TEST_F(YubBoard, TheBootCodeIsTheSignedNumberAtTheStartOfItsLine)
{
    const struct {
        const char* line;
        int code;
    } table[] = {{"-3\n", -3}, {"42", 42}, {"x", 0}, {"", 0}, {"0x00000003\n", 0}};
    for (const auto& row : table)
        EXPECT_EQ(MAIN_BootCodeFromLine(row.line), row.code) << '"' << row.line << '"';
    // The memory tool here prints in hexadecimal.
    int code = 1;
    std::string printed = printedBy([&] { code = MAIN_RebootCodeGet(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(contains(printed, "MAIN_RebootCodeGet: BootCode=0\n")) << printed;
}

TEST_F(YubBoard, TheLedEventLinesAreThePlatformsAndTheServiceButtonLoadsQuietly)
{
    std::string printed = printedBy([] { ILM_SetLEDEventFlags(3.0f); });
    EXPECT_EQ(printed.find(std::string(66, '*') + "\rILM_SetLEDEventFlags = flags 03  (global=on,Poweron=true,"), 0u)
        << printed;
    printed = printedBy([] { ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, -1); });
    EXPECT_EQ(printed, ">>>>>>>> ILM_SetLEDEvent = type 01, state (On), timeout=-1\n");
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_ON));

    printed = printedBy([] { handleTestButton(BM_STATE_STARTUP_LONG_PRESS); });
    EXPECT_FALSE(contains(printed, "handleTestButton")) << printed;
    EXPECT_TRUE(contains(printed, "Snapshot=0")) << printed;
}

} // namespace
