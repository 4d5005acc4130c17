/*
 * Starts the governor as a separate process on a simulated board with two DSPs and checks the
 * traffic between them in both directions. SetUp brings up the board, then the governor, and waits
 * until each DSP has been asked for its software, so a test begins with both links working. Meter
 * values go in through dspSets, which returns once the governor has answered, and come out as
 * CMWrap frames that framedMessages cuts from the module's byte stream. Parameters travel the
 * other way, from the module to the DSPs. Since the governor runs on its own, results are polled
 * for with a time limit.
 */
#include "governor-builds/tests/ProcessWait.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The platform build as a process beside its board: the two simulated DSPs'
// values reach the Dante module as one meter message, and the module's
// parameters reach both DSPs.

namespace {

typedef std::vector<uint32_t> Words;

const uint8_t SET = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
const uint32_t meterRange = 0x100;
const uint32_t snapshotRange = 0x300;
const uint64_t client = 0x0123456789ABCDEFull;

// Tests compare the bit pattern of a float, as it travels in a message word, so a match is exact.
uint32_t word(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Framed {
    uint8_t cmwrapFlags;
    uint8_t id;
    uint8_t flags;
    Words words;
};

// The MANDOLIN messages in the CMWrap frames that the module received; the
// pipe pads between frames.
std::vector<Framed> framedMessages(const std::vector<uint8_t>& bytes)
{
    std::vector<Framed> found;
    size_t at = 0;
    // At least a frame header and the eight bytes of a message header must remain, which keeps the
    // reads of m[2] to m[5] inside the buffer.
    while (at + CMWRAP_HEADER_BYTES + 8 <= bytes.size()) {
        if (bytes[at] != CMWRAP_START) {
            ++at;
            continue;
        }
        // The big-endian count in bytes 2 and 3 leaves out four words: a count of 5 means 4 * (5 +
        // 4) = 36 bytes.
        const size_t size = 4u * ((size_t(bytes[at + 2]) << 8 | bytes[at + 3]) + 4);
        // A frame still arriving is left out; callers parse the whole stream again at their next
        // poll and find it then.
        if (at + size > bytes.size())
            break;
        const uint8_t* m = bytes.data() + at + CMWRAP_HEADER_BYTES;
        Framed framed{bytes[at + 1], m[5], m[4], {}};
        const uint32_t length = uint32_t(m[2]) << 8 | m[3];
        // Both the message's own length and the frame's size limit the words, so an overlong
        // length yields fewer words and no read beyond the frame.
        for (uint32_t i = 0; i < length && CMWRAP_HEADER_BYTES + 8 + 4 * (i + 1) <= size; ++i) {
            const uint8_t* w = m + 8 + 4 * i;
            framed.words.push_back(uint32_t(w[0]) << 24 | uint32_t(w[1]) << 16 | uint32_t(w[2]) << 8 | w[3]);
        }
        found.push_back(framed);
        at += size;
    }
    return found;
}

class YubMeteringProcess : public testing::Test {
protected:
    void SetUp() override
    {
        // The board comes first and shares its root directory with the governor, which needs a
        // ready board to talk to.
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), sim::SimLoudspeaker::Board::YUB);
        ASSERT_TRUE(board_->ready());
        governor_ = std::make_unique<sim::DaemonProcess>(YUB_GOVERNOR_APP, root_.path(), std::vector<std::string>{});
        ASSERT_TRUE(governor_->waitFor("main - starting main loop\n")) << governor_->printed();
        // Each DSP's first contact, whose software request the governor sends.
        for (int number : {1, 2}) {
            ASSERT_TRUE(waitUntil([&] { return requests(number) > 0; }, std::chrono::seconds(30)))
                << number;
        }
    }
    // Ends the governor while the board and the directory it uses still exist.
    void TearDown() override { governor_.reset(); }

    size_t requests(int number) const
    {
        size_t count = 0;
        for (const sim::SimSharcDsp::Message& message : board_->dsp(number).received())
            count += message.id == MANDOLIN_MSG_GET_SOFTWARE_INFO && !(message.flags & MANDOLIN_FLAG_REPLY);
        return count;
    }
    size_t answers(int number, uint8_t id) const
    {
        size_t count = 0;
        for (const sim::SimSharcDsp::Message& message : board_->dsp(number).received())
            count += message.id == id && (message.flags & MANDOLIN_FLAG_REPLY);
        return count;
    }

    // A DSP's values, handed over once the governor has acknowledged them.
    void dspSets(int number, const Words& words)
    {
        // The count is taken before sending, so an answer to an earlier SET cannot pass for this
        // one. A failed ASSERT here leaves only this helper, not the calling test.
        const size_t before = answers(number, SET);
        board_->dsp(number).sendRequest(SET, words);
        ASSERT_TRUE(waitUntil([&] { return answers(number, SET) > before; }, std::chrono::seconds(10)))
            << number << governor_->printed();
    }

    // The result covers everything received since the start, so it only grows; tests compare its
    // size with a total.
    std::vector<Words> meterMessages() const
    {
        std::vector<Words> found;
        for (const Framed& framed : framedMessages(board_->module().received())) {
            if ((framed.cmwrapFlags & CMWRAP_FLAG_METERING) && framed.id == SET)
                found.push_back(framed.words);
        }
        return found;
    }

    TempRoot root_;
    std::unique_ptr<sim::SimLoudspeaker> board_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

TEST_F(YubMeteringProcess, BothDspsValuesReachTheModuleInTheFirstDspsMeterMessages)
{
    // Meter 50 at 10 and then -6 dB, each a half-unit byte ending its word.
    dspSets(1, {50, meterRange, 0x7E7E7E14u});
    // The last byte 0xF4 is -12 as a signed byte, and half of that is -6 dB.
    dspSets(2, {50, meterRange, 0x7E7E7EF4u});
    // Five floats fill numbers 102 to 106, so the last word lands on 107, the frame end.
    dspSets(2, {102, meterRange, word(11.0f), word(12.0f), word(13.0f), word(14.0f), word(15.0f), 0x2000});
    // That nothing is sent cannot be polled for, hence a fixed pause before looking.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(meterMessages().empty()) << "the second DSP's frame end alone sends nothing";

    dspSets(1, {102, meterRange, word(1.0f), word(2.0f), word(3.0f), word(4.0f), word(5.0f), 0x1000});
    // Only the fifth value differs from the frame before. The 6.0 expected in the second message
    // shows that these values belong to the frame just ended, while meter 50 is one frame behind.
    dspSets(1, {102, meterRange, word(1.0f), word(2.0f), word(3.0f), word(4.0f), word(6.0f), 0x1001});
    ASSERT_TRUE(waitUntil([&] { return meterMessages().size() == 2; }, std::chrono::seconds(10)))
        << governor_->printed();
    const std::vector<Words> sent = meterMessages();
    ASSERT_EQ(sent[1].size(), 115u);
    const Words& message = sent[1];
    EXPECT_EQ(message[0], 1u);
    EXPECT_EQ(message[1], 0x100u);
    // Two words precede meter 1, so meter n is at n + 1 and meter 50 at 51. DSP 2 set it last, and
    // its value wins.
    EXPECT_EQ(message[51], word(-6.0f));
    EXPECT_EQ(Words(message.begin() + 103, message.begin() + 107),
              (Words{word(1.0f), word(2.0f), word(11.0f), word(12.0f)}));
    EXPECT_EQ(Words(message.begin() + 107, message.begin() + 113),
              (Words{word(3.0f), word(4.0f), word(6.0f), word(13.0f), word(14.0f), word(15.0f)}));
    EXPECT_EQ(message[114], 0x1001u);
    EXPECT_EQ(sent[0][114], 0x1000u);
}

TEST_F(YubMeteringProcess, ARangeSetOfTheModuleReachesBothDspsAndAListSetNeither)
{
    auto fromModule = [&](uint8_t sequence, uint8_t id, const Words& words) {
        board_->module().send(
            sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, sim::SimMandolinMessage(sequence, id, 0, words)));
    };
    fromModule(0x21, MANDOLIN_MSG_CREATE_PARAMETER_LIST, {0x55, 3});
    fromModule(0x22, SET, {0x55, 0x10000000u | snapshotRange, word(8.0f)});
    // The 3 in 0x300 is the target and the leading 2 the number, which is why each DSP is asked
    // for parameter(3, 2).
    fromModule(0x23, SET, {2, snapshotRange, word(4.0f)});
    for (int number : {1, 2}) {
        EXPECT_TRUE(waitUntil([&] { return board_->dsp(number).parameter(3, 2) == word(4.0f); },
                              std::chrono::seconds(10)))
            << number << governor_->printed();
        // The list SET came before the range SET on the same link.
        for (const sim::SimSharcDsp::Message& message : board_->dsp(number).received())
            EXPECT_FALSE(message.id == SET && !message.words.empty() && message.words[0] == 0x55) << number;
    }
}

} // namespace
