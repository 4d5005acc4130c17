/*
 * Drives a running bridge program from both ends and checks what comes out: the tests read and
 * write pipe_ on the governor's side, send and listen through pc_ on the Dante side, and search
 * the text the program printed. Tests that use the network wait until the bridge is on the hub
 * before they send. Output comes in its own time, so expected events are waited for with a limit,
 * and a check that something did not happen stands after the expected events have arrived.
 */
#include "bridge/tests/BridgeFixture.h"
#include "bridge/tests/BridgeTestFrames.h"
#include "dantekit/ConMonKit.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string STARS(60, '*');
const uint64_t PC_CLIENT = 0x0000000100000002ull;

// A NESTED PING for the Dante module asking for one word back, padded so
// that its frame holds the given number of words.
std::vector<uint8_t> modulePing(uint8_t sequence, uint32_t frameWords)
{
    // Three words of the frame are message overhead, so a frame of 2048 words leaves 2045 here and
    // takes 16 + 4 * 2048 = 8208 bytes. frameWords must be at least 5, or the two writes below
    // fall outside the vector.
    std::vector<uint32_t> words(frameWords - 3, 0);
    words[0] = uint32_t(MANDOLIN_MSG_PING) << 16 | 1u;
    words[1] = 1;
    return sim::SimCMWrapFrame(2, PC_CLIENT, sim::SimMandolinMessage(sequence, MANDOLIN_MSG_NESTED, 0, words));
}

bool isModuleReply(const sim::SimDanteMessage& message, uint8_t sequence)
{
    // The channel is checked first. A body may hold several frames, and one with the right id and
    // sequence and bit 0 of its flags set, the mark of a reply, is enough.
    if (message.channel != CONMON_CHANNEL_STATUS)
        return false;
    for (const BridgeTestFrame& frame : bridgeTestFrames(message.body, false))
        if (frame.id == MANDOLIN_MSG_NESTED && frame.sequence == sequence && (frame.flags & 1))
            return true;
    return false;
}

class BridgeProgramTest : public BridgeProcessTest {
protected:
    static std::function<bool(const BridgeTestFrame&)> linkParameter(uint32_t value, uint32_t parameter = 11)
    {
        // Both values are captured by copy because the returned predicate is used after this call
        // has ended.
        return [value, parameter](const BridgeTestFrame& frame) {
            return frame.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER
                   && frame.words == std::vector<uint32_t>{parameter, 0x20000200u, value};
        };
    }
};

TEST_F(BridgeProgramTest, BannerStandsBetweenTwoLinesOfSixtyStars)
{
    struct Case {
        const char* program;
        const char* banner;
    };
    const Case cases[] = {
        {DIVED_APP, "Dived Version Oct 04, 2023 - V01.00, Build 0x002B (43)\n"},
        {DIVED_DRUP_APP, "DivedDrupApp Version Sept 18, 2024 - V01.00, Build 0x0015 (21)\n"},
        {DIVED_LOSK_APP, "DivedLoskApp Version Dec 05, 2023 - V01.00, Build 0x0022 (34)\n"},
    };
    for (const Case& c : cases) {
        // The previous round's program goes before its pipe, and both go before startBridge sets
        // up the next ones.
        bridge_.reset();
        pipe_.reset();
        startBridge(c.program, false);
        const std::string expected = "\n" + STARS + "\n" + c.banner + STARS + "\n\n";
        ASSERT_TRUE(bridge_->waitFor(expected, 5000)) << bridge_->printed();
        // The wait shows that the text was printed; this compare also demands that nothing stands
        // in front of it.
        EXPECT_EQ(bridge_->printed().compare(0, expected.size(), expected), 0) << bridge_->printed();
        EXPECT_TRUE(bridge_->waitFor("*/dev/spi/pipe8* Failed to open device\n", 5000)) << bridge_->printed();
    }
}

TEST_F(BridgeProgramTest, FirstFrameInThePipeIsTheStartUpNotice)
{
    startBridge();
    const std::vector<uint8_t> notice = frame(0, 0, sim::SimMandolinMessage(0, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 8, {11}));
    // With fewer bytes the range taken below would run past the end of received, so a short read
    // has to stop the test.
    ASSERT_TRUE(pipe_->waitForReceived(notice.size(), 5000));
    std::vector<uint8_t> received = pipe_->received();
    EXPECT_EQ(std::vector<uint8_t>(received.begin(), received.begin() + notice.size()), notice);
}

TEST_F(BridgeProgramTest, ControlMessageFrameReachesThePipeByteForByte)
{
    startBridge();
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    const std::vector<uint8_t> request =
        frame(2, PC_CLIENT, sim::SimMandolinMessage(7, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                                    {9, 0x20000300u, 0x447A0000u}));
    // Start-up frames may be in the pipe already; searching from here on keeps them out of the
    // comparison.
    size_t from = pipe_->received().size();
    ASSERT_TRUE(pc_->sendControl(deviceName_, request));
    EXPECT_TRUE(pipe_->waitForBytes(request, from, 3000));
}

// Both frames are longer than a control message: the PC's pieces are staged
// one behind the other and read as one frame.
TEST_F(BridgeProgramTest, FrameOver2048WordsIsDumpedAndOneOf2048IsHandled)
{
    startBridge();
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    // The frame that is too long goes first: once the answer to 40 has come, 41 has been dealt
    // with, and its missing answer can be checked without waiting.
    for (const std::vector<uint8_t>& bytes : {modulePing(41, 2049), modulePing(40, 2048)}) {
        for (size_t at = 0; at < bytes.size(); at += CONMON_MESSAGE_MAX_BODY_SIZE) {
            size_t end = std::min(bytes.size(), at + CONMON_MESSAGE_MAX_BODY_SIZE);
            ASSERT_TRUE(pc_->sendControl(deviceName_, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + end)));
        }
    }
    EXPECT_TRUE(bridge_->waitFor("Message is dumped because too long, length=2049, max=2048", 5000))
        << bridge_->printed();
    EXPECT_TRUE(pc_->waitFor([](const sim::SimDanteMessage& message) { return isModuleReply(message, 40); }, 5000));
    EXPECT_FALSE(pc_->waitFor([](const sim::SimDanteMessage& message) { return isModuleReply(message, 41); }, 0));
    EXPECT_EQ(bridge_->printed().find("Message is dumped because too long, length=2048"), std::string::npos);
}

TEST_F(BridgeProgramTest, PipeFrameWithTheMeteringFlagLeavesAsMeteringOthersAsStatus)
{
    startBridge();
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    ASSERT_TRUE(pc_->subscribeMetering(deviceName_));
    const std::vector<uint8_t> meters =
        frame(4, PC_CLIENT, sim::SimMandolinMessage(3, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 8, {0, 0x20000100u, 5}));
    const std::vector<uint8_t> reply = frame(1, PC_CLIENT, sim::SimMandolinMessage(4, MANDOLIN_MSG_PING, 1));
    pipe_->write(meters);
    pipe_->write(reply);
    const std::string device = deviceName_;
    // The predicates hold body by reference, so they may be used only while meters and reply
    // exist.
    auto from = [&device](uint16_t channel, const std::vector<uint8_t>& body) {
        return [&device, channel, &body](const sim::SimDanteMessage& message) {
            return message.source == device && message.channel == channel && message.body == body;
        };
    };
    EXPECT_TRUE(pc_->waitFor(from(CONMON_CHANNEL_METERING, meters), 5000));
    EXPECT_TRUE(pc_->waitFor(from(CONMON_CHANNEL_STATUS, reply), 5000));
    EXPECT_FALSE(pc_->waitFor(from(CONMON_CHANNEL_STATUS, meters), 0));
    EXPECT_FALSE(pc_->waitFor(from(CONMON_CHANNEL_METERING, reply), 0));
}

// As soon as ConMon is up the governor hears the name, the addresses and
// the link; a link going down reaches it within about a second.
TEST_F(BridgeProgramTest, ModuleStateAndLinkReachTheGovernor)
{
    startBridge();
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    // "Bridge-Test" as it lies in memory, four characters to a word.
    const std::vector<uint32_t> name = {3, 0x64697242u, 0x542D6567u, 0x00747365u};
    // 0x64697242 is "Brid" with its first character in the lowest byte, followed by "ge-T" and by
    // "est" with the closing zero. The 3 in front tells that the state is a name.
    EXPECT_TRUE(waitForPipeFrame(
        [&name](const BridgeTestFrame& frame) {
            return frame.id == MANDOLIN_MSG_SET_SYSTEM_STATE && frame.words == name;
        },
        3000));
    EXPECT_TRUE(waitForPipeFrame(
        [](const BridgeTestFrame& frame) {
            // State 4 is the address, and here the first octet lies in the highest byte:
            // 0x7F000001 is 127.0.0.1.
            return frame.id == MANDOLIN_MSG_SET_SYSTEM_STATE && frame.words.size() == 3 && frame.words[0] == 4
                   && frame.words[1] == 0x7F000001u;
        },
        3000));
    EXPECT_TRUE(waitForPipeFrame(linkParameter(1), 3000));

    // The command's answer has to begin with "ok"; if it was refused, waiting for the link to go
    // down would tell nothing.
    ASSERT_EQ(pc_->command("link " + deviceName_ + " 0").rfind("ok", 0), 0u);
    EXPECT_TRUE(waitForPipeFrame(linkParameter(0), 3000));
}

// The subwoofer build keeps only the first interface's MAC and sends the
// link as parameter 13; it reports no addresses and no name.
TEST_F(BridgeProgramTest, SubwooferBuildSendsTheLinkAsParameter13Only)
{
    startBridge(DIVED_DRUP_APP);
    ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    EXPECT_TRUE(waitForPipeFrame(linkParameter(1, 13), 3000));
    EXPECT_TRUE(bridge_->waitFor("HANDLING network link: 1\n", 3000)) << bridge_->printed();
    // This line shows that the network handler has run, so the address text and the state frames
    // can then be checked as absent without a wait.
    EXPECT_TRUE(bridge_->waitFor("conmon_handle_networks_changed: ", 3000)) << bridge_->printed();
    EXPECT_EQ(bridge_->printed().find("conmon_handle_networks_changed ip:"), std::string::npos);
    EXPECT_FALSE(waitForPipeFrame(
        [](const BridgeTestFrame& frame) { return frame.id == MANDOLIN_MSG_SET_SYSTEM_STATE; }, 0));
}

} // namespace
