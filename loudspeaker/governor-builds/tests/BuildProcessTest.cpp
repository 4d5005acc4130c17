#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

// The product builds as processes beside their boards, each in a fresh root.

namespace {

using Board = sim::SimLoudspeaker::Board;
using Write = sim::SimI2cBus::RegisterWrite;

const char started[] = "main - starting main loop\n";
// The LED driver chip's set-up: its mode, then its enable.
const uint8_t ledChip = sim::SimLoudspeaker::LED_DRIVER_ADDRESS;
const uint8_t ledMode = 0x70;
const uint8_t ledEnable = 0x50;
// What the LED step of the main loop writes.
const uint8_t ledOutput = 0x58;

class BuildProcess : public testing::Test {
protected:
    void start(const char* program, Board board)
    {
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), board);
        ASSERT_TRUE(board_->ready());
        governor_ = std::make_unique<sim::DaemonProcess>(program, root_.path(), std::vector<std::string>{});
        ASSERT_TRUE(governor_->waitFor(started)) << governor_->printed();
    }
    void TearDown() override { governor_.reset(); }

    std::vector<Write> ledChipSetUp() const
    {
        std::vector<Write> found;
        for (const Write& write : board_->bus().writes()) {
            if (write.address == ledChip && (write.reg == ledMode || write.reg == ledEnable))
                found.push_back(write);
        }
        return found;
    }

    // Waits up to the time for the main loop's LED step to write the chip.
    bool ledStepWrites(std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            if (!board_->bus().writesTo(ledChip, ledOutput).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    const std::string& printed() { return governor_->printed(); }

    TempRoot root_;
    std::unique_ptr<sim::SimLoudspeaker> board_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

TEST_F(BuildProcess, TheSubwooferLineBuildStartsWithItsBanner)
{
    start(DRUP_GOVERNOR_APP, Board::DRUP);
    EXPECT_EQ(printed().find("DrupGovernorApp Version Sept 19, 2024 - V01.00, Build 0015\nBrooklyn Rate"), 0u)
        << printed();
    EXPECT_EQ(printed().find("MIRT RUNTIME"), std::string::npos);
    EXPECT_EQ(printed().find("/dev/spidev3.0"), std::string::npos);
}

TEST_F(BuildProcess, ThePlatformBuildWithoutAModelFileIsModelOneWithoutTheLedChip)
{
    start(YUB_GOVERNOR_APP, Board::YUB);
    EXPECT_EQ(printed().find("YubGovernorApp Version October 16, 2024 - V01.01, Build 0009\n"
                             "MIRT RUNTIME Version: 1\n\n"),
              0u)
        << printed();
    EXPECT_FALSE(root_.exists("/modelFile"));
    const size_t first = printed().find("-Opened the Sharc SPI interface at: /dev/spidev2.1, file=");
    const size_t second = printed().find("-Opened the Sharc SPI interface at: /dev/spidev3.0, file=");
    ASSERT_NE(first, std::string::npos) << printed();
    ASSERT_NE(second, std::string::npos) << printed();
    EXPECT_LT(first, second);
    // Both DSPs are asked for their answers, each on its own link.
    EXPECT_TRUE(board_->dsp(1).waitForWrites(1, std::chrono::seconds(5)));
    EXPECT_TRUE(board_->dsp(2).waitForWrites(1, std::chrono::seconds(5)));
    EXPECT_EQ(board_->dsp(2).writes()[0].answerBytes, 372u);
    EXPECT_TRUE(ledChipSetUp().empty());
    EXPECT_FALSE(ledStepWrites(std::chrono::milliseconds(300)));
}

TEST_F(BuildProcess, ThePlatformBuildOfModelTwoSetsTheLedChipUp)
{
    root_.write("/modelFile", "2");
    start(YUB_GOVERNOR_APP, Board::YUB);
    EXPECT_TRUE(printed().find("MIRT RUNTIME Version: 2\n\n") != std::string::npos) << printed();
    EXPECT_EQ(ledChipSetUp(), (std::vector<Write>{{ledChip, ledMode, 0}, {ledChip, ledEnable, 1}}));
    EXPECT_TRUE(ledStepWrites(std::chrono::seconds(5)));
}

TEST_F(BuildProcess, ThePlatformBuildStopsOnSignalAndClosesBothDspLinks)
{
    start(YUB_GOVERNOR_APP, Board::YUB);
    const size_t before = printed().size();
    governor_->kill(SIGTERM);
    EXPECT_EQ(governor_->exitStatus(), 0);
    const std::string closing = printed().substr(before);
    const std::string line = "-Closed Sharc SPI Interface\n";
    const size_t first = closing.find(line);
    ASSERT_NE(first, std::string::npos) << closing;
    EXPECT_NE(closing.find(line, first + line.size()), std::string::npos) << closing;
}

} // namespace
