/*
 * Starts the simulated hardware and the governor process for a test, then lets the test send PC
 * requests through the Dante module model and collect the replies. SetUp returns only when all
 * three DSPs have been asked for their readings, so a test body begins with a governor that is
 * fully running. The root directory is shared by both sides and outlives them.
 */
#pragma once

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

// DornetGovernorApp as a process beside the display line's hardware, the test
// speaking for the PC through the Dante module model.
namespace dornetprocess {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;

const uint64_t moduleClient = 0x0102030405060708ull;

struct Message {
    uint8_t flags;
    uint8_t id;
    Words words;
};

// The message must hold at least its 8-byte header. Words are read with the high byte first, and
// the strict comparison leaves out the last four bytes, the payload check: a 20-byte message gives
// the words at 8 and 12 and stops at 16.
inline Message parse(const Bytes& message)
{
    Message parsed{message[4], message[5], {}};
    for (size_t at = 8; at + 4 < message.size(); at += 4)
        parsed.words.push_back(uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                               | uint32_t(message[at + 2]) << 8 | message[at + 3]);
    return parsed;
}

// Readings travel as bit patterns, so tests compare them exactly as integers.
inline uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The governor is up once it has asked every DSP for its readings.
class Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The hardware has to be ready before the governor starts, as the governor talks to it
        // from its first steps on.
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
    // The governor goes first, while the hardware it is using still exists.
    void TearDown() override { governor_.reset(); }

    void send(uint8_t id, const Words& words)
    {
        hardware_->module().send(sim::SimCMWrapFrame(2, moduleClient, sim::SimMandolinMessage(sequence_++, id, 0, words)));
    }
    // The replies for the id the Dante module has had, waiting up to the time
    // for the count.
    std::vector<Message> replies(uint8_t id, size_t count = 1, int timeoutMs = 10000)
    {
        std::vector<Message> found;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            // Every round parses the whole received stream again, so the earlier finds must be
            // dropped or they would be counted twice.
            found.clear();
            int bad = 0;
            for (const Bytes& message : sim::SimCMWrapMessages(hardware_->module().received(), &bad)) {
                Message parsed = parse(message);
                if (parsed.id == id && (parsed.flags & MANDOLIN_FLAG_REPLY))
                    found.push_back(parsed);
            }
            if (found.size() >= count)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        // When the time runs out the caller gets the replies there are, possibly none, and has to
        // check the size itself.
        return found;
    }

    uint8_t sequence_ = 1;
    TempRoot root_;
    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

} // namespace dornetprocess
