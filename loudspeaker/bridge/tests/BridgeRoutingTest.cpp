/*
 * Runs the bridge's routing code inside the test process, one step at a time. A test puts bytes
 * where the network or the pipe would leave them, in bridge_staging or in the pipe's receive ring,
 * then runs bridge_loop_pass or a single handler and looks at the transmit ring, the staging
 * buffer and the ConMon queue. That state is global, so the fixture sets it up through begin
 * before each test, and a test may call begin again to change the variant. Time moves when a test
 * advances the manual clock, except in the test that runs a real pipe thread.
 */
#include "bridge/Bridge.h"
#include "bridge/BridgeLocal.h"
#include "bridge/SpiPipe.h"
#include "bridge/tests/BridgeTestFrames.h"
#include "bridge/tests/BridgeTestPipe.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/loudspeaker/SimFrames.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/tests/MandolinTestSupport.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Frame = BridgeTestFrame;

std::vector<Frame> readFrames(const std::vector<uint8_t>& bytes)
{
    return bridgeTestFrames(bytes);
}

// A NESTED message for the Dante module around one inner message.
std::vector<uint8_t> nestedForModule(uint8_t sequence, uint8_t flags, uint8_t innerId, std::vector<uint32_t> innerWords)
{
    // The inner id goes into the upper half of the first word and a 1 into the lower half. This
    // makes the message one word longer than the words passed in, which the frame sizes in the
    // tests below take into account.
    innerWords.insert(innerWords.begin(), uint32_t(innerId) << 16 | 1u);
    return sim::SimMandolinMessage(sequence, MANDOLIN_MSG_NESTED, flags, innerWords);
}

// Neither 0 nor all ones, the two client values with which a request from the pipe is answered by
// the module itself.
const uint64_t PC_CLIENT = 0x0000000100000002ull;

// The daemon's state in this process, on the manual clock, with a socket
// pair as its pipe device and no pipe or ConMon thread.
class BridgeRoutingTest : public ::testing::Test {
protected:
    void SetUp() override { begin(&BRIDGE_VARIANT_DIVED); }
    void TearDown() override
    {
        // Records left in the queue are heap memory reached through bridge_cmc alone, so they are
        // freed before the next set-up starts over.
        takeQueued();
        bridge_cmc.running = 0;
        close(bridge_pipe.descriptor);
        close(peer_);
        // The clock mode and the variant belong to the whole process; left as a test set them,
        // they would reach into later tests.
        PLAT_ClockSetManual(0);
        bridge_variant = &BRIDGE_VARIANT_DIVED;
    }

    // Gives the test a fresh daemon of the given variant. It may be called several times in one
    // test: the descriptors of the previous round are closed first, and peer_ is -1 until there is
    // a pair to close.
    void begin(const BridgeVariant* variant)
    {
        if (peer_ >= 0) {
            close(bridge_pipe.descriptor);
            close(peer_);
        }
        // The clock is made manual before the core is set up, so the starting point of its timers
        // does not depend on real time.
        PLAT_ClockSetManual(1);
        bridge_core_init(variant);
        int ends[2];
        // A packet socket keeps the border of each write, which lets a test measure how many bytes
        // the pipe code wrote at once. A stream socket could join two writes into one read.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        peer_ = ends[1];
        // From here on the pipe holds ends[0], which is why it is closed through
        // bridge_pipe.descriptor, while the test keeps the other end as the device.
        spi_pipe_attach(&bridge_pipe, ends[0]);
    }

    static std::vector<uint8_t> staged()
    {
        // Copies the first fill bytes and leaves them staged; a test that wants them gone sets
        // fill to 0 itself.
        return std::vector<uint8_t>(bridge_staging.bytes, bridge_staging.bytes + bridge_staging.fill);
    }
    static std::vector<uint8_t> takeTransmitted()
    {
        std::vector<uint8_t> bytes = bridgeRingBytes(&bridge_pipe.tx);
        // The bytes are taken out of the ring after copying, so the next call returns what was
        // added since, and the ring has room again for the next pass.
        RingBuffer_Skip(&bridge_pipe.tx, uint32_t(bytes.size()));
        return bytes;
    }
    // The records the ConMon module holds for sending: the queue in order,
    // then the waiting metering record.
    static std::vector<std::pair<uint16_t, std::vector<uint8_t>>> takeQueued()
    {
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> records;
        // The list is unhooked from the module before it is walked, so the records belong to this
        // function and a second call finds an empty queue. No lock is taken, since no ConMon
        // thread runs in these tests.
        CmcMessage* next = bridge_cmc.messageList;
        bridge_cmc.messageList = nullptr;
        if (bridge_cmc.latestMetering) {
            // The metering record is held outside the list, so its link is cleared before it
            // becomes the last element; a leftover link would send the walk below past the end.
            bridge_cmc.latestMetering->next = nullptr;
            // tail points at the link to be filled rather than at a record, so an empty queue
            // needs no special case: the metering record then becomes next itself.
            CmcMessage** tail = &next;
            while (*tail)
                tail = &(*tail)->next;
            *tail = bridge_cmc.latestMetering;
            bridge_cmc.latestMetering = nullptr;
        }
        while (CmcMessage* record = next) {
            records.emplace_back(record->kind, std::vector<uint8_t>(record->body, record->body + record->length));
            // The link is read before the record is freed, because it lies inside that memory.
            next = record->next;
            std::free(record->deviceName);
            std::free(record);
        }
        return records;
    }
    static std::vector<uint32_t> nameWords(const char* text)
    {
        std::vector<uint32_t> words;
        // The closing zero counts as part of the name, so "ABCD" has 5 bytes and gives two words,
        // 0x44434241 and 0, while the 12 bytes of "Bridge-Test" fill exactly three.
        size_t length = std::strlen(text) + 1;
        for (size_t at = 0; at < length; at += 4) {
            // A last group of fewer than four characters is filled up with zeros, and the shifts
            // put the first character lowest whatever the byte order of the host.
            uint8_t bytes[4] = {};
            std::memcpy(bytes, text + at, std::min<size_t>(4, length - at));
            words.push_back(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16
                            | uint32_t(bytes[3]) << 24);
        }
        return words;
    }

    int peer_ = -1;
};

// A NESTED PING reply for the module: the handler captures it whenever the
// frame reaches it, whatever its address.
TEST_F(BridgeRoutingTest, AddressFilterLetsRequestsFromOthersAndRepliesToTheModuleThrough)
{
    struct Case {
        uint8_t cmwrapFlags;
        uint64_t client;
        bool reachesHandler;
    };
    // Bit 0 of the wrapper's flags tells a reply from a request. A request reaches the handler
    // when its client is not 0, and a reply when its client is 0, so {2, 0} is kept out while {3,
    // 0} gets through.
    const Case cases[] = {
        {0, PC_CLIENT, true},    {2, PC_CLIENT, true},    {2, ~0ull, true},    {0, 0, false},
        {2, 0, false},           {1, 0, true},            {3, 0, true},        {1, PC_CLIENT, false},
        {3, ~0ull, false},
    };
    uint8_t sequence = 1;
    for (const Case& c : cases) {
        // Each case gets its own sequence, so an expectation left open by a frame that was
        // filtered out cannot be met by a later one.
        ++sequence;
        expect_reply(MANDOLIN_MSG_PING, sequence);
        std::vector<uint8_t> bytes =
            sim::SimCMWrapFrame(c.cmwrapFlags, c.client, nestedForModule(sequence, 1, MANDOLIN_MSG_PING, {7}));
        bridge_stage(bytes.data(), uint32_t(bytes.size()));
        bridge_loop_pass();
        // The filter decides about the module's own handler alone; the same bytes go into the
        // transmit ring in all nine cases.
        EXPECT_EQ(takeTransmitted(), bytes) << "every frame goes to the governor";
        MandolinMsg reply{};
        uint32_t payload[256];
        // The result tells whether the reply was captured, and that is how the test sees if the
        // handler got the frame.
        EXPECT_EQ(take_expected_reply(&reply, payload, sizeof payload), c.reachesHandler)
            << "flags " << int(c.cmwrapFlags) << " client " << std::hex << c.client;
    }
}

// Frames the PC sent for the governor: staged, moved in one tick, and
// written to the pipe in runs of at most 1436 bytes.
TEST_F(BridgeRoutingTest, FourThousandStagedBytesLeaveInThreeWritesOfAtMost1436)
{
    std::vector<uint8_t> sent;
    // A frame takes 16 + 4 * (words + 3) bytes: 355 words give 1448 and 269 give 1104, so the
    // three add up to 2 * 1448 + 1104 = 4000.
    for (uint32_t words : {355u, 355u, 269u}) {
        std::vector<uint8_t> frame = sim::SimCMWrapFrame(
            2, PC_CLIENT,
            sim::SimMandolinMessage(uint8_t(words), MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                    std::vector<uint32_t>(words, 0)));
        bridge_stage(frame.data(), uint32_t(frame.size()));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(sent.size(), 4000u);
    bridge_loop_pass();
    // An empty staging buffer after one pass shows that the ring had room for all 4000 bytes at
    // once.
    EXPECT_EQ(bridge_staging.fill, 0u);

    std::vector<uint8_t> arrived;
    std::vector<size_t> writes = bridgePipeWrites(&bridge_pipe, peer_, 3, &arrived);
    // 4000 = 1436 + 1436 + 1128. The writes do not follow the frame borders: the first one ends 12
    // bytes before the end of the 1448-byte first frame, so the reader has to join the pieces.
    EXPECT_EQ(writes, (std::vector<size_t>{1436, 1436, 1128}));
    EXPECT_EQ(arrived, sent);
}

// The governor's PING for the module arrives in the same tick: its answer
// goes straight into the transmit ring and must land between whole frames.
TEST_F(BridgeRoutingTest, StagedFramesGoToThePipeWholeAndInOrderAndOverflowWaitsForTheNextTick)
{
    // The module is marked as running although no thread serves it, so what is sent to the network
    // stays in the queue for takeQueued.
    bridge_cmc.running = 1;
    // Four NESTED PINGs for the module, 1000 to 1448 bytes each: more than
    // the transmit ring holds.
    std::vector<std::vector<uint8_t>> frames;
    // These count the words of the NESTED message including the one nestedForModule adds, hence
    // the - 1 below. 243 gives 16 + 4 * 246 = 1000 bytes and 355 gives 1448, together 1000 + 3 *
    // 1448 = 5344.
    const uint32_t lengths[] = {243, 355, 355, 355};
    for (uint32_t i = 0; i < 4; ++i) {
        std::vector<uint32_t> words(lengths[i] - 1, 0);
        // The first word asks for one word back, which keeps the answers short although the
        // requests are long.
        words[0] = 1;
        frames.push_back(
            sim::SimCMWrapFrame(2, PC_CLIENT, nestedForModule(uint8_t(10 + i), 0, MANDOLIN_MSG_PING, words)));
        bridge_stage(frames[i].data(), uint32_t(frames[i].size()));
    }
    ASSERT_EQ(frames[0].size() + frames[1].size(), 1000u + 1448u);
    std::vector<uint8_t> governorPing = sim::SimCMWrapFrame(0, 0, sim::SimMandolinMessage(9, MANDOLIN_MSG_PING, 0));
    // The PING is put straight into the receive ring, as if the pipe had delivered it, so the next
    // pass finds work on both sides.
    RingBuffer_Put(&bridge_pipe.rx.ring, governorPing.data(), uint32_t(governorPing.size()));

    bridge_loop_pass();
    std::vector<uint8_t> first = takeTransmitted();
    std::vector<uint8_t> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), frames[i].begin(), frames[i].end());
    // The answer must lie behind the three frames, and the ranges below rely on first being at
    // least as long as expected.
    ASSERT_GT(first.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), first.begin())) << "three whole frames first";
    // Three frames take 3896 bytes. The fourth does not fit in what is left, so it stays staged as
    // a whole instead of being cut, which would let the answer land in the middle of it.
    EXPECT_EQ(staged(), frames[3]);
    std::vector<Frame> answer = readFrames(std::vector<uint8_t>(first.begin() + long(expected.size()), first.end()));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].id, MANDOLIN_MSG_PING);
    EXPECT_EQ(answer[0].sequence, 9);
    EXPECT_EQ(answer[0].flags & 1, 1);

    bridge_loop_pass();
    // Taking the transmitted bytes made room, so the second pass can move the frame that waited.
    EXPECT_EQ(takeTransmitted(), frames[3]);
    EXPECT_EQ(bridge_staging.fill, 0u);

    // Each frame reached the handler once: one answer each, in order, with
    // the governor's own frame forwarded between them.
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 5u);
    // The first pass handles the staged frames 10, 11 and 12 before it reads the pipe, where it
    // finds the governor's 9. Frame 13 is handled in the second pass, when it moves, and not
    // already while it waits.
    const uint8_t sequences[] = {10, 11, 12, 9, 13};
    for (uint32_t i = 0; i < 5; ++i) {
        std::vector<Frame> sent = readFrames(queued[i].second);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(queued[i].first, CMC_KIND_STATUS);
        EXPECT_EQ(sent[0].sequence, sequences[i]);
    }
    // What is queued for 9 is the PING itself, passed on to the network; the answer to it went
    // back into the pipe.
    EXPECT_EQ(queued[3].second, governorPing);
}

// A frame longer than the whole ring can only cross in pieces.
TEST_F(BridgeRoutingTest, StagedFrameLongerThanTheRingCrossesInPieces)
{
    std::vector<uint8_t> bytes =
        sim::SimCMWrapFrame(2, PC_CLIENT, sim::SimMandolinMessage(3, 19, 0, std::vector<uint32_t>(1500, 5)));
    bridge_stage(bytes.data(), uint32_t(bytes.size()));
    std::vector<uint8_t> arrived;
    // 1500 words make a frame of 16 + 4 * 1503 = 6028 bytes. The ring is emptied after each pass,
    // and the limit of three passes ends the loop if the frame gets stuck.
    for (int pass = 0; pass < 3 && arrived.size() < bytes.size(); ++pass) {
        bridge_loop_pass();
        std::vector<uint8_t> piece = takeTransmitted();
        // Each pass has to move something; a rule that waited for room for the whole frame would
        // never send this one.
        EXPECT_FALSE(piece.empty());
        arrived.insert(arrived.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(arrived, bytes);
    EXPECT_EQ(bridge_staging.fill, 0u);
}

// NESTED PINGs from the PC that fill a frame: the module answers the ones
// it reads.
TEST_F(BridgeRoutingTest, NetworkFrameOver2048WordsIsDumpedAndTheNextIsHandled)
{
    bridge_cmc.running = 1;
    auto request = [](uint32_t frameWords, uint8_t sequence) {
        // One word is added by nestedForModule and three by the message header, so the frame holds
        // exactly frameWords words. The smallest value that works is 5, which leaves the single
        // word that is set next.
        std::vector<uint32_t> inner(frameWords - 4, 0);
        inner[0] = 1;
        return sim::SimCMWrapFrame(2, PC_CLIENT, nestedForModule(sequence, 0, MANDOLIN_MSG_PING, inner));
    };
    // Empties the queue as it collects the sequences, so each call reports the answers since the
    // one before.
    auto answered = [] {
        std::vector<uint8_t> sequences;
        for (const auto& record : takeQueued())
            for (const Frame& frame : readFrames(record.second))
                sequences.push_back(frame.sequence);
        return sequences;
    };
    struct Case {
        uint32_t frameWords;
        bool handled;
    };
    // The two lengths lie on either side of the limit: 2048 words is the last that is handled,
    // 2049 the first that is dumped.
    for (const Case& c : {Case{2048, true}, Case{2049, false}}) {
        std::vector<uint8_t> bytes = request(c.frameWords, 40);
        ASSERT_EQ(bytes.size(), 16 + 4 * c.frameWords);
        // Only one capture of standard output can be open at a time in the test library, so each
        // one is closed before the next begins.
        testing::internal::CaptureStdout();
        route_conmon_to_local(bytes.data(), uint32_t(bytes.size()));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answered(), c.handled ? std::vector<uint8_t>{40} : std::vector<uint8_t>{}) << c.frameWords;
        EXPECT_EQ(printed.find("Message is dumped because too long, length=2049, max=2048\n") != std::string::npos,
                  !c.handled)
            << printed;
    }
    // Dumping a frame has to skip exactly its 16 + 4 * 2049 = 8212 bytes; one byte more or less
    // and the header of 42 would not be found.
    std::vector<uint8_t> both = request(2049, 41);
    std::vector<uint8_t> next = request(5, 42);
    both.insert(both.end(), next.begin(), next.end());
    testing::internal::CaptureStdout();
    route_conmon_to_local(both.data(), uint32_t(both.size()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(answered(), std::vector<uint8_t>{42});
}

// A header that announces more than any frame holds is not waited on: the
// frames behind it are read in the same pass, from either side.
TEST_F(BridgeRoutingTest, HeaderLongerThanAnyFrameIsDumpedAtOnceOnBothSides)
{
    bridge_cmc.running = 1;
    // The header claims 65535 words and none of them follow. Waiting for them would hold up the
    // real frame placed directly behind it.
    std::vector<uint8_t> lie = cmwrapLyingHeader(0xFFFF);
    std::vector<uint8_t> network = lie;
    std::vector<uint8_t> request =
        sim::SimCMWrapFrame(2, PC_CLIENT, nestedForModule(43, 0, MANDOLIN_MSG_PING, {1}));
    network.insert(network.end(), request.begin(), request.end());
    testing::internal::CaptureStdout();
    route_conmon_to_local(network.data(), uint32_t(network.size()));
    std::vector<uint8_t> sequences;
    for (const auto& record : takeQueued())
        for (const Frame& frame : readFrames(record.second))
            sequences.push_back(frame.sequence);
    EXPECT_EQ(sequences, std::vector<uint8_t>{43});

    std::vector<uint8_t> pipe = lie;
    std::vector<uint8_t> status = sim::SimCMWrapFrame(0, PC_CLIENT, sim::SimMandolinMessage(4, 1, 1));
    pipe.insert(pipe.end(), status.begin(), status.end());
    // The same header now comes from the governor's side, followed by a reply for the PC, which
    // must reach the network unchanged.
    RingBuffer_Put(&bridge_pipe.rx.ring, pipe.data(), uint32_t(pipe.size()));
    route_spi_to_conmon();
    std::string printed = testing::internal::GetCapturedStdout();
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].second, status);
    size_t first = printed.find("Message is dumped because too long, length=65535, max=2048\n");
    ASSERT_NE(first, std::string::npos) << printed;
    // The capture spans both directions, so the message has to appear twice; the second search
    // starts one character behind the first hit to avoid finding it again.
    EXPECT_NE(printed.find("Message is dumped because too long, length=65535, max=2048\n", first + 1),
              std::string::npos)
        << printed;
}

TEST_F(BridgeRoutingTest, PipeFramesLeaveAsMeteringOrStatusAndTheModuleAnswersItsOwn)
{
    bridge_cmc.running = 1;
    struct Case {
        uint8_t cmwrapFlags;
        uint64_t client;
        uint16_t kind;
        bool answeredLocally;
    };
    // Bit 2 of the flags decides on metering and wins over the reply bit, as flags 5 show. The
    // module answers when the client is 0 or all ones, yet those frames are sent to the network as
    // status too.
    const Case cases[] = {
        {4, PC_CLIENT, CMC_KIND_METERING, false},
        {5, PC_CLIENT, CMC_KIND_METERING, false},
        {0, PC_CLIENT, CMC_KIND_STATUS, false},
        {1, PC_CLIENT, CMC_KIND_STATUS, false},
        {0, 0, CMC_KIND_STATUS, true},
        {0, ~0ull, CMC_KIND_STATUS, true},
    };
    for (const Case& c : cases) {
        // A PING request from the governor, which the module answers only
        // when the frame is for it.
        std::vector<uint8_t> bytes = sim::SimCMWrapFrame(c.cmwrapFlags, c.client, sim::SimMandolinMessage(9, 1, 0));
        RingBuffer_Put(&bridge_pipe.rx.ring, bytes.data(), uint32_t(bytes.size()));
        bridge_loop_pass();
        auto queued = takeQueued();
        ASSERT_EQ(queued.size(), 1u) << int(c.cmwrapFlags);
        EXPECT_EQ(queued[0].first, c.kind);
        EXPECT_EQ(queued[0].second, bytes);
        // The answer goes to the pipe, where the request came from, and not into the ConMon queue,
        // which holds the forwarded frame alone.
        std::vector<Frame> answers = readFrames(takeTransmitted());
        ASSERT_EQ(answers.size(), c.answeredLocally ? 1u : 0u) << int(c.cmwrapFlags) << " " << c.client;
        if (c.answeredLocally) {
            EXPECT_EQ(answers[0].id, MANDOLIN_MSG_PING);
            EXPECT_EQ(answers[0].flags & 1, 1);
            // The answer carries the requester's address: the upper half of the client, 0 for
            // client 0 and 0xFFFFFFFF for all ones.
            EXPECT_EQ(answers[0].address1, uint32_t(c.client >> 32));
        }
    }
}

TEST_F(BridgeRoutingTest, PipeFramesTooLongForThePipeOrForConMonGoNoFurther)
{
    bridge_cmc.running = 1;
    // 1500 bytes pass the pipe's limit but not the network's; 1600 pass
    // neither. The frame behind them still goes out.
    std::vector<uint8_t> bytes;
    // 368 words make 16 + 4 * 371 = 1500 bytes and 393 make 16 + 4 * 396 = 1600, so the messages
    // checked below speak of 371 and 396 words.
    for (uint32_t words : {368u, 393u}) {
        std::vector<uint8_t> frame =
            sim::SimCMWrapFrame(0, PC_CLIENT, sim::SimMandolinMessage(3, 19, 0, std::vector<uint32_t>(words, 5)));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(bytes.size(), 1500u + 1600u);
    std::vector<uint8_t> last = sim::SimCMWrapFrame(0, PC_CLIENT, sim::SimMandolinMessage(4, 1, 1));
    testing::internal::CaptureStdout();
    // The first frame is routed before the others are put in, so the ring never has to hold all of
    // them together.
    RingBuffer_Put(&bridge_pipe.rx.ring, bytes.data(), 1500);
    route_spi_to_conmon();
    RingBuffer_Put(&bridge_pipe.rx.ring, bytes.data() + 1500, 1600);
    RingBuffer_Put(&bridge_pipe.rx.ring, last.data(), uint32_t(last.size()));
    route_spi_to_conmon();
    std::string printed = testing::internal::GetCapturedStdout();
    // 358 words is the network's limit here, a frame of 16 + 4 * 358 = 1448 bytes.
    EXPECT_NE(printed.find("Message is dumped because too long, length=371, max=358"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Message is dumped because too long, length=396, max=2048"), std::string::npos)
        << printed;
    auto queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].second, last);
}

TEST_F(BridgeRoutingTest, StateEventPayloads)
{
    struct Case {
        uint32_t type;
        const char* name;
        std::vector<uint32_t> words;
    };
    std::strcpy(bridge_module.deviceName, "ABCD");
    bridge_module.primaryIp[0] = 192;
    bridge_module.primaryIp[1] = 168;
    bridge_module.primaryIp[2] = 1;
    bridge_module.primaryIp[3] = 20;
    bridge_module.portCount = 2;
    bridge_module.portStatus[0] = 0x1234;
    bridge_module.portStatus[1] = 0xBEEF;
    // 16 words of 'x' are 64 characters with no closing zero: a name that fills its buffer is sent
    // up to the end of it and no further.
    std::vector<uint32_t> fullName(1, 3);
    for (int i = 0; i < 16; ++i)
        fullName.push_back(0x78787878u);
    std::vector<uint32_t> longName = nameWords("Bridge-Test");
    longName.insert(longName.begin(), 3);
    const Case cases[] = {
        {3, "ABCD", {3, 0x44434241u, 0}},
        {3, "Bridge-Test", longName},
        {3, nullptr, fullName},
        {4, nullptr, {4, 0xC0A80114u, 0}},
        {5, nullptr, {5, 2, 0x1234, 0xBEEF}},
        {9, nullptr, {9}},
    };
    for (const Case& c : cases) {
        if (c.name)
            std::strcpy(bridge_module.deviceName, c.name);
        else if (c.type == 3)
            std::memset(bridge_module.deviceName, 'x', sizeof bridge_module.deviceName);
        // The event of the round before is still staged and would be read as a second frame.
        bridge_staging.fill = 0;
        send_system_state_event(&bridge_cmc, c.type);
        std::vector<Frame> frames = readFrames(staged());
        ASSERT_EQ(frames.size(), 1u) << c.type;
        // The event is addressed as a request with client 0, which the address filter keeps from
        // the module's own handler, so it goes to the governor alone.
        EXPECT_EQ(frames[0].cmwrapFlags, 2);
        EXPECT_EQ(frames[0].address1, 0u);
        EXPECT_EQ(frames[0].address2, 0u);
        EXPECT_EQ(frames[0].id, MANDOLIN_MSG_SET_SYSTEM_STATE);
        EXPECT_EQ(frames[0].flags, 8);
        EXPECT_EQ(frames[0].sequence, 0);
        EXPECT_EQ(frames[0].words, c.words) << c.type;
    }
}

TEST_F(BridgeRoutingTest, PeriodicEventsFirstLeave10001MsAfterStartUp)
{
    struct Case {
        const BridgeVariant* variant;
        std::vector<uint32_t> types;
    };
    for (const Case& c : {Case{&BRIDGE_VARIANT_DIVED, {4, 3, 5}}, Case{&BRIDGE_VARIANT_DRUP, {}}}) {
        begin(c.variant);
        // Exactly 10000 ms is not enough: the time passed has to be greater than the period, so
        // the events come one millisecond later.
        PLAT_ClockAdvanceUs(10000 * 1000);
        bridge_loop_pass();
        EXPECT_EQ(bridge_staging.fill, 0u);
        PLAT_ClockAdvanceUs(1000);
        bridge_loop_pass();
        std::vector<uint32_t> types;
        // The events are staged after the pass has moved what waited, so they are still in the
        // staging buffer when it returns.
        for (const Frame& frame : readFrames(staged()))
            types.push_back(frame.words.at(0));
        EXPECT_EQ(types, c.types) << c.variant->programName;
        // They were restarted: nothing more until another 10 s have gone.
        bridge_staging.fill = 0;
        PLAT_ClockAdvanceUs(9000 * 1000);
        bridge_loop_pass();
        // An event sent too early would be staged in the first pass and reach the ring in the
        // second; with one pass the check below could not see it.
        bridge_loop_pass();
        EXPECT_TRUE(readFrames(takeTransmitted()).empty());
    }
}

TEST_F(BridgeRoutingTest, PortStatusRecordIsTakenOnlyFromAReadOfOne)
{
    uint8_t record[16] = {};
    const uint16_t values[3] = {1, 0x8002, 3};
    // The record starts with room for six 16-bit values, 12 bytes, and the byte at offset 12 tells
    // how many of them count.
    std::memcpy(record, values, sizeof values);
    record[12] = 3;
    // The second argument is the result of the read: 1 stands for one whole record, and 16 is
    // refused although the record itself is good.
    EXPECT_FALSE(bridge_port_status_take(record, 16));
    EXPECT_EQ(bridge_module.portCount, 0);
    EXPECT_TRUE(bridge_port_status_take(record, 1));
    EXPECT_EQ(bridge_module.portCount, 3);
    EXPECT_EQ(bridge_module.portStatus[1], 0x8002);
    // The return value means that something changed, so a record that was valid but the same as
    // before gives false too.
    EXPECT_FALSE(bridge_port_status_take(record, 1)) << "unchanged";
    record[12] = 7;
    EXPECT_FALSE(bridge_port_status_take(record, 1)) << "a count past six values";
    // A refused record leaves the stored count as it was.
    EXPECT_EQ(bridge_module.portCount, 3);
    record[12] = 2;
    EXPECT_TRUE(bridge_port_status_take(record, 1));
}

TEST_F(BridgeRoutingTest, FullStagingDropsTheFrameAfterItsWait)
{
    std::vector<uint8_t> frame(100, 0xAC);
    // Setting fill pretends that the buffer is nearly full. Its size is 65548, so 65538 bytes are
    // taken and 100 more would make the 65638 in the message.
    bridge_staging.fill = BRIDGE_STAGING_BYTES - 10;
    testing::internal::CaptureStdout();
    bridge_stage(frame.data(), 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "receive_callback: could not receive the len=100 chars, buffer 65638 > max 65548\n");
    // The frame is dropped whole; the ten free bytes are not filled with its beginning.
    EXPECT_EQ(bridge_staging.fill, uint32_t(BRIDGE_STAGING_BYTES - 10));
    // With exactly 100 bytes free the frame fits, so the limit itself is still allowed.
    bridge_staging.fill = BRIDGE_STAGING_BYTES - 100;
    bridge_stage(frame.data(), 100);
    EXPECT_EQ(bridge_staging.fill, uint32_t(BRIDGE_STAGING_BYTES));
    bridge_staging.fill = 0;
}

TEST_F(BridgeRoutingTest, AudinateIdentifyAndSystemReset)
{
    conmon_message_info head{};
    conmon_message_data body{};
    std::memcpy(head.vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES);
    // The build function returns the size of the body it wrote, and the handler learns the length
    // of the message from this field.
    head.bodySize = conmon_platform_message_build(body.data, sizeof body.data, 99, nullptr, 0);
    conmon_handle_control_message(nullptr, &head, &body);
    std::vector<Frame> frames = readFrames(staged());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT);
    EXPECT_EQ(frames[0].words, (std::vector<uint32_t>{4, 10000}));

    // A reset puts what waits and its REBOOT into the ring before it waits
    // for the pipe, and leaves nothing staged to go a second time.
    head.bodySize = conmon_platform_message_build(body.data, sizeof body.data, 144, nullptr, 0);
    testing::internal::CaptureStdout();
    conmon_handle_control_message(nullptr, &head, &body);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Handling Sys Reset\nEnqueuing message to SPI Tx to gov\nSPIThreadDataTxFlush: Waiting until sent\n");
    EXPECT_EQ(bridge_staging.fill, 0u);
    // No pipe thread empties the ring here, so the wait ends with both frames still in it, the
    // waiting one first.
    frames = readFrames(takeTransmitted());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT);
    EXPECT_EQ(frames[1].id, MANDOLIN_MSG_REBOOT);
    EXPECT_EQ(frames[1].flags, 8);
    EXPECT_EQ(frames[1].sequence, 0);
    EXPECT_EQ(frames[1].cmwrapFlags, 2);
    EXPECT_EQ(frames[1].words, (std::vector<uint32_t>{0}));
    // Another pass adds nothing to the ring, which shows that neither frame was left behind for a
    // second sending.
    bridge_loop_pass();
    EXPECT_TRUE(RingBuffer_IsEmpty(&bridge_pipe.tx));

    // The maker's own control messages are staged as they came; others are
    // not for the module.
    std::memcpy(head.vendorId, BRIDGE_VENDOR_ID, CONMON_VENDOR_ID_BYTES);
    // Five bytes are not a whole frame; they are staged all the same, because the handler copies
    // the body without looking for frames in it.
    const uint8_t raw[5] = {1, 2, 3, 4, 5};
    std::memcpy(body.data, raw, sizeof raw);
    head.bodySize = sizeof raw;
    conmon_handle_control_message(nullptr, &head, &body);
    EXPECT_EQ(staged(), std::vector<uint8_t>(raw, raw + 5));
    // Changing one character of the vendor id is enough for the message to be ignored, so the
    // staged size stays at 5.
    head.vendorId[0] = 'Y';
    conmon_handle_control_message(nullptr, &head, &body);
    EXPECT_EQ(staged().size(), 5u);
    bridge_staging.fill = 0;
}

// More waits than the transmit ring takes at once: the REBOOT still reaches
// the ring before the wait for the pipe ends, so the governor hears it.
TEST_F(BridgeRoutingTest, SystemResetBehindMoreThanTheRingHoldsStillSendsItsReboot)
{
    // The handler waits while another thread empties the ring, so this test needs time that passes
    // by itself.
    PLAT_ClockSetManual(0);
    std::vector<uint8_t> waiting;
    // Three frames of 16 + 4 * 358 = 1448 bytes each put 4344 bytes in front of the REBOOT.
    for (uint8_t sequence = 1; sequence <= 3; ++sequence) {
        std::vector<uint8_t> frame =
            sim::SimCMWrapFrame(2, PC_CLIENT, sim::SimMandolinMessage(sequence, 19, 0, std::vector<uint32_t>(355, 5)));
        ASSERT_EQ(frame.size(), 1448u);
        bridge_stage(frame.data(), uint32_t(frame.size()));
        waiting.insert(waiting.end(), frame.begin(), frame.end());
    }
    std::atomic<bool> stop{false};
    std::vector<uint8_t> governor;
    std::thread pipe([&] {
        // The buffer is as large as the ring, so no single packet can be cut; with packet sockets
        // the part that does not fit would be lost.
        uint8_t packet[SPI_PIPE_RING_BYTES];
        while (!stop) {
            spi_pipe_turn(&bridge_pipe);
            // What a turn wrote is read in the same round, before stop is looked at again, so the
            // last packet is not missed when the handler returns.
            for (ssize_t got; (got = recv(peer_, packet, sizeof packet, MSG_DONTWAIT)) > 0;)
                governor.insert(governor.end(), packet, packet + got);
        }
    });
    conmon_message_info head{};
    conmon_message_data body{};
    std::memcpy(head.vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES);
    head.bodySize = conmon_platform_message_build(body.data, sizeof body.data, 144, nullptr, 0);
    testing::internal::CaptureStdout();
    conmon_handle_control_message(nullptr, &head, &body);
    testing::internal::GetCapturedStdout();
    stop = true;
    // governor is filled by the thread without a lock, so it may be read only after the join.
    pipe.join();

    EXPECT_EQ(bridge_staging.fill, 0u);
    ASSERT_GT(governor.size(), waiting.size());
    // The frames that waited arrive complete and in order ahead of the REBOOT, which is then the
    // one frame left over.
    EXPECT_TRUE(std::equal(waiting.begin(), waiting.end(), governor.begin()));
    std::vector<Frame> rest = readFrames(std::vector<uint8_t>(governor.begin() + long(waiting.size()), governor.end()));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].id, MANDOLIN_MSG_REBOOT);
}

TEST_F(BridgeRoutingTest, PeriodicLinkCheckEveryFifthSecondAndAtOnceOnAChange)
{
    struct Case {
        const BridgeVariant* variant;
        uint32_t parameter;
        bool firstCallChecks;
    };
    for (const Case& c : {Case{&BRIDGE_VARIANT_DIVED, 11, true}, Case{&BRIDGE_VARIANT_LOSK, 13, false}}) {
        begin(c.variant);
        // Returns the frames staged since the last call and clears the buffer, so a send is
        // counted in the second in which it happened.
        auto sends = [] {
            std::vector<Frame> frames = readFrames(staged());
            bridge_staging.fill = 0;
            return frames;
        };
        testing::internal::CaptureStdout();
        conmon_handle_periodic(&bridge_cmc);
        std::vector<Frame> first = sends();
        ASSERT_EQ(first.size(), c.firstCallChecks ? 1u : 0u) << c.variant->programName;
        std::vector<size_t> counts;
        for (int second = 1; second <= 11; ++second) {
            // 500 ms and 501 ms make 1001 ms per round. The call in the middle comes too early to
            // check, so each round holds exactly one check.
            PLAT_ClockAdvanceUs(500 * 1000);
            conmon_handle_periodic(&bridge_cmc);
            PLAT_ClockAdvanceUs(501 * 1000);
            conmon_handle_periodic(&bridge_cmc);
            std::vector<Frame> frames = sends();
            counts.push_back(frames.size());
            for (const Frame& frame : frames) {
                EXPECT_EQ(frame.id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
                EXPECT_EQ(frame.words, (std::vector<uint32_t>{c.parameter, 0x20000200u, 0}));
            }
        }
        // Checks are counted from the first: every fifth one sends.
        std::vector<size_t> expected = c.firstCallChecks ? std::vector<size_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}
                                                         : std::vector<size_t>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The full build checks in the very first call, so the next sends come with the checks of
        // seconds 5 and 10. The other one first checks in second 1 and sends again in seconds 6
        // and 11.
        EXPECT_EQ(counts, expected) << c.variant->programName;

        // The stored state says up while the link is down: sent at the next
        // check.
        bridge_cmc.spareWord = 1;
        PLAT_ClockAdvanceUs(1001 * 1000);
        conmon_handle_periodic(&bridge_cmc);
        EXPECT_EQ(sends().size(), 1u);
        EXPECT_EQ(bridge_cmc.spareWord, 0u);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("HANDLING network link: 0\n") != std::string::npos, c.variant->logLinkParameter);
    }
}

// Advancing the clock by what the check says is left, the check still comes
// within a millisecond of its time; a clock set back makes it due at once.
TEST_F(BridgeRoutingTest, TheLinkCheckSaysWhenItIsNextDue)
{
    testing::internal::CaptureStdout();
    conmon_handle_periodic(&bridge_cmc);
    const uint32_t checks = bridge_staging.linkChecks;
    long long advanced = 0;
    // The counter tells that a check took place even if it sent nothing. The limit of 3 s ends the
    // loop if the check never comes.
    while (bridge_staging.linkChecks == checks && advanced < 3000000) {
        long long left = conmon_handle_periodic_due_us(&bridge_cmc);
        // If nothing is left but no check was made, the clock still has to move, so it goes on by
        // one millisecond.
        long long step = left > 0 ? left : 1000;
        PLAT_ClockAdvanceUs(step);
        advanced += step;
        conmon_handle_periodic(&bridge_cmc);
    }
    // The check needs 1001 ms since the last one; the extra millisecond allows for a due time that
    // is rounded.
    EXPECT_GE(advanced, 1001000);
    EXPECT_LE(advanced, 1002000);

    // The last check now lies in the future. Without a rule for this the wait would grow by the 5
    // s the clock was set back.
    PLAT_ClockAdvanceUs(-5000000);
    EXPECT_EQ(conmon_handle_periodic_due_us(&bridge_cmc), 0);
    testing::internal::GetCapturedStdout();
    bridge_staging.fill = 0;
}

// The main loop sleeps until the next periodic event, at most a clock step;
// staged bytes waiting for room in the pipe keep the millisecond.
TEST_F(BridgeRoutingTest, TheLoopSleepsUntilThePeriodicEventsAtMostAClockStep)
{
    struct Case {
        const BridgeVariant* variant;
        uint32_t millis;
        uint32_t dueMs;
        unsigned waitUs;
    };
    const Case cases[] = {
        {&BRIDGE_VARIANT_DIVED, 7, 9996, BRIDGE_CLOCK_STEP_MS * 1000},
        {&BRIDGE_VARIANT_DIVED, 10001, 2, 2000},
        {&BRIDGE_VARIANT_DIVED, 10002, 1, 1000},
        {&BRIDGE_VARIANT_DIVED, 10003, 0, 1000},
        // The counter wraps as the step counts it: a timer ahead of it is
        // long past.
        {&BRIDGE_VARIANT_DIVED, 1, 0, 1000},
        {&BRIDGE_VARIANT_LOSK, 10003, BRIDGE_NEVER_DUE, BRIDGE_CLOCK_STEP_MS * 1000},
    };
    for (const Case& c : cases) {
        begin(c.variant);
        // Three different start values show that the event due first sets the sleep and not the
        // first one in the list.
        bridge_module.eventTimer[BRIDGE_EVENT_IP_ADDRESSES] = 5;
        bridge_module.eventTimer[BRIDGE_EVENT_DEVICE_NAME] = 2;
        bridge_module.eventTimer[BRIDGE_EVENT_PORT_STATUS] = 7;
        bridge_millis = c.millis;
        EXPECT_EQ(bridge_periodic_events_due_ms(), c.dueMs) << c.variant->programName << " at " << c.millis;
        EXPECT_EQ(bridge_loop_wait_us(), c.waitUs) << c.variant->programName << " at " << c.millis;
    }

    // Once sent, the events are not due again for their period.
    begin(&BRIDGE_VARIANT_DIVED);
    bridge_millis = 20000;
    testing::internal::CaptureStdout();
    bridge_periodic_events();
    testing::internal::GetCapturedStdout();
    // The timers were restarted at the current 20000, so the full period and the one millisecond
    // beyond it lie ahead again.
    EXPECT_EQ(bridge_periodic_events_due_ms(), uint32_t(BRIDGE_EVENT_PERIOD_MS) + 1);
    EXPECT_EQ(bridge_loop_wait_us(), 1000u) << "the events are staged and wait for the pipe";
    bridge_loop_pass();
    EXPECT_EQ(bridge_staging.fill, 0u);
    // The pass moved the staged events into the ring, so the reason for the short sleep is gone.
    EXPECT_EQ(bridge_loop_wait_us(), BRIDGE_CLOCK_STEP_MS * 1000u);
}

// What the pipe thread delivers and what a producer stages each wake the
// main loop's sleep, which takes the wake-up.
TEST_F(BridgeRoutingTest, DeliveredAndStagedBytesWakeTheLoop)
{
    auto readable = [](int descriptor) {
        pollfd wait = {descriptor, POLLIN, 0};
        // A timeout of 0 makes poll report the present state without waiting.
        return poll(&wait, 1, 0) == 1;
    };
    // Takes wake-ups that may be pending from the set-up, so those seen below come from this test.
    bridge_loop_wait();
    ASSERT_FALSE(readable(bridge_pipe.rxWake));
    ASSERT_FALSE(readable(bridge_staging.wake));

    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(send(peer_, bytes, sizeof bytes, 0), 3);
    // One turn of the pipe is run by hand in place of its thread. Three bytes are no frame, but
    // the arrival of bytes alone has to wake the loop.
    spi_pipe_turn(&bridge_pipe);
    EXPECT_TRUE(readable(bridge_pipe.rxWake));
    std::vector<uint8_t> frame = sim::SimCMWrapFrame(2, PC_CLIENT, sim::SimMandolinMessage(1, 19, 0, {5}));
    bridge_stage(frame.data(), uint32_t(frame.size()));
    EXPECT_TRUE(readable(bridge_staging.wake));
    // Both wake-ups are pending, and a single wait has to take both; one left behind would end the
    // next sleep at once.
    bridge_loop_wait();
    EXPECT_FALSE(readable(bridge_pipe.rxWake));
    EXPECT_FALSE(readable(bridge_staging.wake));
    bridge_staging.fill = 0;
}

// The builds that report no addresses still keep the first interface's, for
// their CoAP server binds the module's own interface only.
TEST_F(BridgeRoutingTest, EveryBuildKeepsTheAddressItsApiBindsButOnlyTheFullOneReportsIt)
{
    sim::SimDanteHub hub;
    ASSERT_TRUE(hub.listening());
    hub.start();
    aud_env* environment = nullptr;
    ASSERT_EQ(aud_env_open(&environment), AUD_RESULT_OK);
    conmon_client_settings* settings = conmon_client_settings_new("BridgeRoutingTest");
    conmon_client_settings_hub_port(settings, hub.port());
    conmon_client_settings_name(settings, "Sub-1");
    conmon_client* client = nullptr;
    ASSERT_EQ(conmon_client_create(environment, settings, &client), AUD_RESULT_OK);
    conmon_client_settings_free(settings);
    conmon_request_ref request = 0;
    ASSERT_EQ(conmon_client_open_connection(client, [](conmon_client*, conmon_request_ref, aud_result) {}, &request),
              AUD_RESULT_OK);
    // The client has no thread of its own here, so its messages are processed by hand until the
    // hub has told it the interfaces. 2500 turns of at most 2 ms in poll limit this to about 5 s.
    for (int turn = 0; turn < 2500 && conmon_client_interfaces(client)->count == 0; ++turn) {
        // The socket is asked for in each turn, so the poll uses the one that is current.
        conmon_socket_list sockets{};
        conmon_client_sockets(client, &sockets);
        pollfd ready = {sockets.socket[0], POLLIN, 0};
        poll(&ready, 1, 2);
        conmon_client_process_pending(client, nullptr);
    }
    ASSERT_GT(conmon_client_interfaces(client)->count, 0u);

    for (const BridgeVariant* variant : {&BRIDGE_VARIANT_DIVED, &BRIDGE_VARIANT_DRUP, &BRIDGE_VARIANT_LOSK}) {
        // The client is kept for all three builds, while the daemon's state is set up anew, so an
        // address found below was stored by this variant.
        begin(variant);
        testing::internal::CaptureStdout();
        conmon_handle_networks_changed(client);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::vector<uint8_t>(bridge_module.primaryIp, bridge_module.primaryIp + 4),
                  (std::vector<uint8_t>{127, 0, 0, 1}))
            << variant->programName;
        std::vector<Frame> frames = readFrames(staged());
        bool reported = std::any_of(frames.begin(), frames.end(),
                                    [](const Frame& frame) { return frame.id == MANDOLIN_MSG_SET_SYSTEM_STATE; });
        // The address is kept by all three builds, but the state frame for the governor has to
        // follow the variant's fullNetworks setting.
        EXPECT_EQ(reported, variant->fullNetworks) << variant->programName;
        bridge_staging.fill = 0;
    }
    // The client goes first, then the environment it was created in, and the hub it was connected
    // to last.
    conmon_client_destroy(client);
    aud_env_release(environment);
    hub.stop();
}

} // namespace
