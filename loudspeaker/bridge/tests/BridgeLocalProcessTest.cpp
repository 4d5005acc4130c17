#include "bridge/tests/BridgeFixture.h"
#include "bridge/tests/BridgeTestFrames.h"
#include "dantekit/ConMonKit.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The PC's client id: the frame's first address word is its low half.
const uint64_t localClient = 0x0000BEEF12345678ull;
const uint32_t pcAddress1 = 0x12345678;
const uint32_t pcAddress2 = 0x0000BEEF;

class BridgeLocalProcessTest : public BridgeProcessTest {
protected:
    void startOnHub(const std::string& program = DIVED_APP)
    {
        startBridge(program);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    }

    // The bytes of a NESTED request from the PC for a node.
    static std::vector<uint8_t> nestedFrame(uint8_t sequence, uint32_t node, uint8_t innerId,
                                            std::vector<uint32_t> words = {})
    {
        words.insert(words.begin(), node | (uint32_t(innerId) << 16));
        return frame(CMWRAP_FLAG_REQUEST, localClient,
                     sim::SimMandolinMessage(sequence, MANDOLIN_MSG_NESTED, 0, std::move(words)));
    }

    void ask(const std::vector<uint8_t>& body) { ASSERT_TRUE(pc_->sendControl(deviceName_, body)); }

    // Waits for the bridge's status message that answers the PC's NESTED
    // request of that sequence number.
    bool answered(uint8_t sequence, BridgeTestFrame* answer, int timeoutMs = 5000)
    {
        sim::SimDanteMessage found;
        auto accept = [&](const sim::SimDanteMessage& message) {
            if (message.source != deviceName_ || message.channel != CONMON_CHANNEL_STATUS)
                return false;
            std::vector<BridgeTestFrame> frames = bridgeTestFrames(message.body);
            return frames.size() == 1 && frames[0].id == MANDOLIN_MSG_NESTED
                   && (frames[0].flags & MANDOLIN_FLAG_REPLY) && frames[0].sequence == sequence;
        };
        if (!pc_->waitFor(accept, timeoutMs, 0, &found))
            return false;
        *answer = bridgeTestFrames(found.body)[0];
        return true;
    }

    // The value printed behind a text in the bridge's console, in hex.
    uint32_t printedHex(const std::string& text, size_t skip = 0)
    {
        const std::string& printed = bridge_->printed();
        size_t at = printed.find(text);
        EXPECT_NE(at, std::string::npos) << printed;
        return at == std::string::npos ? 0 : uint32_t(std::strtoul(printed.c_str() + at + text.size() + skip, nullptr, 16));
    }
};

TEST_F(BridgeLocalProcessTest, NestedSoftwareInfoForTheModuleIsAnsweredByTheBridgeItself)
{
    startOnHub();
    // The request for the governor's node goes first: it reaches the pipe
    // and is not answered here.
    std::vector<uint8_t> forGovernor = nestedFrame(1, MANDOLIN_NODE_GOVN, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    std::vector<uint8_t> forModule = nestedFrame(2, MANDOLIN_NODE_BROOKLYN, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    ask(forGovernor);
    ask(forModule);

    BridgeTestFrame answer;
    ASSERT_TRUE(answered(2, &answer)) << bridge_->printed();
    EXPECT_EQ(answer.address1, pcAddress1);
    EXPECT_EQ(answer.address2, pcAddress2);
    EXPECT_EQ(answer.cmwrapFlags, CMWRAP_FLAG_REPLY);
    EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(answer.words, (std::vector<uint32_t>{4u << 16 | 1, 0x01010002, 3, 0x0100002B}));

    EXPECT_TRUE(pipe_->waitForBytes(forGovernor, 0, 5000));
    EXPECT_TRUE(pipe_->waitForBytes(forModule, 0, 5000));
    EXPECT_FALSE(answered(1, &answer, 200));
}

TEST_F(BridgeLocalProcessTest, HardwareInfoCarriesTheMacTheNetworkReported)
{
    startOnHub();
    ASSERT_TRUE(bridge_->waitFor("conmon_handle_networks_changed mac: ")) << bridge_->printed();
    size_t line = bridge_->printed().find("conmon_handle_networks_changed mac: ");
    ASSERT_TRUE(bridge_->waitFor("\n", 5000, line)) << bridge_->printed();
    uint32_t macHigh = printedHex("conmon_handle_networks_changed mac: ");
    uint32_t macLow = printedHex("conmon_handle_networks_changed mac: ", 9);
    EXPECT_NE(macHigh | macLow, 0u);

    ask(nestedFrame(3, MANDOLIN_NODE_BROOKLYN, MANDOLIN_MSG_GET_HARDWARE_INFO));
    BridgeTestFrame answer;
    ASSERT_TRUE(answered(3, &answer)) << bridge_->printed();
    EXPECT_EQ(answer.words, (std::vector<uint32_t>{3u << 16 | 1, 0x20030000 | macHigh, macLow}));
    EXPECT_TRUE(bridge_->waitFor("Hardware info = ", 5000)) << bridge_->printed();
}

TEST_F(BridgeLocalProcessTest, AnswersLongerThanAConMonMessageAreRefused)
{
    startOnHub();
    // 354 words of answer, NESTED and framed, are 1448 bytes: one more is
    // more than a ConMon message carries.
    ask(nestedFrame(4, MANDOLIN_NODE_BROOKLYN, MANDOLIN_MSG_PING, {354}));
    ask(nestedFrame(5, MANDOLIN_NODE_BROOKLYN, MANDOLIN_MSG_PING, {355}));

    BridgeTestFrame answer;
    ASSERT_TRUE(answered(4, &answer)) << bridge_->printed();
    EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY);
    ASSERT_EQ(answer.words.size(), 355u);
    EXPECT_EQ(answer.words[0], 1u << 16 | 1);

    ASSERT_TRUE(answered(5, &answer)) << bridge_->printed();
    EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(answer.words, (std::vector<uint32_t>{1u << 16 | 1, uint32_t(MANDOLIN_ERROR_INVALID_DATA)}));
}

TEST_F(BridgeLocalProcessTest, GovernorsRequestsAreAnsweredIntoThePipe)
{
    // No network needed: the pipe side works on its own.
    startBridge(DIVED_LOSK_APP);
    ASSERT_FALSE(HasFatalFailure());
    pipe_->write(frame(CMWRAP_FLAG_REQUEST, 0, sim::SimMandolinMessage(9, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0)));
    pipe_->write(frame(CMWRAP_FLAG_REQUEST, 0, sim::SimMandolinMessage(10, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {5})));

    auto find = [&](uint8_t sequence, BridgeTestFrame* out) {
        for (const BridgeTestFrame& frame : piped()) {
            if ((frame.flags & MANDOLIN_FLAG_REPLY) && frame.sequence == sequence) {
                *out = frame;
                return true;
            }
        }
        return false;
    };
    BridgeTestFrame software;
    BridgeTestFrame refusal;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(find(9, &software) && find(10, &refusal)) && std::chrono::steady_clock::now() < deadline)
        pipe_->waitForReceived(pipe_->received().size() + 1, 100);

    ASSERT_TRUE(find(9, &software)) << bridge_->printed();
    EXPECT_EQ(software.cmwrapFlags, CMWRAP_FLAG_REPLY);
    EXPECT_EQ(software.address1, 0u);
    EXPECT_EQ(software.address2, 0u);
    EXPECT_EQ(software.id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(software.words, (std::vector<uint32_t>{0x01010002, 3, 0x01000022}));
    ASSERT_TRUE(find(10, &refusal)) << bridge_->printed();
    EXPECT_EQ(refusal.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(refusal.words, (std::vector<uint32_t>{uint32_t(MANDOLIN_ERROR_UNIMPLEMENTED_MSGID)}));
}

} // namespace
