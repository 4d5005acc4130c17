#include "governor-builds/tests/IrdaManagerHarness.h"

#include <climits>

// The product builds' neighbour manager, request side, over each build:
// interrogations and echo tests polled as the PC polls them, their
// progress, time-outs and refusals.

namespace {

class Requests : public IrdaEachBuild {
protected:
    Answer request(uint32_t mask, uint32_t startMs = 0, uint32_t endMs = 0)
    {
        Answer answer{0, 0};
        printed_ += printedBy([&] { answer.code = IRDAMGR_NeigborRequest(&answer.percent, mask, startMs, endMs); });
        return answer;
    }
    Answer echo(int port, const Bytes& data)
    {
        Answer answer{0, 0};
        printed_ +=
            printedBy([&] { answer.code = IRDAMGR_SendEcho(&answer.percent, port, data.data(), uint32_t(data.size())); });
        return answer;
    }
    // A neighbour's reply to what this unit sent from the port.
    static LinkMessage reply(uint32_t irda, int port, uint32_t position, std::vector<uint32_t> data = {})
    {
        LinkMessage link{MANDOLIN_FLAG_REPLY, 0, {10, irda, position, other0, other1, uint32_t(port), own0, own1}};
        link.words.insert(link.words.end(), data.begin(), data.end());
        return link;
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, Requests, testing::Values(&drupBuild, &yubBuild), irdaBuildName);

TEST_P(Requests, AnInterrogationRunsToItsEndWithOrWithoutAReply)
{
    const int last = build_.ports - 1;
    const uint32_t lastMask = 1u << last;
    EXPECT_EQ(request(lastMask), (Answer{2, 10}));
    EXPECT_EQ(fifoBytes(last), uint32_t(IRDAMGR_REQUEST_BYTES));
    for (int port = 0; port < last; ++port)
        EXPECT_EQ(fifoBytes(port), 0u) << port;
    EXPECT_EQ(irdamgr_WaitingTimeout[last], 10000);
    EXPECT_EQ(request(lastMask), (Answer{2, 20}));
    tick(9999);
    EXPECT_EQ(request(lastMask), (Answer{2, 20}));
    tick(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessMSec: Timeout: PORT:" + std::to_string(last) + " REASON:2\n"))
        << printed_;
    EXPECT_EQ(request(lastMask), (Answer{1, 100}));

    queued(last);
    EXPECT_EQ(request(0x03), (Answer{2, 10}));
    for (int port = 0; port < build_.ports; ++port) {
        EXPECT_EQ(fifoBytes(port), port < 2 ? uint32_t(IRDAMGR_REQUEST_BYTES) : 0u) << port;
        EXPECT_EQ(irdamgr_WaitingTimeout[port], port < 2 ? 10000 : 0) << port;
    }
    EXPECT_EQ(request(0x03), (Answer{2, 20}));
    receive(0, reply(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 0, 1));
    EXPECT_EQ(request(0x03), (Answer{2, 30}));
    EXPECT_EQ(irdamgr_NeighborList[0].word0, 0x22031122u);
    receive(1, reply(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, 0));
    EXPECT_EQ(request(0x03), (Answer{1, 100}));
    EXPECT_EQ(request(0x03), (Answer{2, 10}));
}

// Each port's wait is the window's end and ten seconds; its message goes
// within the window.
TEST_P(Requests, AWindowedInterrogationWaitsForItsEndAndTenSeconds)
{
    EXPECT_EQ(request(0x03, 100, 200), (Answer{2, 10}));
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(irdamgr_WaitingTimeout[port], 10200) << port;
        EXPECT_TRUE(irdamgr_DelayedMsg[port].pending) << port;
        EXPECT_GE(irdamgr_DelayedMsg[port].remaining, 100) << port;
        EXPECT_LE(irdamgr_DelayedMsg[port].remaining, 200) << port;
    }
}

// A link reply shorter than the request it names is no reply: what the
// parser leaves after its last word (the check word, then whatever an
// earlier message left) would stand in for words 6 and 7. Here the unit's
// id is the one that a six-word interrogation reply's check word and the
// full reply before it spell there.
TEST_P(Requests, AReplyBelowEightWordsIsDroppedAfterAFullOne)
{
    const std::vector<uint32_t> cut = {10, CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, other0, other1, 0};
    uint32_t sum = 0;
    for (uint32_t word : cut)
        sum += (word >> 24) + ((word >> 16) & 0xFF) + ((word >> 8) & 0xFF) + (word & 0xFF);
    const uint32_t check = ~sum;
    const uint32_t mac[2] = {check & 0xFFFF, own1};
    MAIN_MACWordsSet(mac);
    MAIN_HardwareIdentityFromMAC((check - 0x20000000) >> 16);
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    ASSERT_EQ(identity[0], check);

    EXPECT_EQ(request(0x01), (Answer{2, 10}));
    // A full reply for another wait, naming this unit in words 5 to 7.
    receive(0, LinkMessage{MANDOLIN_FLAG_REPLY, 0, {10, CUSTOM_IRDA_ECHO, 1, other0, other1, 0, check, own1}});
    EXPECT_EQ(request(0x01), (Answer{2, 20}));
    printed_.clear();
    receive(0, LinkMessage{MANDOLIN_FLAG_REPLY, 0, cut});
    EXPECT_FALSE(contains(printed_, "irdamgr_WaitingReason=")) << printed_;
    EXPECT_EQ(irdamgr_WaitingResponse[0], 1u);
    EXPECT_EQ(request(0x01), (Answer{2, 20}));
}

TEST_P(Requests, AnEchoTestPassesOnTheComplementsAndFailsOnOthersOrSilence)
{
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint32_t> complements = {~0x04030201u, ~0x08070605u};
    struct Case {
        const char* name;
        std::vector<uint32_t> returned;
        bool replies;
        Answer end;
    } cases[] = {{"match", complements, true, {1, 100}},
                 {"wrong data", {~0x04030201u, ~0x08070604u}, true, {0, 0}},
                 {"short", {complements[0]}, true, {0, 0}},
                 {"silence", {}, false, {0, 0}}};
    for (const Case& c : cases) {
        printed_.clear();
        EXPECT_EQ(echo(3, data), (Answer{2, 10})) << c.name;
        // Only the platform's echo test says how long it waits.
        EXPECT_EQ(contains(printed_, "IRDAMGR_SendEcho:port 3 now TRUE, waiting 10000 msec\n"), yub()) << printed_;
        EXPECT_EQ(fifoBytes(3), 40u) << c.name;
        queued(3);
        EXPECT_EQ(echo(3, data), (Answer{2, 50})) << c.name;
        if (c.replies)
            receive(3, reply(CUSTOM_IRDA_ECHO, 3, 2, c.returned));
        else
            tick(IRDAMGR_ECHO_TIMEOUT_MS);
        EXPECT_EQ(echo(3, data), c.end) << c.name;
    }
    // A reply after the wait closed changes nothing.
    irdamgr_Result[3] = IRDAMGR_FAILED;
    receive(3, reply(CUSTOM_IRDA_ECHO, 3, 2, complements));
    EXPECT_EQ(irdamgr_Result[3], uint32_t(IRDAMGR_FAILED));
}

TEST_P(Requests, RefusalsOfPortsAndOfWaitsForSomethingElse)
{
    EXPECT_EQ(echo(build_.ports, Bytes(8)), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendEcho: FAIL: port " + std::to_string(build_.ports) + " not in range\n"))
        << printed_;
    EXPECT_EQ(echo(2, Bytes(8)), (Answer{2, 10}));
    EXPECT_EQ(request(0x06), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_NeigborRequest waiting for something else.\n")) << printed_;
    EXPECT_EQ(irdamgr_WaitingReason[2], uint32_t(IRDAMGR_REASON_ECHO));
    EXPECT_EQ(irdamgr_WaitingReason[1], uint32_t(IRDAMGR_REASON_NONE));
}

TEST_P(Requests, AnAnnouncementNeedsRoomOnEveryPortOrQueuesNothing)
{
    const Bytes fill(IRDAMGR_FIFO_BYTES - 1 - 31, 0);
    RingBuffer_Put(&irdamgr_TxFifo[2], fill.data(), uint32_t(fill.size()));
    uint32_t percent = 7;
    printed_ = printedBy([&] { EXPECT_EQ(IRDAMGR_NeigborTransmit(&percent, 0x07, 0, 0), IRDAMGR_FAILED); });
    EXPECT_TRUE(contains(printed_, "irdamgr_BroadCastHardwareInfo FAILED PORT=2 nTxFifoSpace=31 length=32\n"))
        << printed_;
    EXPECT_EQ(percent, 0u);
    EXPECT_EQ(fifoBytes(0) + fifoBytes(1), 0u);
    EXPECT_EQ(fifoBytes(2), uint32_t(fill.size()));
}

// A mask of no port selects nothing to wait for: answered as a failure,
// not as a start that repeats at every poll.
TEST_P(Requests, AMaskOfNoPortFails)
{
    for (uint32_t mask : {0x000u, 1u << build_.ports}) {
        EXPECT_EQ(request(mask), (Answer{0, 0})) << mask;
        EXPECT_EQ(request(mask), (Answer{0, 0})) << mask;
    }
}

// The wait of an interrogation is its window's end plus 10 s, also for an
// end near the top of the 32-bit range.
TEST_P(Requests, AWindowEndNearTheTopOfTheRangeStillWaits)
{
    const uint32_t end = uint32_t(INT_MAX) - 5000;
    EXPECT_EQ(request(0x01, end, end), (Answer{2, 10}));
    EXPECT_EQ(irdamgr_WaitingTimeout[0], int64_t(end) + 10000);
    tick(1000);
    EXPECT_EQ(request(0x01, end, end), (Answer{2, 20}));
}

TEST_P(Requests, TheListGivesEveryPositionEmptyOnesAsZeros)
{
    // A BOTTOM sender on a top window.
    const int top = yub() ? 0 : 6;
    receive(top, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 1, other0, other1));
    uint32_t word0[IRDAMGR_NEIGHBOURS_MAX] = {};
    uint32_t word1[IRDAMGR_NEIGHBOURS_MAX] = {};
    uint32_t counts[IRDAMGR_NEIGHBOURS_MAX] = {};
    EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 12), build_.ports);
    EXPECT_EQ(irdamgr_NeighborListChanged, 0);
    for (int port = 0; port < build_.ports; ++port) {
        EXPECT_EQ(word0[port], port == top ? 0x22031122u : 0u) << port;
        EXPECT_EQ(counts[port], port == top ? 1u : 0u) << port;
    }
    IRDAMGR_NeighborListReset();
    EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 8), build_.ports);
    EXPECT_EQ(word0[top], 0u);
}

} // namespace
