#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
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

// The platform build on its board as a process of its own, reached as the bridge
// reaches it: CMWrap frames through the SPI pipe.
TEST(BuildRoadTest, ThePlatformBuildAnswersThroughThePipeOfItsBoardsProcess)
{
    TempRoot root;
    const std::string governorRoot = root.at("/unit");
    const std::string pipe = root.at("/unit.pipe");
    sim::DaemonProcess refused(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                               {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--board=dornet"});
    EXPECT_EQ(refused.exitStatus(), 2);

    sim::DaemonProcess hardware(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                                {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--board=yub"});
    ASSERT_TRUE(hardware.waitFor("loudspeaker hardware ready")) << hardware.printed();
    sim::DaemonProcess governor(YUB_GOVERNOR_APP, governorRoot, {});
    ASSERT_TRUE(governor.waitFor(started)) << governor.printed();
    // The board's process serves the second DSP's device too.
    EXPECT_EQ(governor.printed().find("/dev/spidev3.0, file=-1"), std::string::npos) << governor.printed();

    int link = open(pipe.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(link, 0);
    const uint8_t sequence = 7;
    const std::vector<uint8_t> frame =
        sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, 0x0123456789ABCDEFull, sim::SimMandolinMessage(sequence, 1, 0));
    ASSERT_EQ(write(link, frame.data(), frame.size()), ssize_t(frame.size()));
    // Frames of the governor's own come first: it asks the module for its
    // information at first contact.
    std::vector<uint8_t> received;
    bool answered = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered && std::chrono::steady_clock::now() < until) {
        pollfd readable = {link, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0)
            continue;
        uint8_t bytes[4096];
        ssize_t count = read(link, bytes, sizeof bytes);
        if (count > 0)
            received.insert(received.end(), bytes, bytes + count);
        while (received.size() >= CMWRAP_HEADER_BYTES) {
            // The pipe pads between frames.
            if (received[0] != CMWRAP_START) {
                received.erase(received.begin());
                continue;
            }
            const size_t size = 4u * ((size_t(received[2]) << 8 | received[3]) + 4);
            if (received.size() < size)
                break;
            const uint8_t* message = received.data() + CMWRAP_HEADER_BYTES;
            answered = answered || (size >= CMWRAP_HEADER_BYTES + 8 && message[1] == sequence
                                    && (message[4] & MANDOLIN_FLAG_REPLY) && message[5] == 1);
            received.erase(received.begin(), received.begin() + long(size));
        }
    }
    close(link);
    EXPECT_TRUE(answered);
}

} // namespace
