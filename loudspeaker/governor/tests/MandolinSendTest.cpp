/*
 * Checks the sending side by calling the send functions directly with hand-built messages and
 * contexts, without a received request. The context decides the outcome: its port type selects the
 * queue, its node decides whether an answer is wrapped as NESTED, and its message supplies the
 * number to answer under. Tests then service the ports or measure the queues to see what was
 * accepted. A result of 1 does not prove that bytes were queued, so queue contents are checked as
 * well.
 */
#include "governor/CMWrapPort.h"
#include "governor/MandolinSend.h"
#include "governor/tests/PortHarness.h"

namespace {

using SendTest = PortHarness;

// The message only points to the caller's array, which must outlive it. Its length stays zero, so
// the array may be left unset.
MandolinMsg emptyRequest(uint8_t id, uint32_t* payload)
{
    MandolinMsg message{};
    message.payload = payload;
    message.id = id;
    return message;
}

TEST_F(SendTest, ForwardToFixedPortsLeavesOutThePortTheMessageCameFrom)
{
    struct Case {
        uint32_t from;
        int mode;
        size_t toDante;
        size_t toDsp;
    };
    // Modes 1 and 3 from the DSP reach the Dante module alone, and mode 1 from the Dante module
    // reaches the DSP alone. Mode 4 reaches neither port, yet the call still returns 1.
    const Case cases[] = {
        {MANDOLIN_PORT_BROOKLYN, 1, 0, 1},
        {MANDOLIN_PORT_SHARC, 1, 1, 0},
        {MANDOLIN_PORT_SHARC, 3, 1, 0},
        {MANDOLIN_PORT_BROOKLYN, 4, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t payload[2];
        MandolinMsg message = emptyRequest(MANDOLIN_MSG_GET_SOFTWARE_INFO, payload);
        MandolinContext context{};
        context.portType = c.from;
        context.message = &message;
        EXPECT_EQ(MANDOLIN_ForwardMsg(&context, c.mode, 0), 1);
        PORTDESC_ServiceTxMsg(&g_PortSharc1);
        // The Dante-module port reads its transmit ring every second step.
        PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
        PORTDESC_ServiceTxMsg(&g_PortBrooklyn);
        EXPECT_EQ(frames(drain(&g_PortBrooklyn)).size(), c.toDante) << c.from << " mode " << c.mode;
        EXPECT_EQ(messages(drain(&g_PortSharc1)).size(), c.toDsp) << c.from << " mode " << c.mode;
        // A forwarded request leaves the DSP port waiting for its reply. Clearing the mark keeps
        // one case from affecting the next.
        g_PortSharc1.awaitingReply = 0;
    }
}

TEST_F(SendTest, EventOfTheGovernorLeavesWithoutClientAsARequest)
{
    // An address left in the receive context must not leak into an event of the governor's own. It
    // is set just around the send call, so the test shows whether queueing picks it up; the
    // expected client is 0.
    g_CMWrapRxContext.address1 = 0x55;
    uint32_t payload[2];
    MandolinMsg message = emptyRequest(MANDOLIN_MSG_GET_SOFTWARE_INFO, payload);
    ASSERT_EQ(MANDOLIN_SendMsgToPort(&g_PortBrooklyn, &message), 1);
    g_CMWrapRxContext = CMWrapRxContext{};
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 2));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REQUEST, 0, mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0)));
}

// Having a node in the context makes the refusal go out as NESTED, with the CUSTOM id moved into
// the upper half of the first word, then the sub id, then the busy code 2.
TEST_F(SendTest, ReplyWrappedNestedAgainKeepsItsRequestsNumber)
{
    uint32_t payload[4] = {MANDOLIN_CUSTOM_ECHO};
    MandolinMsg request = emptyRequest(MANDOLIN_MSG_CUSTOM, payload);
    request.length = 1;
    request.sequence = 0x77;
    MandolinContext context{};
    context.portType = MANDOLIN_PORT_SHARC;
    context.node = MANDOLIN_NODE_GOVN;
    context.message = &request;
    ASSERT_EQ(MANDOLIN_SendNackSub(&context, MANDOLIN_CUSTOM_ECHO, MANDOLIN_ERROR_BUSY), 1);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    std::vector<Bytes> sent = messages(drain(&g_PortSharc1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], mandolinBytes(0x77, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK,
                                     {(uint32_t(MANDOLIN_MSG_CUSTOM) << 16) + 2, MANDOLIN_CUSTOM_ECHO, 2}));
    // The answer reused the request's 0x77, so the port's own counter must not have moved.
    EXPECT_EQ(g_PortSharc1.sequence, 1);
}

// What is queued must fit the link's 8195-byte transmit buffer, so the
// Dante-module port takes a message of at most 2041 words (in a 16-byte frame
// header) and the DSP port one of at most 2045; a NESTED answer gains a word.
TEST_F(SendTest, AnswerLongerThanItsFramingAllowsIsNotQueued)
{
    struct Case {
        PortDesc* port;
        uint32_t node;
        uint32_t count;
        int result;
        uint32_t queued;
    };
    // On the Dante-module port 2041 words give 16 + 4 * 2044 = 8192 bytes, which fits 8195, while
    // 2042 give 8196. On the DSP port the limit is met at 2045 words, 4 * 2048 = 8192. With a node
    // set, 2041 words become 2042 and 2044 become 2045, so the first is refused and the second
    // just fits.
    const Case cases[] = {
        {&g_PortBrooklyn, MANDOLIN_NODE_NONE, 2041, 1, 16 + 4 * (2041 + 3)},
        {&g_PortBrooklyn, MANDOLIN_NODE_NONE, 2042, 0, 0},
        {&g_PortBrooklyn, MANDOLIN_NODE_GOVN, 2041, 0, 0},
        {&g_PortBrooklyn, MANDOLIN_NODE_GOVN, 2048, 0, 0},
        {&g_PortSharc1, MANDOLIN_NODE_GOVN, 2044, 1, 4 * (2045 + 3)},
        {&g_PortSharc1, MANDOLIN_NODE_GOVN, 2045, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t payload[2];
        MandolinMsg request = emptyRequest(MANDOLIN_MSG_PING, payload);
        MandolinContext context{};
        context.portType = c.port->portType;
        context.node = c.node;
        context.message = &request;
        RingBuffer* queue = c.port == &g_PortBrooklyn ? &g_PortBrooklyn.cmwrapTx.ring : &g_PortSharc1.replyFifo;
        // Emptied before each case, or bytes accepted by an earlier one would count towards the
        // level read below.
        RingBuffer_Skip(queue, RingBuffer_Used(queue));
        EXPECT_EQ(MANDOLIN_SendReplyBuffer(&context, c.count), c.result) << c.count << " node " << c.node;
        EXPECT_EQ(RingBuffer_Used(queue), c.queued) << c.count << " node " << c.node;
    }
}

TEST_F(SendTest, InactivePortTakesNothingAndMessageWithoutBodyIsRefused)
{
    uint32_t payload[2];
    MandolinMsg message = emptyRequest(MANDOLIN_MSG_PING, payload);
    // An inactive port reports success although its queue stays empty, so callers cannot tell from
    // the result that nothing was sent.
    EXPECT_EQ(MANDOLIN_SendMsgToPort(&g_PortSocket0, &message), 1);
    EXPECT_TRUE(RingBuffer_IsEmpty(&g_PortSocket0.cmwrapTx.ring));
    MandolinContext empty{};
    empty.portType = MANDOLIN_PORT_SHARC;
    uint8_t before = g_PortSharc1.sequence;
    // The context has no message. The refusal must come before a sequence number is taken, or the
    // peer would see a gap.
    EXPECT_EQ(MANDOLIN_SendMsg(&empty), 0);
    EXPECT_EQ(g_PortSharc1.sequence, before);
}

} // namespace
