#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// DornetGovernorApp beside the display line's hardware: the PC's service and
// factory commands reach it through the Dante module, the sweep goes to the
// three DSPs, and the QC operator works the front panel.

namespace {

typedef std::vector<uint8_t> ServiceBytes;
typedef std::vector<uint32_t> ServiceWords;

const uint64_t serviceClient = 0x0102030405060708ull;

struct ServiceMessage {
    uint8_t flags;
    uint8_t id;
    ServiceWords words;
};

ServiceMessage serviceParse(const ServiceBytes& message)
{
    ServiceMessage parsed{message[4], message[5], {}};
    for (size_t at = 8; at + 4 < message.size(); at += 4)
        parsed.words.push_back(uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                               | uint32_t(message[at + 2]) << 8 | message[at + 3]);
    return parsed;
}

uint32_t serviceFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class DornetServiceProcess : public testing::Test {
protected:
    void SetUp() override
    {
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path());
        ASSERT_TRUE(hardware_->ready());
        governor_ = std::make_unique<sim::DaemonProcess>(DORNET_GOVERNOR_APP, root_.path(),
                                                         std::vector<std::string>{"-S", "0"});
        ASSERT_TRUE(governor_->waitFor("main - starting main loop\n")) << governor_->printed();
        for (int dsp = 1; dsp <= 3; ++dsp)
            ASSERT_TRUE(hardware_->dsp(dsp).waitForMessage(MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER,
                                                           std::chrono::milliseconds(10000)))
                << governor_->printed();
    }
    void TearDown() override { governor_.reset(); }

    void send(uint8_t id, const ServiceWords& words)
    {
        hardware_->module().send(sim::SimCMWrapFrame(2, serviceClient, sim::SimMandolinMessage(sequence_++, id, 0, words)));
    }
    // The replies for the id the Dante module has had, waiting up to the time
    // for the count.
    std::vector<ServiceMessage> replies(uint8_t id, size_t count = 1, int timeoutMs = 10000)
    {
        std::vector<ServiceMessage> found;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            found.clear();
            int bad = 0;
            for (const ServiceBytes& message : sim::SimCMWrapMessages(hardware_->module().received(), &bad)) {
                ServiceMessage parsed = serviceParse(message);
                if (parsed.id == id && (parsed.flags & MANDOLIN_FLAG_REPLY))
                    found.push_back(parsed);
            }
            if (found.size() >= count)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return found;
    }

    uint8_t sequence_ = 1;
    TempRoot root_;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

TEST_F(DornetServiceProcess, TheHardwareDetailsCountTheThreeDspsAndTheSweepStartsOnEach)
{
    send(MANDOLIN_MSG_CUSTOM, {14, 2});
    std::vector<ServiceMessage> details = replies(MANDOLIN_MSG_CUSTOM);
    ASSERT_EQ(details.size(), 1u) << governor_->printed();
    ASSERT_EQ(details[0].words.size(), 5u);
    EXPECT_EQ(details[0].words[0], 14u);
    EXPECT_EQ(details[0].words[4], 3u);
    EXPECT_TRUE(governor_->waitFor(",DSP=3\n")) << governor_->printed();

    send(MANDOLIN_MSG_TEST, {79, 1});
    std::vector<ServiceMessage> dspTest = replies(MANDOLIN_MSG_TEST);
    ASSERT_EQ(dspTest.size(), 1u);
    EXPECT_EQ(dspTest[0].words, (ServiceWords{79, 1, 1}));

    send(MANDOLIN_MSG_CUSTOM, {7, 4, 5, serviceFloatBits(80.0f), 1600});
    EXPECT_EQ(replies(MANDOLIN_MSG_CUSTOM, 2).back().words, (ServiceWords{7, 4, 1}));
    const ServiceWords start = {7, 7, 5, serviceFloatBits(80.0f), 1600};
    for (int dsp = 1; dsp <= 3; ++dsp) {
        bool asked = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!asked && std::chrono::steady_clock::now() < end) {
            for (const auto& message : hardware_->dsp(dsp).received())
                asked = asked || (message.id == MANDOLIN_MSG_CUSTOM && message.words == start);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(asked) << "DSP" << dsp;
    }
}

TEST_F(DornetServiceProcess, TheQcTestOnThePanelAnswersTheRequestWhenItEnds)
{
    send(MANDOLIN_MSG_TEST, {128});
    ASSERT_TRUE(governor_->waitFor("MANDOLIN_handle_TEST:TEST ID 80:GOVN_UI\n")) << governor_->printed();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(replies(MANDOLIN_MSG_TEST, 1, 300).empty()) << "the screen answers when the test ends";
    // Counter-clockwise is asked for first: a clockwise step is wrong.
    ASSERT_TRUE(hardware_->frontPanel().turn(-1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(hardware_->frontPanel().turn(1));
    std::vector<ServiceMessage> answer = replies(MANDOLIN_MSG_TEST);
    ASSERT_EQ(answer.size(), 1u) << governor_->printed();
    EXPECT_EQ(answer[0].words, (ServiceWords{0x80, 1, 1, 1, 2}));
}

} // namespace
