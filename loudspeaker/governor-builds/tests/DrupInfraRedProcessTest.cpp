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

// Two subwoofer-line governors as processes, A's bottom window facing B's
// top one through sockets, asked as the PC asks through A's Dante module.

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;

const uint64_t pcClient = 0x0123456789ABCDEFull;
const uint32_t irda = MANDOLIN_CUSTOM_IRDA;
enum : uint32_t { LIST_GET = 2, REQUEST = 4, SENDECHO = 6, SENDSELFTEST = 9 };

uint32_t wordAt(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct Reply {
    uint8_t flags = 0;
    Words words;
};

class DrupLoudspeaker {
public:
    explicit DrupLoudspeaker(const std::string& mac) : hardware_(root_.path(), sim::SimLoudspeaker::Board::DRUP)
    {
        root_.write("/home/user/DrupGovernorApp/MACAddress.txt", mac);
    }

    bool start()
    {
        if (!hardware_.ready())
            return false;
        governor_ = std::make_unique<sim::DaemonProcess>(DRUP_GOVERNOR_APP, root_.path(), std::vector<std::string>{});
        return governor_->waitFor("main - starting main loop\n");
    }

    Reply ask(const Words& words)
    {
        uint8_t sequence = nextSequence_++;
        size_t before = hardware_.module().received().size();
        hardware_.module().send(sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, pcClient,
                                                    sim::SimMandolinMessage(sequence, MANDOLIN_MSG_CUSTOM, 0, words)));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            Bytes received = hardware_.module().received();
            // Each CMWrap frame: a 16-byte header, then one MANDOLIN message.
            for (size_t at = before; at + 16 <= received.size();) {
                size_t size = 16 + 4 * (uint32_t(received[at + 2]) << 8 | received[at + 3]);
                if (at + size > received.size())
                    break;
                size_t inner = at + 16;
                uint32_t length = uint32_t(received[inner + 2]) << 8 | received[inner + 3];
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
        ADD_FAILURE() << "no answer to IRDA " << words[1] << "\n" << governor_->printed();
        return Reply{};
    }
    Words answer(const Words& words) { return ask(words).words; }

    // Asks again while the exchange runs, until it ends or the time is up.
    Words untilDone(const Words& words, int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Words got = answer(words);
        while (got.size() > 2 && got[2] == 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            got = answer(words);
        }
        return got;
    }

    const std::string& printed() const { return governor_->printed(); }
    sim::SimLoudspeaker& hardware() { return hardware_; }

private:
    TempRoot root_;
    sim::SimLoudspeaker hardware_;
    std::unique_ptr<sim::DaemonProcess> governor_;
    uint8_t nextSequence_ = 1;
};

class DrupNeighbours : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(a_.start());
        ASSERT_TRUE(b_.start());
        ASSERT_TRUE(windowA_->ready() && windowB_->ready());
    }

    TempRoot air_;
    DrupLoudspeaker a_{"02.00.00.aa.bb.01"};
    DrupLoudspeaker b_{"02.00.00.aa.bb.02"};
    std::unique_ptr<sim::SimInfraRedSocket> windowA_ = std::make_unique<sim::SimInfraRedSocket>(
        a_.hardware().window(1), air_.at("/a.ir"), air_.at("/b.ir"));
    std::unique_ptr<sim::SimInfraRedSocket> windowB_ = std::make_unique<sim::SimInfraRedSocket>(
        b_.hardware().window(0), air_.at("/b.ir"), air_.at("/a.ir"));
};

TEST_F(DrupNeighbours, AnInterrogationAndAnEchoRunThroughTheFacingWindowAndEndWithoutIt)
{
    const Words interrogate = {irda, REQUEST, 0x02};
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 20}));
    EXPECT_EQ(a_.untilDone(interrogate, 10000), (Words{irda, REQUEST, 1})) << a_.printed();

    Words list = a_.answer({irda, LIST_GET});
    ASSERT_EQ(list.size(), 28u) << a_.printed();
    EXPECT_EQ(Words(list.begin() + 2, list.begin() + 4), (Words{0x20030200, 0x00AABB01}));
    EXPECT_EQ(Words(list.begin() + 6, list.begin() + 8), (Words{0x21030200, 0x00AABB02}));
    EXPECT_EQ(list[4 + 16 + 1], 1u);

    const Words echo = {irda, SENDECHO, 1, 0x01020304, 0xA0B0C0D0};
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 50}));
    EXPECT_EQ(a_.untilDone(echo, 10000), (Words{irda, SENDECHO, 1})) << a_.printed();

    // The subwoofer line has no self test.
    Reply refusal = a_.ask({irda, SENDSELFTEST, 1});
    EXPECT_EQ(refusal.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(refusal.words, (Words{irda, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));

    // Without the windows' sockets whatever either window sends is lost.
    for (const char* socket : {"/a.ir", "/b.ir"})
        ASSERT_TRUE(std::filesystem::remove(air_.at(socket))) << socket;
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.untilDone(interrogate, 20000), (Words{irda, REQUEST, 1})) << a_.printed();
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.untilDone(echo, 20000), (Words{irda, SENDECHO, 0})) << a_.printed();
}

} // namespace
