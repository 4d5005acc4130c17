#include "governor/CMWrapPort.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/tests/ParameterHarness.h"
#include "mandolin/MandolinTick.h"

namespace {

// One message that a port's link was handed, with the tick it left at.
struct Sent {
    uint32_t tick;
    Bytes message;
    // The CMWrap flags of the frame that carried it; 0 on a MANDOLIN link.
    uint8_t frameFlags;
};

// The upload of one port driven step by step as the main loop drives it:
// its step, then the port's transmit service, then what the link takes.
// The daemon's tick is the test's own millisecond count.
class StateUploadTest : public ParameterHarness {
protected:
    void SetUp() override
    {
        ParameterHarness::SetUp();
        now_ = 0;
        MANDOLIN_Init([] { return now_; });
        // The store as the daemon starts it, with its folders.
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
        });
    }

    static uint32_t now_;

    // The bare messages of what a port sent: CMWrap frames are unwrapped.
    static std::vector<Sent> unwrapped(PortDesc* port, const Bytes& stream)
    {
        std::vector<Sent> sent;
        if (port->framing == PORTDESC_FRAMING_MANDOLIN) {
            for (const Bytes& message : messages(stream))
                sent.push_back({MANDOLIN_Tick(), message, 0});
            return sent;
        }
        for (const Bytes& frame : frames(stream))
            sent.push_back({MANDOLIN_Tick(), inner(frame), frame[1]});
        return sent;
    }

    // Steps the upload every ms until it is idle or the time is up; the
    // queue is emptied without a transmission report when lose is set.
    std::vector<Sent> step(PortDesc* port, int ms, bool lose = false, std::vector<int32_t>* states = nullptr)
    {
        std::vector<Sent> sent;
        printed_ += printedBy([&] {
            for (int i = 0; i < ms && port->stateUpload.state != PRM_UPLOAD_IDLE; ++i) {
                ++now_;
                PRM_SendStateProcessMSec(port, 1);
                if (states && (states->empty() || states->back() != port->stateUpload.state))
                    states->push_back(port->stateUpload.state);
                if (lose) {
                    lost_ += uint32_t(messages(queued(port)).size());
                    RingBuffer_Skip(&port->requestFifo, RingBuffer_Used(&port->requestFifo));
                    RingBuffer_Skip(&port->cmwrapTx.ring, RingBuffer_Used(&port->cmwrapTx.ring));
                }
                PORTDESC_ServiceTxMsg(port);
                for (const Sent& one : unwrapped(port, drain(port)))
                    sent.push_back(one);
            }
        });
        return sent;
    }

    // The requests waiting in a MANDOLIN port's queue.
    static Bytes queued(PortDesc* port)
    {
        Bytes bytes(RingBuffer_Used(&port->requestFifo));
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = RingBuffer_Peek(&port->requestFifo, i);
        return bytes;
    }

    static uint8_t flagsOf(const Bytes& message) { return message[4]; }
    static uint8_t idOf(const Bytes& message) { return message[5]; }

    // The value block of parameters first to first + count - 1 of a target,
    // as the store holds them.
    static std::vector<uint32_t> block(uint32_t target, uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> words = {first, target << 8};
        for (uint32_t i = 0; i < count; ++i)
            words.push_back(PRM_GetTargetParameter(target, first + i));
        return words;
    }

    // Checks a whole upload: 31 SNAPSHOT blocks, the GLOBAL block, the end
    // event, each a request without reply, paced by the transmit reports.
    void expectWholeUpload(const std::vector<Sent>& sent)
    {
        ASSERT_EQ(sent.size(), 33u);
        for (size_t i = 0; i < sent.size(); ++i) {
            const Bytes& message = sent[i].message;
            EXPECT_EQ(flagsOf(message), MANDOLIN_FLAG_NO_REPLY) << i;
            if (i > 0) {
                EXPECT_GE(sent[i].tick - sent[i - 1].tick, 50u) << i;
            }
            if (i < 32) {
                EXPECT_EQ(idOf(message), MANDOLIN_MSG_SET_APPLICATION_PARAMETER) << i;
            }
        }
        for (uint32_t n = 0; n < 30; ++n)
            EXPECT_EQ(payloadOf(sent[n].message), block(3, 1 + 100 * n, 100)) << n;
        EXPECT_EQ(payloadOf(sent[30].message), block(3, 3001, 49));
        EXPECT_EQ(payloadOf(sent[31].message), block(2, 1, 16));
        EXPECT_EQ(idOf(sent[32].message), MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT);
        EXPECT_EQ(payloadOf(sent[32].message), (std::vector<uint32_t>{3, 0}));
    }

    std::string printed_;
    uint32_t lost_ = 0;
};

uint32_t StateUploadTest::now_ = 0;

TEST_F(StateUploadTest, SnapshotLoadStartsTheDspAndDanteUploadsAndThoseOfOpenSocketsOnly)
{
    int loaded = 0;
    printedBy([&] { loaded = PRM_SnapshotStore(3, 1) && PRM_SnapshotLoad(3, 1); });
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_START);
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, PRM_UPLOAD_START);
    EXPECT_EQ(g_PortSocket0.stateUpload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(g_PortSocket1.stateUpload.state, PRM_UPLOAD_IDLE);

    PRM_SendStateReset(&g_PortSharc1);
    PRM_SendStateReset(&g_PortBrooklyn);
    g_PortSocket1.active = 1;
    g_PortSocket1.keepAlive = CMWRAP_KEEP_ALIVE_MS;
    printedBy([] { PRM_SnapshotLoad(3, 1); });
    EXPECT_EQ(g_PortSocket0.stateUpload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(g_PortSocket1.stateUpload.state, PRM_UPLOAD_START);
}

TEST_F(StateUploadTest, DspGetsTheWholeStateInPacedBlocksThenTheEndEvent)
{
    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
    uint32_t start = MANDOLIN_Tick();
    std::vector<Sent> sent = step(&g_PortSharc1, 5000);
    expectWholeUpload(sent);
    const PortStateUpload& upload = g_PortSharc1.stateUpload;
    EXPECT_EQ(upload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(upload.reason, 0);
    EXPECT_EQ(upload.txMark, 2);
    EXPECT_EQ(uint32_t(upload.startTick), start + 1);
    EXPECT_EQ(upload.elapsed, upload.endTick - upload.startTick);
    EXPECT_GE(upload.elapsed, 33 * 50);
    EXPECT_FALSE(contains(printed_, "Not sending"));
}

// The Dante module's link frames its messages; the transmit report and the
// ids it clears are the same as on the DSP's link.
TEST_F(StateUploadTest, DanteModuleGetsTheSameUploadInRequestFrames)
{
    PRM_SendStateStart(&g_PortBrooklyn, PRM_UPLOAD_START);
    std::vector<Sent> sent = step(&g_PortBrooklyn, 5000);
    expectWholeUpload(sent);
    for (const Sent& one : sent)
        EXPECT_EQ(one.frameFlags, CMWRAP_FLAG_REQUEST);
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, PRM_UPLOAD_IDLE);
}

TEST_F(StateUploadTest, AStartDuringAnUploadBeginsAgainAtTheFirstParameter)
{
    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
    std::vector<Sent> before = step(&g_PortSharc1, 300);
    ASSERT_GE(before.size(), 3u);
    ASSERT_GT(g_PortSharc1.stateUpload.first, 1);
    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
    std::vector<Sent> after = step(&g_PortSharc1, 5000);
    expectWholeUpload(after);
}

// A start while a message of the running upload still waits in the port's
// queue: that message is dropped whether the link takes it before or after
// the new upload's first step, and the new upload goes out whole, once.
TEST_F(StateUploadTest, AStartWithAMessageStillQueuedSendsTheWholeStateOnce)
{
    for (PortDesc* port : {&g_PortSharc1, &g_PortBrooklyn}) {
        for (bool linkFirst : {true, false}) {
            PRM_SendStateReset(port);
            PRM_SendStateStart(port, PRM_UPLOAD_START);
            step(port, 300);
            // The link stalls until the next block is queued.
            printedBy([&] {
                while (port->stateUpload.pending == 0) {
                    ++now_;
                    PRM_SendStateProcessMSec(port, 1);
                }
            });
            ASSERT_GT(port->stateUpload.first, 1);
            PRM_SendStateStart(port, PRM_UPLOAD_START);
            std::vector<Sent> sent;
            printed_ += printedBy([&] {
                if (!linkFirst) {
                    ++now_;
                    PRM_SendStateProcessMSec(port, 1);
                }
                PORTDESC_ServiceTxMsg(port);
                sent = unwrapped(port, drain(port));
            });
            for (const Sent& one : step(port, 5000))
                sent.push_back(one);
            expectWholeUpload(sent);
            EXPECT_EQ(port->stateUpload.state, PRM_UPLOAD_IDLE) << port->portType << linkFirst;
        }
    }
}

// Messages queued on a port that never transmits them are lost without a
// transmission report: each step waits 7 s for it, then tries again.
TEST_F(StateUploadTest, FiveLostValueBlocksAbortWithTheNoticeThenTheEndEvent)
{
    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
    std::vector<int32_t> states;
    std::vector<Sent> sent = step(&g_PortSharc1, 5 * 7000 + 1, true, &states);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lost_, 5u);
    EXPECT_TRUE(contains(printed_, "Send State, Reply Try Counter Maxed Out, Send State Aborted\n")) << printed_;
    EXPECT_EQ(g_PortSharc1.stateUpload.reason, 1);
    EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_ABORT_OUT);
    EXPECT_EQ(g_PortSharc1.stateUpload.first, 1);

    sent = step(&g_PortSharc1, 1000, false, &states);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(idOf(sent[0].message), MANDOLIN_MSG_SET_SYSTEM_STATE);
    EXPECT_EQ(payloadOf(sent[0].message), (std::vector<uint32_t>{15, 1}));
    EXPECT_EQ(flagsOf(sent[0].message), MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(idOf(sent[1].message), MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT);
    EXPECT_EQ(payloadOf(sent[1].message), (std::vector<uint32_t>{3, 0}));
    // 7 and 5 are passed within one step each: 7 goes on to 4 at once, 5
    // finishes the upload.
    EXPECT_EQ(states, (std::vector<int32_t>{2, 6, 4, -1}));
    EXPECT_EQ(g_PortSharc1.stateUpload.reason, 1);
    EXPECT_GT(g_PortSharc1.stateUpload.endTick, 35001);
}

// A link that takes nothing for longer than a message's wait, then drains:
// the message that waited is not queued a second time, so the peer still
// gets each block once and in order.
TEST_F(StateUploadTest, ASlowLinkGetsEachMessageOnce)
{
    for (PortDesc* port : {&g_PortSharc1, &g_PortBrooklyn}) {
        printed_.clear();
        PRM_SendStateStart(port, PRM_UPLOAD_START);
        printedBy([&] {
            for (int ms = 0; ms < 7000 + 7000 + 500; ++ms) {
                ++now_;
                PRM_SendStateProcessMSec(port, 1);
            }
        });
        EXPECT_EQ(port->stateUpload.tries, 1) << port->portType;
        EXPECT_EQ(port->stateUpload.pending, 1) << port->portType;
        expectWholeUpload(step(port, 5000));
        EXPECT_FALSE(contains(printed_, "Not sending")) << printed_;
        EXPECT_EQ(port->stateUpload.state, PRM_UPLOAD_IDLE);
    }
}

TEST_F(StateUploadTest, FiveLostEndEventsCancelTheUpload)
{
    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_END_OUT);
    std::vector<Sent> sent = step(&g_PortSharc1, 6 * 7000, true);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lost_, 5u);
    EXPECT_TRUE(contains(printed_, "Send State, Reply Try Counter Maxed Out, Send State Cancelled\n")) << printed_;
    EXPECT_FALSE(contains(printed_, "Send State Aborted"));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(g_PortSharc1.stateUpload.reason, 2);
}

TEST_F(StateUploadTest, APortWithoutRoomIsTriedEveryFiftyMillisecondsWithoutCounting)
{
    // Other requests fill the DSP's queue all but a few bytes.
    Bytes filler(RingBuffer_Space(&g_PortSharc1.requestFifo) - 16, 0);
    RingBuffer_Put(&g_PortSharc1.requestFifo, filler.data(), uint32_t(filler.size()));

    PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
    std::vector<int> attempts;
    printedBy([&] {
        for (int ms = 1; ms <= 500; ++ms) {
            ++now_;
            PRM_SendStateProcessMSec(&g_PortSharc1, 1);
            if (g_PortSharc1.stateUpload.retryDelay == 50)
                attempts.push_back(ms);
        }
    });
    EXPECT_EQ(attempts, (std::vector<int>{1, 51, 101, 151, 201, 251, 301, 351, 401, 451}));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_VALUES_OUT);
    EXPECT_EQ(g_PortSharc1.stateUpload.tries, 0);
    EXPECT_EQ(g_PortSharc1.stateUpload.pending, 0);

    // Room again: the block that waited goes out first.
    RingBuffer_Skip(&g_PortSharc1.requestFifo, RingBuffer_Used(&g_PortSharc1.requestFifo));
    std::vector<Sent> sent = step(&g_PortSharc1, 100);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(payloadOf(sent[0].message), block(3, 1, 100));
}

TEST_F(StateUploadTest, APortOutOfUseStopsItsUpload)
{
    for (int link : {0, 1}) {
        PRM_SendStateStart(&g_PortSharc1, PRM_UPLOAD_START);
        step(&g_PortSharc1, 120);
        ASSERT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_VALUES_OUT);
        if (link)
            g_PortSharc1.keepAlive = 0;
        else
            g_PortSharc1.active = 0;
        step(&g_PortSharc1, 1);
        EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_IDLE) << link;
        g_PortSharc1.active = 1;
        g_PortSharc1.keepAlive = -1;
    }
}

// The Dante module asks through NESTED for the governor: the upload goes
// back wrapped for that node, and a sync in the middle starts it again.
TEST_F(StateUploadTest, SyncRequestRestartsTheUploadForTheRequestersNode)
{
    PRM_SendStateStart(&g_PortBrooklyn, PRM_UPLOAD_START);
    step(&g_PortBrooklyn, 300);
    ASSERT_GT(g_PortBrooklyn.stateUpload.first, 1);

    Bytes sync = mandolinBytes(9, MANDOLIN_MSG_NESTED, 0,
                               {MANDOLIN_NODE_GOVN | MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT << 16, MANDOLIN_SE_SYNC_CURRENT_STATE});
    Traffic traffic = fromDante(sync);
    ASSERT_GE(traffic.dante.size(), 1u);
    EXPECT_EQ(traffic.dante[0], answer(9, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                       {MANDOLIN_NODE_GOVN | MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT << 16, MANDOLIN_SE_SYNC_CURRENT_STATE}));
    const PortStateUpload& upload = g_PortBrooklyn.stateUpload;
    EXPECT_EQ(upload.node, int32_t(MANDOLIN_NODE_GOVN));
    EXPECT_EQ(uint32_t(upload.client[0]), uint32_t(client));
    EXPECT_EQ(uint32_t(upload.client[1]), uint32_t(client >> 32));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, PRM_UPLOAD_IDLE);

    // The passes of the exchange may have sent the first block already.
    std::vector<Bytes> blocks;
    for (size_t i = 1; i < traffic.dante.size(); ++i)
        blocks.push_back(inner(traffic.dante[i]));
    for (const Sent& sent : step(&g_PortBrooklyn, 5000))
        blocks.push_back(sent.message);
    ASSERT_EQ(blocks.size(), 33u);
    std::vector<uint32_t> first = block(3, 1, 100);
    first.insert(first.begin(), MANDOLIN_NODE_GOVN | MANDOLIN_MSG_SET_APPLICATION_PARAMETER << 16);
    EXPECT_EQ(idOf(blocks[0]), MANDOLIN_MSG_NESTED);
    EXPECT_EQ(flagsOf(blocks[0]), MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(payloadOf(blocks[0]), first);
    EXPECT_EQ(payloadOf(blocks[32]), (std::vector<uint32_t>{MANDOLIN_NODE_GOVN | MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT << 16, 3, 0}));
}

TEST_F(StateUploadTest, SyncWithWordOneZeroAlsoStartsTheDspWithoutTheRequestersAddress)
{
    g_PortSharc1.stateUpload.node = 2;
    Traffic traffic = fromDante(mandolinBytes(4, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_SYNC_CURRENT_STATE, 0}));
    EXPECT_NE(g_PortSharc1.stateUpload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(g_PortSharc1.stateUpload.node, 0);
    EXPECT_EQ(g_PortSharc1.stateUpload.client[0], 0);
    EXPECT_NE(g_PortBrooklyn.stateUpload.state, PRM_UPLOAD_IDLE);
    EXPECT_EQ(g_PortBrooklyn.stateUpload.node, 0);
    EXPECT_EQ(uint32_t(g_PortBrooklyn.stateUpload.client[0]), uint32_t(client));
}

} // namespace
