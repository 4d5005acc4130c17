#include "governor/tests/SimulatedGovernor.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// The client's PING and the governor's reply, as the Dante module's pipe
// carries them.
const Bytes ping = {0xAC, 0x02, 0x00, 0x02, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67,
                    0xFE, 0x01, 0xFA, 0x90, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x52};
const Bytes pingReply = {0xAC, 0x01, 0x00, 0x02, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67,
                         0xFE, 0x01, 0xFA, 0x91, 0xAB, 0x01, 0x00, 0x00, 0x01, 0x01, 0xFF, 0x51};

// Parameter 1 of target 3 set to 2, and its acknowledgement.
const Bytes set = {0xAB, 0x07, 0x00, 0x03, 0x00, 0x13, 0xFF, 0x37, 0x00, 0x00, 0x00, 0x01,
                   0x20, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xD9};
const Bytes setAck = {0xAB, 0x07, 0x00, 0x00, 0x01, 0x13, 0xFF, 0x39};

// A governor process among the simulated hardware of its loudspeaker.
class GovernorLinksProcessTest : public SimulatedGovernorTest {
protected:
    // Waits until the module has been sent the bytes, after what it had.
    bool moduleReceives(const Bytes& expected, size_t after = 0)
    {
        return loudspeaker_.module().waitForBytes(expected, after, 5000);
    }
    // Waits until the DSP has been sent parameter 1 of target 3 set to 2.
    bool dspReceivesSetOfTwo()
    {
        const std::vector<uint32_t> words = {1, 0x20000300, 2};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            for (const sim::SimSharcDsp::Message& message : loudspeaker_.dsp().received()) {
                if (message.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && message.words == words)
                    return true;
            }
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

TEST_F(GovernorLinksProcessTest, AnswersPingAndSetOverBothLinks)
{
    startGovernor();
    loudspeaker_.module().send(ping);
    EXPECT_TRUE(moduleReceives(pingReply)) << governor_->printed();

    loudspeaker_.module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, set));
    EXPECT_TRUE(moduleReceives(sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, client, setAck))) << governor_->printed();
    // The DSP's first contact starts the upload of the whole state, whose
    // SET messages may come first: the one passed on is the one with 2.
    EXPECT_TRUE(dspReceivesSetOfTwo()) << governor_->printed();
    EXPECT_EQ(loudspeaker_.dsp().parameter(3, 1), 2u);
    EXPECT_EQ(governor_->printed().find("Cannot open value file"), std::string::npos);
    EXPECT_EQ(governor_->printed().find("ioctrl"), std::string::npos);
}

TEST_F(GovernorLinksProcessTest, KilledAndStartedAgainItAnswersAndItsFilesStandWhole)
{
    const std::string errorLog = "/home/user/LoskGovernorApp/Log/ErrorLog.dat";
    startGovernor();
    loudspeaker_.module().send(ping);
    ASSERT_TRUE(moduleReceives(pingReply));
    const std::string firstStart = root_.read(errorLog);
    ASSERT_EQ(firstStart.size(), 16u);
    governor_->kill(SIGKILL);

    size_t before = loudspeaker_.module().received().size();
    startGovernor();
    loudspeaker_.module().send(ping);
    EXPECT_TRUE(moduleReceives(pingReply, before)) << governor_->printed();
    const std::string bothStarts = root_.read(errorLog);
    ASSERT_EQ(bothStarts.size(), 32u);
    EXPECT_EQ(bothStarts.substr(0, 16), firstStart);
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt").size(), 27u);
}

// The word that follows the start of a MANDOLIN message in the bytes, or
// false when the bytes hold no such start.
bool wordAfter(const Bytes& bytes, const Bytes& start, size_t offset, uint32_t* word)
{
    auto at = std::search(bytes.begin(), bytes.end(), start.begin(), start.end());
    size_t index = size_t(at - bytes.begin()) + offset;
    if (at == bytes.end() || index + 4 > bytes.size())
        return false;
    *word = uint32_t(bytes[index]) << 24 | uint32_t(bytes[index + 1]) << 16 | uint32_t(bytes[index + 2]) << 8
            | bytes[index + 3];
    return true;
}

// The DSP answers what the PC asks it NESTED through the governor, and holds
// the same snapshot as the governor once its first contact's upload of the
// state has ended.
TEST_F(GovernorLinksProcessTest, DspAnswersNestedStatusWithTheGovernorsSnapshotCrc)
{
    const uint32_t crcStatus = 10;
    const uint32_t forDsp = uint32_t(MANDOLIN_MSG_GET_SYSTEM_STATUS) << 16 | MANDOLIN_NODE_DSP1;
    const std::vector<uint32_t> uploadEnd = {MANDOLIN_SE_UNLOCK_CHANGES, 0};
    startGovernor();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool uploaded = false;
    while (!uploaded && std::chrono::steady_clock::now() < until) {
        for (const sim::SimSharcDsp::Message& message : loudspeaker_.dsp().received())
            uploaded = uploaded || (message.id == MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT && message.words == uploadEnd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(uploaded) << governor_->printed();

    sim::SimDanteModule& module = loudspeaker_.module();
    module.send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client,
                                    sim::SimMandolinMessage(0x41, MANDOLIN_MSG_NESTED, 0, {forDsp, crcStatus})));
    module.send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client,
                                    sim::SimMandolinMessage(0x42, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {crcStatus})));
    const Bytes dspAnswer = {0xAB, 0x41, 0x00, 0x03, MANDOLIN_FLAG_REPLY, MANDOLIN_MSG_NESTED};
    const Bytes governorAnswer = {0xAB, 0x42, 0x00, 0x02, MANDOLIN_FLAG_REPLY, MANDOLIN_MSG_GET_SYSTEM_STATUS};
    ASSERT_TRUE(module.waitForBytes(dspAnswer, 0, 5000)) << governor_->printed();
    ASSERT_TRUE(module.waitForBytes(governorAnswer, 0, 5000)) << governor_->printed();
    const Bytes received = module.received();
    uint32_t nested = 0;
    uint32_t status = 0;
    uint32_t dspCrc = 0;
    uint32_t governorCrc = 1;
    ASSERT_TRUE(wordAfter(received, dspAnswer, 8, &nested));
    ASSERT_TRUE(wordAfter(received, dspAnswer, 12, &status));
    ASSERT_TRUE(wordAfter(received, dspAnswer, 16, &dspCrc));
    ASSERT_TRUE(wordAfter(received, governorAnswer, 12, &governorCrc));
    EXPECT_EQ(nested, forDsp);
    EXPECT_EQ(status, crcStatus);
    EXPECT_EQ(dspCrc, governorCrc);
}

TEST_F(GovernorLinksProcessTest, GarbageFromBothPeersIsSkippedAndTheNextRequestAnswered)
{
    startGovernor();
    std::mt19937 random(7);
    Bytes garbage(3000);
    for (uint8_t& byte : garbage)
        byte = uint8_t(random());
    sim::SimDanteModule& module = loudspeaker_.module();
    module.sendRaw(garbage);
    module.sendRaw(sim::SimDanteModule::packet(1501, Bytes(40, 0x44)));
    Bytes badFrame = ping;
    badFrame[20] ^= 0xFF;
    module.send(badFrame);
    // One frame cut over two module packets.
    module.sendRaw(sim::SimDanteModule::packet(10, Bytes(ping.begin(), ping.begin() + 10)));
    module.sendRaw(sim::SimDanteModule::packet(14, Bytes(ping.begin() + 10, ping.end())));
    loudspeaker_.dsp().sendRaw(garbage);
    loudspeaker_.dsp().sendRaw({'D', 'S', 'P', 0, 0x01, 0x00, 0x00, 0x00});
    EXPECT_TRUE(moduleReceives(pingReply)) << governor_->printed();

    size_t before = module.received().size();
    module.send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, set));
    EXPECT_TRUE(moduleReceives(sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, client, setAck), before));
    EXPECT_TRUE(governor_->waitFor("SPI packet size too large: 1501 > 1500")) << governor_->printed();
}

} // namespace
