#pragma once

#include "governor/tests/PayloadWords.h"
#include "governor/tests/SimulatedGovernor.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "sim/loudspeaker/SimFrames.h"

#include <chrono>
#include <thread>
#include <vector>

// A MANDOLIN message the governor sent through the Dante module.
struct ModuleMessage {
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
    std::vector<uint32_t> words;
};

// The MANDOLIN messages in the module's received bytes: every place where a
// header with a good check starts.
inline std::vector<ModuleMessage> messagesIn(const std::vector<uint8_t>& bytes)
{
    std::vector<ModuleMessage> found;
    for (size_t at = 0; at + 8 <= bytes.size(); ++at) {
        if (bytes[at] != MANDOLIN_START)
            continue;
        uint16_t sum = 0;
        for (size_t i = 0; i < 6; ++i)
            sum = uint16_t(sum + bytes[at + i]);
        if (uint16_t(~sum) != uint16_t(bytes[at + 6] << 8 | bytes[at + 7]))
            continue;
        uint32_t length = uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (at + 8 + 4 * length > bytes.size())
            continue;
        found.push_back(ModuleMessage{bytes[at + 1], bytes[at + 4], bytes[at + 5], payloadOf(bytes.data() + at)});
    }
    return found;
}

// The test plays the PC: its requests reach the governor through the
// simulated Dante module, and its answers come back the same way.
class ModuleRequestsTest : public SimulatedGovernorTest {
protected:
    using SimulatedGovernorTest::SimulatedGovernorTest;

    // The answer to a request, or no words after five seconds.
    std::vector<uint32_t> ask(uint8_t id, const std::vector<uint32_t>& words)
    {
        sequence_ = uint8_t(sequence_ % 255 + 1);
        size_t before = loudspeaker_.module().received().size();
        loudspeaker_.module().send(
            sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, sim::SimMandolinMessage(sequence_, id, 0, words)));
        std::vector<ModuleMessage> found;
        bool answered = waitFor(5000, [&] {
            std::vector<uint8_t> received = loudspeaker_.module().received();
            found = messagesIn(std::vector<uint8_t>(received.begin() + long(before), received.end()));
            for (const ModuleMessage& message : found) {
                if (message.id == id && message.sequence == sequence_ && (message.flags & MANDOLIN_FLAG_REPLY))
                    return true;
            }
            return false;
        });
        if (!answered)
            return {};
        for (const ModuleMessage& message : found) {
            if (message.id == id && message.sequence == sequence_ && (message.flags & MANDOLIN_FLAG_REPLY))
                return message.words;
        }
        return {};
    }
    std::vector<uint32_t> custom(const std::vector<uint32_t>& words) { return ask(MANDOLIN_MSG_CUSTOM, words); }

    template <typename Condition>
    static bool waitFor(int timeoutMs, Condition condition)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    uint8_t sequence_ = 0;
};
