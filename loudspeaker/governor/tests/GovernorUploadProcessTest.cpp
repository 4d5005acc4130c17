#include "governor/ParamStore.h"
#include "governor/tests/SimulatedGovernor.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/tests/MandolinTestSupport.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;
typedef sim::SimSharcDsp::Message Message;

// The upload's end event as the DSP receives it.
bool isEndEvent(const Message& message)
{
    return message.id == MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT && message.flags == MANDOLIN_FLAG_NO_REPLY
           && message.words == std::vector<uint32_t>{MANDOLIN_SE_UNLOCK_CHANGES, 0};
}

bool isValueBlock(const Message& message)
{
    return message.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && message.flags == MANDOLIN_FLAG_NO_REPLY
           && message.words.size() >= 2;
}

// The DSP's messages from the last upload that ran to its end event after
// the given count: from the last first block of the SNAPSHOT values before
// that end event. A first contact with the DSP may have begun an upload
// again, so earlier blocks are passed over.
std::vector<Message> lastUpload(const std::vector<Message>& received, size_t after)
{
    size_t end = received.size();
    for (size_t i = received.size(); i-- > after;) {
        if (isEndEvent(received[i])) {
            end = i;
            break;
        }
    }
    if (end == received.size())
        return {};
    std::vector<Message> upload;
    for (size_t i = end + 1; i-- > after;) {
        const Message& message = received[i];
        if (isValueBlock(message) || isEndEvent(message))
            upload.insert(upload.begin(), message);
        if (isValueBlock(message) && message.words[0] == 1 && message.words[1] == PRM_TARGET_SNAPSHOT << 8)
            break;
    }
    return upload;
}

class GovernorUploadProcessTest : public SimulatedGovernorTest {
protected:
    // Waits until an upload after the count has reached its end event.
    std::vector<Message> waitForUpload(size_t after, int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::vector<Message> upload = lastUpload(loudspeaker_.dsp().received(), after);
            if (!upload.empty() || std::chrono::steady_clock::now() > until)
                return upload;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

TEST_F(GovernorUploadProcessTest, LoadingTheFactoryDefaultsUploadsThemToTheDsp)
{
    startGovernor();
    size_t before = loudspeaker_.dsp().received().size();
    const Bytes load = mandolinBytes(5, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, {MANDOLIN_AE_LOAD_SNAPSHOT, 0});
    const Bytes loaded = mandolinBytes(5, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, MANDOLIN_FLAG_REPLY,
                                       {MANDOLIN_AE_LOAD_SNAPSHOT});
    loudspeaker_.module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, load));
    ASSERT_TRUE(loudspeaker_.module().waitForBytes(sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, client, loaded), 0, 5000))
        << governor_->printed();

    std::vector<Message> upload = waitForUpload(before, 15000);
    ASSERT_EQ(upload.size(), 33u) << governor_->printed();
    for (uint32_t n = 0; n < 31; ++n) {
        const Message& block = upload[n];
        uint32_t first = 1 + 100 * n;
        uint32_t count = n < 30 ? 100 : 49;
        ASSERT_TRUE(isValueBlock(block)) << n;
        ASSERT_EQ(block.words.size(), count + 2) << n;
        EXPECT_EQ(block.words[0], first) << n;
        EXPECT_EQ(block.words[1], uint32_t(PRM_TARGET_SNAPSHOT) << 8) << n;
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(block.words[2 + i], prm_Definition(PRM_TARGET_SNAPSHOT, first + i)->def) << first + i;
    }
    const Message& global = upload[31];
    ASSERT_TRUE(isValueBlock(global));
    ASSERT_EQ(global.words.size(), 18u);
    EXPECT_EQ(global.words[0], 1u);
    EXPECT_EQ(global.words[1], uint32_t(PRM_TARGET_GLOBAL) << 8);
    // The MAC words (5 and 6) are the cabinet's own from the start.
    for (uint32_t number = 1; number <= 16; ++number) {
        if (number != 5 && number != 6) {
            EXPECT_EQ(global.words[1 + number], prm_Definition(PRM_TARGET_GLOBAL, number)->def) << number;
        }
    }
    EXPECT_TRUE(isEndEvent(upload[32]));
    EXPECT_EQ(governor_->printed().find("Maxed Out"), std::string::npos);
}

} // namespace
