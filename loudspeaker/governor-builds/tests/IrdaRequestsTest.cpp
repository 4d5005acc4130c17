#include "governor-builds/tests/IrdaManagerHarness.h"

#include <climits>

// The subwoofer line's neighbour manager, request side: interrogations and
// echo tests polled as the PC polls them, their progress, time-outs and
// refusals.

namespace {

struct Answer {
    int code;
    uint32_t percent;
    bool operator==(const Answer& other) const { return code == other.code && percent == other.percent; }
};

std::ostream& operator<<(std::ostream& out, const Answer& answer)
{
    return out << answer.code << "," << answer.percent;
}

class Requests : public IrdaManagerHarness {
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

TEST_F(Requests, AnInterrogationRunsToItsEndWithOrWithoutAReply)
{
    EXPECT_EQ(request(0x80), (Answer{2, 10}));
    EXPECT_EQ(fifoBytes(7), uint32_t(IRDAMGR_REQUEST_BYTES));
    for (int port = 0; port < 7; ++port)
        EXPECT_EQ(fifoBytes(port), 0u) << port;
    EXPECT_EQ(irdamgr_WaitingTimeout[7], 10000);
    EXPECT_EQ(request(0x80), (Answer{2, 20}));
    tick(9999);
    EXPECT_EQ(request(0x80), (Answer{2, 20}));
    tick(1);
    EXPECT_TRUE(contains(printed_, "IRDAMGR_ProcessMSec: Timeout: PORT:7 REASON:2\n")) << printed_;
    EXPECT_EQ(request(0x80), (Answer{1, 100}));

    EXPECT_EQ(request(0x03), (Answer{2, 10}));
    receive(0, reply(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 0, 1));
    EXPECT_EQ(request(0x03), (Answer{2, 30}));
    EXPECT_EQ(irdamgr_NeighborList[0].word0, 0x22031122u);
    receive(1, reply(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, 1, 0));
    EXPECT_EQ(request(0x03), (Answer{1, 100}));
    EXPECT_EQ(request(0x03), (Answer{2, 10}));
}

TEST_F(Requests, AnEchoTestPassesOnTheComplementsAndFailsOnOthersOrSilence)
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
        EXPECT_EQ(echo(3, data), (Answer{2, 10})) << c.name;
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

TEST_F(Requests, RefusalsOfPortsAndOfWaitsForSomethingElse)
{
    EXPECT_EQ(echo(8, Bytes(8)), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_SendEcho: FAIL: port 8 not in range\n")) << printed_;
    EXPECT_EQ(echo(2, Bytes(8)), (Answer{2, 10}));
    EXPECT_EQ(request(0x06), (Answer{0, 0}));
    EXPECT_TRUE(contains(printed_, "IRDAMGR_NeigborRequest waiting for something else.\n")) << printed_;
    EXPECT_EQ(irdamgr_WaitingReason[2], uint32_t(IRDAMGR_REASON_ECHO));
    EXPECT_EQ(irdamgr_WaitingReason[1], uint32_t(IRDAMGR_REASON_NONE));
}

TEST_F(Requests, AnAnnouncementNeedsRoomOnEveryPortOrQueuesNothing)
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
TEST_F(Requests, AMaskOfNoPortFails)
{
    for (uint32_t mask : {0x000u, 0x100u}) {
        EXPECT_EQ(request(mask), (Answer{0, 0})) << mask;
        EXPECT_EQ(request(mask), (Answer{0, 0})) << mask;
    }
}

// The wait of an interrogation is its window's end plus 10 s, also for an
// end near the top of the 32-bit range.
TEST_F(Requests, AWindowEndNearTheTopOfTheRangeStillWaits)
{
    const uint32_t end = uint32_t(INT_MAX) - 5000;
    EXPECT_EQ(request(0x01, end, end), (Answer{2, 10}));
    EXPECT_EQ(irdamgr_WaitingTimeout[0], int64_t(end) + 10000);
    tick(1000);
    EXPECT_EQ(request(0x01, end, end), (Answer{2, 20}));
}

TEST_F(Requests, TheListGivesEveryPositionEmptyOnesAsZeros)
{
    receive(6, linkRequest(CUSTOM_IRDA_SENDHARDWAREINFO, 1, other0, other1));
    uint32_t word0[IRDAMGR_NEIGHBOURS_MAX] = {};
    uint32_t word1[IRDAMGR_NEIGHBOURS_MAX] = {};
    uint32_t counts[IRDAMGR_NEIGHBOURS_MAX] = {};
    EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 12), 8);
    EXPECT_EQ(irdamgr_NeighborListChanged, 0);
    for (int port = 0; port < 8; ++port) {
        EXPECT_EQ(word0[port], port == 6 ? 0x22031122u : 0u) << port;
        EXPECT_EQ(counts[port], port == 6 ? 1u : 0u) << port;
    }
    IRDAMGR_NeighborListReset();
    EXPECT_EQ(IRDAMGR_NeighborListGet(word0, word1, counts, 8), 8);
    EXPECT_EQ(word0[6], 0u);
}

} // namespace
