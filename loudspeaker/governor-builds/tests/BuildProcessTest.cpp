#include "governor-builds/tests/ProcessWait.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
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
    // The board is set up before the governor starts when a step is given.
    void start(const char* program, Board board, const std::function<void()>& beforeGovernor = {})
    {
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), board);
        ASSERT_TRUE(board_->ready());
        if (beforeGovernor)
            beforeGovernor();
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

size_t softwareInfoRequests(const sim::SimSharcDsp& dsp)
{
    size_t count = 0;
    for (const sim::SimSharcDsp::Message& message : dsp.received())
        count += message.id == MANDOLIN_MSG_GET_SOFTWARE_INFO && !(message.flags & MANDOLIN_FLAG_REPLY);
    return count;
}

// Each DSP's first message brings one software-info request to it; the
// client's own request is answered with the build's words and goes on to
// each DSP once.
TEST_F(BuildProcess, ThePlatformBuildAsksEachDspForItsSoftwareOnceAtFirstContactAndForTheClient)
{
    start(YUB_GOVERNOR_APP, Board::YUB);
    for (int number : {1, 2}) {
        EXPECT_TRUE(waitUntil([&] { return softwareInfoRequests(board_->dsp(number)) == 1; }, std::chrono::seconds(30)))
            << number << printed();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(softwareInfoRequests(board_->dsp(2)), 1u);

    const uint64_t client = 0x0123456789ABCDEFull;
    const size_t before = board_->module().received().size();
    board_->module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client,
                                              sim::SimMandolinMessage(0x31, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0)));
    std::vector<uint32_t> words;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::vector<uint8_t> got = board_->module().received();
            for (size_t at = before; at + 24 <= got.size(); ++at) {
                const uint8_t* m = got.data() + at + CMWRAP_HEADER_BYTES;
                if (got[at] == CMWRAP_START && m[0] == 0xAB && m[1] == 0x31 && m[5] == MANDOLIN_MSG_GET_SOFTWARE_INFO
                    && (m[4] & MANDOLIN_FLAG_REPLY) && at + CMWRAP_HEADER_BYTES + 8 + 4 * 13 <= got.size()) {
                    words.clear();
                    for (int i = 0; i < 13; ++i) {
                        const uint8_t* w = m + 8 + 4 * i;
                        words.push_back(uint32_t(w[0]) << 24 | uint32_t(w[1]) << 16 | uint32_t(w[2]) << 8 | w[3]);
                    }
                    return true;
                }
            }
            return false;
        },
        std::chrono::seconds(10)))
        << printed();
    EXPECT_EQ(words[0], 0x01010005u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 0x01010009u);
    EXPECT_EQ(words[12], 9u);
    for (int number : {1, 2}) {
        EXPECT_TRUE(waitUntil([&] { return softwareInfoRequests(board_->dsp(number)) == 2; }, std::chrono::seconds(5)))
            << number;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(softwareInfoRequests(board_->dsp(1)), 2u);
    EXPECT_EQ(softwareInfoRequests(board_->dsp(2)), 2u);
}

// A snapshot of the platform build's own, loaded at the client's request,
// goes to both DSPs whole, whether it is loaded after each DSP's first
// contact or before it. Before, the first contact starts the transfer of
// the state again while blocks of the snapshot's transfer still wait behind
// the DSP's unanswered ping; whether one is taken before the new transfer's
// first step depends on the passes' timing, so that order runs a few times.
class BuildSnapshotLoad : public BuildProcess, public testing::WithParamInterface<int> {
protected:
    bool beforeFirstContact() const { return GetParam() > 0; }
};

TEST_P(BuildSnapshotLoad, ThePlatformBuildSendsALoadedSnapshotToBothDsps)
{
    const uint32_t words = 3725;
    std::vector<uint32_t> values(words, 0x40200000u);
    std::string file(16 + 4 * words, '\0');
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(values.data()), uInt(4 * words)));
    const uint32_t header[4] = {5, 0, words, crc};
    std::memcpy(&file[0], header, sizeof header);
    std::memcpy(&file[16], values.data(), 4 * words);
    root_.write("/home/user/YubGovernorApp/Snapshot/Snapshot5.dat", file);
    start(YUB_GOVERNOR_APP, Board::YUB, [&] {
        for (int number : {1, 2})
            board_->dsp(number).setSilent(beforeFirstContact());
    });
    if (!beforeFirstContact()) {
        for (int number : {1, 2}) {
            ASSERT_TRUE(
                waitUntil([&] { return softwareInfoRequests(board_->dsp(number)) == 1; }, std::chrono::seconds(30)))
                << number;
        }
    }
    board_->module().send(sim::SimCMWrapFrame(
        CMWRAP_FLAG_REQUEST, 0x0123456789ABCDEFull,
        sim::SimMandolinMessage(0x44, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, {MANDOLIN_AE_LOAD_SNAPSHOT, 5})));
    ASSERT_TRUE(governor_->waitFor("prm_SnapshotLoadRead: Snapshot=5 end VALID")) << printed();
    if (beforeFirstContact()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int number : {1, 2}) {
            ASSERT_EQ(softwareInfoRequests(board_->dsp(number)), 0u) << number;
            board_->dsp(number).setSilent(false);
        }
    }
    for (int number : {1, 2}) {
        EXPECT_TRUE(waitUntil([&] { return board_->dsp(number).parameter(3, words) == 0x40200000u; },
                              std::chrono::seconds(60)))
            << number << printed();
        EXPECT_EQ(board_->dsp(number).parameter(3, 1), 0x40200000u) << number;
    }
}

// 0 loads the snapshot after first contact; the others are rounds of the
// load before it.
INSTANTIATE_TEST_SUITE_P(, BuildSnapshotLoad, testing::Range(0, 5), [](const testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("AfterFirstContact") : "BeforeFirstContact" + std::to_string(info.param);
});

// Node 4 is DSP 2: the client's NESTED request reaches it as the wire carries
// it, and its answer comes back under the client's number and address.
TEST_F(BuildProcess, ThePlatformBuildRoutesNodeFourToTheSecondDsp)
{
    start(YUB_GOVERNOR_APP, Board::YUB);
    const uint64_t client = 0x0123456789ABCDEFull;
    const uint32_t node4Status = uint32_t(MANDOLIN_MSG_GET_SYSTEM_STATUS) << 16 | 4;
    board_->module().send(sim::SimCMWrapFrame(
        CMWRAP_FLAG_REQUEST, client, sim::SimMandolinMessage(0x52, MANDOLIN_MSG_NESTED, 0, {node4Status, 10})));
    auto nestedAt = [](const sim::SimSharcDsp& dsp) {
        for (const sim::SimSharcDsp::Message& message : dsp.received()) {
            if (message.id == MANDOLIN_MSG_NESTED && !message.words.empty() && message.words[0] == node4Status)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return nestedAt(board_->dsp(2)); }, std::chrono::seconds(10))) << printed();
    EXPECT_FALSE(nestedAt(board_->dsp(1)));
    // The answer: a NESTED reply for node 4 under the client's number, in a
    // frame to the client.
    const std::vector<uint8_t> clientAddress = {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
    EXPECT_TRUE(waitUntil(
        [&] {
            std::vector<uint8_t> got = board_->module().received();
            for (size_t at = 0; at + CMWRAP_HEADER_BYTES + 12 <= got.size(); ++at) {
                const uint8_t* m = got.data() + at + CMWRAP_HEADER_BYTES;
                if (got[at] == CMWRAP_START && std::equal(clientAddress.begin(), clientAddress.end(), got.begin() + long(at) + 4)
                    && m[0] == 0xAB && m[1] == 0x52 && m[5] == MANDOLIN_MSG_NESTED && (m[4] & MANDOLIN_FLAG_REPLY)
                    && m[10] == 0 && m[11] == 4)
                    return true;
            }
            return false;
        },
        std::chrono::seconds(10)))
        << printed();
}

// The reply of the given sequence number and message id that comes through
// the pipe within the time, its payload words; none when nothing came.
bool pipeReply(int link, uint8_t sequence, uint8_t id, std::vector<uint32_t>* words)
{
    std::vector<uint8_t> received;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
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
            if (size >= CMWRAP_HEADER_BYTES + 8 && message[1] == sequence && (message[4] & MANDOLIN_FLAG_REPLY)
                && message[5] == id) {
                const size_t length = size_t(message[2]) << 8 | message[3];
                words->clear();
                for (size_t i = 0; i < length && CMWRAP_HEADER_BYTES + 8 + 4 * (i + 1) <= size; ++i) {
                    const uint8_t* word = message + 8 + 4 * i;
                    words->push_back(uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8
                                     | word[3]);
                }
                return true;
            }
            received.erase(received.begin(), received.begin() + long(size));
        }
    }
    return false;
}

// The platform build on its board as a process of its own, reached as the bridge
// reaches it: CMWrap frames through the SPI pipe. A mirror faces its bottom window.
TEST(BuildRoadTest, ThePlatformBuildAnswersThroughThePipeOfItsBoardsProcess)
{
    TempRoot root;
    const std::string governorRoot = root.at("/unit");
    const std::string pipe = root.at("/unit.pipe");
    sim::DaemonProcess refused(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                               {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--board=dornet"});
    EXPECT_EQ(refused.exitStatus(), 2);
    // The platform has no fifth window to put a mirror in front of.
    sim::DaemonProcess noWindow(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                                {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--board=yub", "--ir-reflect=4"});
    EXPECT_EQ(noWindow.exitStatus(), 1);

    sim::DaemonProcess hardware(SIM_LOUDSPEAKER_HARDWARE, root.path(),
                                {"--governor-root=" + governorRoot, "--pipe=" + pipe, "--board=yub", "--ir-reflect=1"});
    ASSERT_TRUE(hardware.waitFor("loudspeaker hardware ready")) << hardware.printed();
    sim::DaemonProcess governor(YUB_GOVERNOR_APP, governorRoot, {});
    ASSERT_TRUE(governor.waitFor(started)) << governor.printed();
    // The board's process serves the second DSP's device too.
    EXPECT_EQ(governor.printed().find("/dev/spidev3.0, file=-1"), std::string::npos) << governor.printed();

    int link = open(pipe.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(link, 0);
    uint8_t sequence = 7;
    // Frames of the governor's own come first: it asks the module for its
    // information at first contact.
    auto ask = [&](uint8_t id, const std::vector<uint32_t>& words, std::vector<uint32_t>* reply) {
        const std::vector<uint8_t> frame = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, 0x0123456789ABCDEFull,
                                                               sim::SimMandolinMessage(sequence, id, 0, words));
        if (write(link, frame.data(), frame.size()) != ssize_t(frame.size()))
            return false;
        return pipeReply(link, sequence++, id, reply);
    };
    std::vector<uint32_t> reply;
    EXPECT_TRUE(ask(1, {}, &reply));
    const std::vector<uint32_t> selfTest = {MANDOLIN_CUSTOM_IRDA, 9, 1};
    ASSERT_TRUE(ask(MANDOLIN_MSG_CUSTOM, selfTest, &reply));
    EXPECT_EQ(reply, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 9, 2, 10}));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reply.size() > 2 && reply[2] == 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(ask(MANDOLIN_MSG_CUSTOM, selfTest, &reply));
    }
    EXPECT_EQ(reply, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 9, 1})) << governor.printed();
    close(link);
}

} // namespace
