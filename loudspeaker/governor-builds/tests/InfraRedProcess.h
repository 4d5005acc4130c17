/*
 * Runs a governor program as a child process against a simulated board and exchanges custom
 * MANDOLIN messages with it through the board's simulated module. A unit's root folder and board
 * are built first, then start() launches the process; nothing may be asked before that. Each
 * question goes out as one CMWrap frame, and its answer is picked from the bytes the module has
 * received by sequence number. FacingPair joins two such units by giving their windows the same
 * two socket paths in swapped order.
 */
#pragma once

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimInfraRed.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A product build's governor as a process beside its board, asked as the PC
// asks through the board's Dante module.

namespace irtest {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;

const uint64_t pcClient = 0x0123456789ABCDEFull;
const uint32_t irda = MANDOLIN_CUSTOM_IRDA;
enum : uint32_t { LIST_GET = 2, REQUEST = 4, SENDECHO = 6, SENDSELFTEST = 9 };

// Reads big-endian: bytes 20 03 02 00 give 0x20030200. The caller must make sure that four bytes
// remain from the offset.
inline uint32_t wordAt(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct Reply {
    uint8_t flags = 0;
    Words words;
};

class InfraRedLoudspeaker {
public:
    // A model file in the root when the model is given.
    InfraRedLoudspeaker(const char* program, sim::SimLoudspeaker::Board board, const std::string& mac,
                        const char* model = nullptr)
        : program_(program), hardware_(withModel(root_, model), board)
    {
        // The folder takes the program's bare file name, without its path. It is written here so
        // that the address is in place before start() launches the process.
        root_.write(std::string("/home/user/") + std::filesystem::path(program).filename().string() + "/MACAddress.txt",
                    mac);
    }

    bool start()
    {
        if (!hardware_.ready())
            return false;
        // Waiting for this line keeps the first question from reaching a governor that is still
        // starting up.
        governor_ = std::make_unique<sim::DaemonProcess>(program_, root_.path(), std::vector<std::string>{});
        return governor_->waitFor("main - starting main loop\n");
    }

    Reply ask(const Words& words)
    {
        uint8_t sequence = nextSequence_++;
        // Only bytes past this mark are searched. The sequence number is one byte and repeats
        // after 256 questions, so an old answer could otherwise match.
        size_t before = hardware_.module().received().size();
        hardware_.module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient,
                                                    sim::SimMandolinMessage(sequence, MANDOLIN_MSG_CUSTOM, 0, words)));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            Bytes received = hardware_.module().received();
            // Each CMWrap frame: a 16-byte header, then one MANDOLIN message.
            for (size_t at = before; at + 16 <= received.size();) {
                // The frame's length field counts 32-bit words after the header: 00 05 means 16 +
                // 4 * 5 = 36 bytes.
                size_t size = 16 + 4 * (uint32_t(received[at + 2]) << 8 | received[at + 3]);
                // A frame still arriving is left alone; the next pass fetches the bytes again and
                // rescans from the mark.
                if (at + size > received.size())
                    break;
                size_t inner = at + 16;
                uint32_t length = uint32_t(received[inner + 2]) << 8 | received[inner + 3];
                // A refusal carries the reply flag too, so it is returned like an answer and the
                // caller tells it apart by the flags.
                if (received[inner + 5] == MANDOLIN_MSG_CUSTOM && received[inner + 1] == sequence
                    && (received[inner + 4] & MANDOLIN_FLAG_REPLY)) {
                    Reply reply{received[inner + 4], {}};
                    for (uint32_t i = 0; i < length; ++i)
                        reply.words.push_back(wordAt(received, inner + 8 + 4 * i));
                    return reply;
                }
                at += size;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Silence marks the test failed but does not stop it; the caller gets flags 0 and no
        // words. The message needs at least two words in the question.
        ADD_FAILURE() << "no answer to IRDA " << words[1] << "\n" << governor_->printed();
        return Reply{};
    }
    Words answer(const Words& words) { return ask(words).words; }

    // Asks again while the exchange runs, until it ends or the time is up.
    Words untilDone(const Words& words, int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Words got = answer(words);
        // A third word of 2 means still running; another value, or a reply too short to hold one,
        // ends the loop. Time is checked between questions, so a slow answer can overrun the
        // limit, and at time-out the last running reply is returned.
        while (got.size() > 2 && got[2] == 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            got = answer(words);
        }
        return got;
    }

    bool waitFor(const std::string& text) { return governor_->waitFor(text); }
    const std::string& printed() const { return governor_->printed(); }
    sim::SimLoudspeaker& hardware() { return hardware_; }

private:
    // The root with the model file, which the board reads.
    static std::string withModel(const TempRoot& root, const char* model)
    {
        if (model)
            root.write("/modelFile", model);
        return root.path();
    }

    const char* program_;
    // Must stay above hardware_, whose initialiser already writes the model file into this root.
    TempRoot root_;
    sim::SimLoudspeaker hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
    uint8_t nextSequence_ = 1;
};

// Two units of a build as processes, A's bottom window facing B's top one
// through sockets in a folder of their own, each unit of the model given.
class FacingPair : public testing::Test {
protected:
    FacingPair(const char* program, sim::SimLoudspeaker::Board board, const char* modelA = nullptr,
               const char* modelB = nullptr)
        : a_(program, board, "02.00.00.aa.bb.01", modelA),
          b_(program, board, "02.00.00.aa.bb.02", modelB),
          windowA_(a_.hardware().window(1), air_.at("/a.ir"), air_.at("/b.ir")),
          windowB_(b_.hardware().window(0), air_.at("/b.ir"), air_.at("/a.ir"))
    {
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running against a missing process.
        ASSERT_TRUE(a_.start());
        ASSERT_TRUE(b_.start());
        ASSERT_TRUE(windowA_.ready() && windowB_.ready());
    }

    // Declared first because the windows' initialisers need both its paths and the units' boards;
    // the windows are also destroyed before the boards they were given.
    TempRoot air_;
    InfraRedLoudspeaker a_;
    InfraRedLoudspeaker b_;
    sim::SimInfraRedSocket windowA_;
    sim::SimInfraRedSocket windowB_;
};

} // namespace irtest
