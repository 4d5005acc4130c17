/*
 * Follows readings and health records from the DSP models through the governor process to the
 * Dante module. Meter messages flow by themselves after a subscription and are gathered by
 * metersUntil, while health records are asked for with a diagnostic request and gathered by
 * replies. Since the DSPs report at their own times, the tests poll until the expected values show
 * up instead of relying on the first message.
 */
#include "governor-builds/dornet/tests/DornetProcessFixture.h"

// DornetGovernorApp beside the display line's hardware: the Dante module
// subscribes to meter messages and reads the health records, the DSPs
// report their readings and status.

namespace {

using namespace dornetprocess;

class DornetReadingsProcess : public Fixture {
protected:
    // The meter messages the Dante module has had, waiting up to the time
    // for one that passes the check.
    template <typename Check>
    std::vector<Message> metersUntil(Check check, int timeoutMs = 10000)
    {
        std::vector<Message> found;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            found.clear();
            bool passed = false;
            for (const Bytes& frame : hardware_->module().meteringFrames()) {
                int bad = 0;
                for (const Bytes& message : sim::SimCMWrapMessages(frame, &bad)) {
                    found.push_back(parse(message));
                    // Once a message has passed, the check is not called for the later ones, but
                    // they are still collected.
                    passed = passed || check(found.back());
                }
            }
            if (passed)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return {};
    }
};

TEST_F(DornetReadingsProcess, TheDanteModuleIsMeteredWithTheDspsReadingsAndStatus)
{
    hardware_->module().subscribeMeters(moduleClient, 1, 1, 100);
    ASSERT_TRUE(governor_->waitFor("AutoMeterTimeout set to 200\n")) << governor_->printed();
    // The module's subscription has to be passed on to each DSP, which shows as a second
    // subscription with other words than those sent at the start.
    for (int dsp = 1; dsp <= 3; ++dsp) {
        bool passedOn = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!passedOn && std::chrono::steady_clock::now() < end) {
            for (const auto& message : hardware_->dsp(dsp).received())
                passedOn = passedOn
                           || (message.id == MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER
                               && message.words == Words{1, 0x10000100, 0x00640000});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(passedOn) << dsp;
    }
    std::vector<Message> meters = metersUntil([](const Message&) { return true; });
    ASSERT_FALSE(meters.empty());
    EXPECT_EQ(meters[0].id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
    EXPECT_EQ(meters[0].flags, MANDOLIN_FLAG_NO_REPLY);
    // Two leading words and 157 readings. Reading n is at index n + 1, so reading 1 is words[2]
    // and reading 157 is words[158].
    ASSERT_EQ(meters[0].words.size(), 159u);
    EXPECT_EQ(meters[0].words[0], 1u);
    EXPECT_EQ(meters[0].words[1], 256u);
    // No DSP has reported yet, so the first reading still has its minimum of -40.
    EXPECT_EQ(meters[0].words[2], floatBits(-40.0f));

    // Packed half-dB readings, then the first DSP's status report.
    hardware_->dsp(1).sendMeterFrame({{1, -10.0f}, {3, 6.5f}}, 157);
    hardware_->dsp(1).sendWords(157, {0, 0, 0, 0, 0, 0x77});
    // The readings and the status come in separate reports, so the wait is for one message that
    // carries both.
    meters = metersUntil([](const Message& message) {
        return message.words.size() == 159 && message.words[2] == floatBits(-10.0f)
               && message.words[158] == 0x77;
    });
    ASSERT_FALSE(meters.empty()) << governor_->printed();
    EXPECT_EQ(meters.back().words[4], floatBits(6.5f));
    // Reading 2 was not in the DSP's frame and must keep its minimum between the two that changed.
    EXPECT_EQ(meters.back().words[3], floatBits(-40.0f));

    hardware_->module().send(sim::SimCMWrapFrame(
        2, moduleClient, sim::SimMandolinMessage(2, MANDOLIN_MSG_CUSTOM, 0, {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0})));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (replies(MANDOLIN_MSG_CUSTOM).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<Message> health = replies(MANDOLIN_MSG_CUSTOM);
    ASSERT_EQ(health.size(), 1u) << governor_->printed();
    // Two leading words, then 38 records of four words. The first word of a record is its channel
    // number, so the record at index 37 says 38.
    ASSERT_EQ(health[0].words.size(), 2u + 152u);
    EXPECT_EQ(health[0].words[2 + 4 * 37], 38u);

    // A rate of 0 stops the messages.
    hardware_->module().subscribeMeters(moduleClient, 3, 1, 0);
    ASSERT_TRUE(governor_->waitFor("AutoMeterTimeout set to 100\n")) << governor_->printed();
    // Messages already under way get 300 ms to arrive, so the count taken next is final and has to
    // hold for another 500 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t stopped = hardware_->module().meteringFrames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(hardware_->module().meteringFrames().size(), stopped);
}

TEST_F(DornetReadingsProcess, TheDspsChannelReportsReachTheDanteModulesDiagnosticRead)
{
    // Set before the DSP is asked for its channels, so that its first report already carries the
    // changed record.
    hardware_->dsp(2).setDiagnosticBlocks(sim::SimDisplayLoudspeaker::channelBlocks(2, 1, 30));
    // The DSPs are asked 15, 16 and 17 s after the start.
    for (int dsp = 1; dsp <= 3; ++dsp) {
        // The limit of 40 s applies to each DSP and leaves ample room beyond the latest request at
        // 17 s.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        bool asked = false;
        while (!asked && std::chrono::steady_clock::now() < end) {
            for (const auto& message : hardware_->dsp(dsp).received())
                asked = asked || (message.id == MANDOLIN_MSG_CUSTOM && message.words == Words{11, 1, 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(asked) << dsp << governor_->printed();
    }
    std::vector<Message> health;
    // A reply shows what the governor knows at that moment, so the question is repeated with a new
    // sequence number until the second DSP's report has got through. After 99 tries the checks
    // below judge whatever came last.
    for (uint8_t sequence = 1; sequence < 100; ++sequence) {
        hardware_->module().send(sim::SimCMWrapFrame(
            2, moduleClient, sim::SimMandolinMessage(sequence, MANDOLIN_MSG_CUSTOM, 0, {11, 1, 0})));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        health = replies(MANDOLIN_MSG_CUSTOM);
        // The replies pile up, so the newest is the last. Channel c starts at 2 + 4 * (c - 1),
        // which puts channel 3 at 10 and the word tested here at 11.
        if (!health.empty() && health.back().words.size() == 154 && health.back().words[2 + 4 * 2 + 1] == 1)
            break;
    }
    ASSERT_FALSE(health.empty());
    const Words& words = health.back().words;
    ASSERT_EQ(words.size(), 154u);
    // Channel 3 is DSP 2's, channel 1 DSP 1's, channel 5 DSP 3's.
    EXPECT_EQ(words[2 + 4 * 2], 3u);
    EXPECT_EQ(words[2 + 4 * 2 + 1], 1u);
    EXPECT_EQ((words[2 + 4 * 2 + 2] >> 16) & 0xFF, 30u);
    // Channels whose models were left alone keep 0 and 25, so the change made to channel 3 did not
    // spill into its neighbours.
    EXPECT_EQ(words[2 + 1], 0u);
    EXPECT_EQ((words[2 + 2] >> 16) & 0xFF, 25u);
    EXPECT_EQ((words[2 + 4 * 4 + 2] >> 16) & 0xFF, 25u);
    // The last channel of DSP 3.
    EXPECT_EQ((words[2 + 4 * 35 + 2] >> 16) & 0xFF, 25u);
}

} // namespace
