/*
 * Sends requests as the PC would, then checks the replies, the governor's printed lines and what
 * each simulated DSP received. The governor runs at its own pace, so the checks wait or poll for a
 * result. The second test also turns the front panel's knob between the request and its answer.
 */
#include "governor-builds/dornet/tests/DornetProcessFixture.h"

// DornetGovernorApp beside the display line's hardware: the PC's service and
// factory commands reach it through the Dante module, the sweep goes to the
// three DSPs, and the QC operator works the front panel.

namespace {

using namespace dornetprocess;

class DornetServiceProcess : public Fixture {};

TEST_F(DornetServiceProcess, TheHardwareDetailsCountTheThreeDspsAndTheSweepStartsOnEach)
{
    send(MANDOLIN_MSG_CUSTOM, {14, 2});
    std::vector<Message> details = replies(MANDOLIN_MSG_CUSTOM);
    ASSERT_EQ(details.size(), 1u) << governor_->printed();
    ASSERT_EQ(details[0].words.size(), 5u);
    EXPECT_EQ(details[0].words[0], 14u);
    EXPECT_EQ(details[0].words[4], 3u);
    EXPECT_TRUE(governor_->waitFor(",DSP=3\n")) << governor_->printed();

    send(MANDOLIN_MSG_TEST, {79, 1});
    std::vector<Message> dspTest = replies(MANDOLIN_MSG_TEST);
    ASSERT_EQ(dspTest.size(), 1u);
    EXPECT_EQ(dspTest[0].words, (Words{79, 1, 1}));

    send(MANDOLIN_MSG_CUSTOM, {7, 4, 5, floatBits(80.0f), 1600});
    // back() takes the newest custom message, so an earlier one in the list does not matter.
    EXPECT_EQ(replies(MANDOLIN_MSG_CUSTOM, 2).back().words, (Words{7, 4, 1}));
    // The DSPs get the PC's sweep with the second word changed from 4 to 7; the remaining three
    // words pass unchanged.
    const Words start = {7, 7, 5, floatBits(80.0f), 1600};
    for (int dsp = 1; dsp <= 3; ++dsp) {
        bool asked = false;
        // Each DSP has its own ten seconds, and the loop ends as soon as its start message is
        // found.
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
    // The request's 128 is printed in hexadecimal, hence 80. The knob must not turn before this
    // line shows that the test was handed on.
    ASSERT_TRUE(governor_->waitFor("MANDOLIN_handle_TEST:TEST ID 80:GOVN_UI\n")) << governor_->printed();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(replies(MANDOLIN_MSG_TEST, 1, 300).empty()) << "the screen answers when the test ends";
    // Counter-clockwise is asked for first: a clockwise step is wrong.
    ASSERT_TRUE(hardware_->frontPanel().turn(-1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(hardware_->frontPanel().turn(1));
    std::vector<Message> answer = replies(MANDOLIN_MSG_TEST);
    ASSERT_EQ(answer.size(), 1u) << governor_->printed();
    EXPECT_EQ(answer[0].words, (Words{0x80, 1, 1, 1, 2}));
}

} // namespace
