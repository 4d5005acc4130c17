/*
 * Drives the display build's port layer inside the test process and reads the outcome back from
 * the port objects, their queues and their debug logs. The usual path is initPorts to create the
 * ports, request or feed to put a message in, and passes to let the build act on it. The ports are
 * globals shared by the tests, so a test that counts queued bytes or time-outs first brings them
 * to a known state. The last tests call the naming, serialising and send-time functions directly
 * and need no traffic.
 */
#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/tests/DornetHarness.h"

#include "mandolin/MandolinNames.h"

#include <algorithm>
#include <cstring>

// The display build's ports, their reply time-out, its forwarding and its
// message framing.

namespace {

// The complement of the 16-bit sum of the first six bytes, so the caller must pass at least six.
// For AB 05 00 02 00 08 the sum is 0x00BA and the check 0xFF45. Bytes 6 and 7 stay out of the sum
// because they hold the check itself.
uint16_t headerCheck(const Bytes& bytes)
{
    uint16_t sum = 0;
    for (int i = 0; i < 6; ++i)
        sum = uint16_t(sum + bytes[i]);
    return uint16_t(~sum);
}

// The same idea over the payload, but 32 bits wide and added byte by byte, not word by word. For
// 00 00 00 82 00 00 00 07 the sum is 0x89 and the check 0xFFFFFF76.
uint32_t payloadCheck(const Bytes& bytes, size_t from, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += bytes[i];
    return ~sum;
}

class DornetPorts : public DornetHarness {
protected:
    // A request without payload sent on the port as the build's handlers do.
    static void request(PortDesc* port, uint8_t id = MANDOLIN_MSG_GET_SOFTWARE_INFO)
    {
        // The length stays 0, so nothing of the zeroed payload array counts as content; it only
        // gives the message a valid pointer. What the send prints is captured and thrown away.
        MandolinMsg message{};
        uint32_t payload[2] = {};
        message.id = id;
        message.payload = payload;
        MandolinContext context{};
        context.portType = port->portType;
        context.portIndex = port->portIndex;
        context.message = &message;
        printedBy([&] { MANDOLIN_SendMsg(&context); });
    }

    // What waits in each port's queues, in bytes.
    static uint32_t queued(PortDesc* port)
    {
        // A port with CMWRAP framing has one transmit ring, the others keep requests and replies
        // in two queues. Adding both lets a caller see a message whichever queue it was put in.
        if (port->framing == PORTDESC_FRAMING_CMWRAP)
            return RingBuffer_Used(&port->cmwrapTx.ring);
        return RingBuffer_Used(&port->requestFifo) + RingBuffer_Used(&port->replyFifo);
    }

    std::string log(const char* name) { return root_.read(std::string("/DebugLogs/") + name); }
};

TEST_F(DornetPorts, TheStartMakesTheSixPortsOfTheTable)
{
    const std::string printed = initPorts();
    // The creation order is part of the expectation: the DSP ports come first, then Brooklyn, then
    // the two socket ports, which differs from the order of the table below.
    EXPECT_TRUE(contains(printed, "PortDesc_Init Sharc1\nPortDesc_Init Sharc2\nPortDesc_Init Sharc3\n"
                                  "PortDesc_Init Brooklyn\nPortDesc_Init 5:0\nPortDesc_Init 5:1\n"))
        << printed;
    const struct {
        PortDesc* port;
        uint32_t type;
        uint32_t index;
        uint32_t framing;
        uint32_t active;
        int32_t keepAlive;
        uint32_t maxWords;
    } table[] = {
        {&g_PortBrooklyn, 3, 0, PORTDESC_FRAMING_CMWRAP, 1, -1, 45},
        {&g_PortSharc1, 1, 0, PORTDESC_FRAMING_MANDOLIN, 1, -1, 100},
        {&g_PortSharc2, 1, 1, PORTDESC_FRAMING_MANDOLIN, 1, -1, 100},
        {&g_PortSharc3, 1, 2, PORTDESC_FRAMING_MANDOLIN, 1, -1, 100},
        {&g_PortSocket0, 5, 0, PORTDESC_FRAMING_CMWRAP, 0, 0, 200},
        {&g_PortSocket1, 5, 1, PORTDESC_FRAMING_CMWRAP, 0, 0, 200},
    };
    for (const auto& row : table) {
        PortDesc* port = row.port;
        EXPECT_EQ(PORTDESC_FindPort(row.type, row.index), port);
        EXPECT_EQ(port->framing, row.framing) << row.type << ":" << row.index;
        EXPECT_EQ(port->active, row.active) << row.type << ":" << row.index;
        EXPECT_EQ(port->keepAlive, row.keepAlive) << row.type << ":" << row.index;
        EXPECT_EQ(port->maxMessageWords, row.maxWords) << row.type << ":" << row.index;
        float minimum = -1.0f;
        float maximum = -1.0f;
        float fallback = -1.0f;
        uint32_t bits;
        ASSERT_EQ(MANDOLIN_GetDspParameterLimits(1, &minimum, &maximum, &fallback), 1);
        std::memcpy(&bits, &minimum, sizeof bits);
        // The meters hold a float's bit pattern in an integer, so the limit is copied to bits
        // before comparing. A fresh port must start at the minimum; the current values are sampled
        // at reading 1 and the reported ones at reading 156, the last that has limits.
        EXPECT_EQ(port->meters.current[1], bits);
        ASSERT_EQ(MANDOLIN_GetDspParameterLimits(156, &minimum, &maximum, &fallback), 1);
        std::memcpy(&bits, &minimum, sizeof bits);
        EXPECT_EQ(port->meters.reported[156], bits);
    }
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SHARC, 3), nullptr);
    // Starting from 1 shows that the refused call for reading 157 clears all three results instead
    // of leaving them untouched.
    float minimum = 1.0f;
    float maximum = 1.0f;
    float fallback = 1.0f;
    EXPECT_EQ(MANDOLIN_GetDspParameterLimits(157, &minimum, &maximum, &fallback), 0);
    EXPECT_EQ(minimum + maximum + fallback, 0.0f);
    // The readings' first definitions are the output levels.
    EXPECT_EQ(MANDOLIN_GetDspParameterLimits(1, &minimum, &maximum, &fallback), 1);
    EXPECT_EQ(minimum, -40.0f);
    EXPECT_EQ(maximum, 24.0f);
    EXPECT_EQ(fallback, -40.0f);
    EXPECT_EQ(MANDOLIN_GetDspParameterLimits(0, &minimum, &maximum, &fallback), 1);
}

TEST_F(DornetPorts, SixUnansweredRequestsMarkTheDspLinkAndAReplyStartsTheCountAgain)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, DEBUGLOG_DEFAULT_LEVEL);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, 0, DEBUGLOG_DEFAULT_LEVEL);
    initPorts();
    // Links that have spoken are not pinged, so only the requests here wait.
    for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
        DORNET_NoteLinkMessage(port);
    // Taken after the ports' start has written its own lines, so that a later comparison sees only
    // what the time-outs on the second DSP might add.
    const std::string sharc1Before = log("DebugLogSharc1.txt");
    // One time-out takes two steps: the first pass lets the request leave and begin waiting, the
    // second moves the time on far enough for the wait to run out without a reply.
    auto timeOut = [this](PortDesc* port) {
        request(port);
        passes(1);
        passes(1, 2000 * 1000);
    };
    for (int i = 1; i <= 5; ++i) {
        timeOut(&g_PortSharc2);
        EXPECT_EQ(g_PortSharc2.timeoutsInRow, uint32_t(i));
    }
    EXPECT_EQ(g_PortSharc2.transmitFailed, 0u);
    const std::string five = log("DebugLogSharc2.txt");
    size_t lines = 0;
    // The port is written as type:index, so 1:1 is the second DSP, and 0x04 is the software info
    // request that request() sends by default.
    const std::string timeout = "Sharc 2 ***Timeout TX: port(1:1) msgid=0x04";
    for (size_t at = five.find(timeout); at != std::string::npos; at = five.find(timeout, at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u) << five;
    EXPECT_EQ(log("DebugLogSharc1.txt"), sharc1Before);

    // The sixth time-out in a row sets the failure mark and clears the count in the same step, so
    // the count is never seen at 6 here.
    timeOut(&g_PortSharc2);
    EXPECT_EQ(g_PortSharc2.transmitFailed, 1u);
    EXPECT_EQ(g_PortSharc2.timeoutsInRow, 0u);

    // The seventh time-out counts as 1 again, which gives the reply below something to clear.
    timeOut(&g_PortSharc2);
    EXPECT_EQ(g_PortSharc2.timeoutsInRow, 1u);
    feed(&g_PortSharc2, sim::SimMandolinMessage(9, MANDOLIN_MSG_GET_SOFTWARE_INFO, MANDOLIN_FLAG_REPLY));
    passes(1);
    EXPECT_EQ(g_PortSharc2.timeoutsInRow, 0u);

    // On the Dante module's port the sixth time-out only starts the count again.
    g_PortBrooklyn.timeoutsInRow = PORTDESC_TIMEOUTS_TO_FAIL - 1;
    // Setting the fields by hand puts the port one time-out short of the limit with a wait about
    // to end, so a single pass brings the deciding time-out.
    g_PortBrooklyn.awaitingReply = 1;
    g_PortBrooklyn.replyTimeout = 1;
    passes(1);
    EXPECT_EQ(g_PortBrooklyn.timeoutsInRow, 0u);
    EXPECT_EQ(g_PortBrooklyn.transmitFailed, 0u);
}

TEST_F(DornetPorts, ForwardingReachesThePortsOfItsMode)
{
    PortDesc* const all[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3};
    // Mode 0 sends back to the origin alone, 1 to the others, 2 to everyone, 3 to Brooklyn unless
    // it is the origin, and 4 to Brooklyn and the origin. From the second DSP, mode 4 therefore
    // reaches two ports, while from Brooklyn both roles fall on one.
    const struct {
        PortDesc* from;
        int mode;
        std::vector<PortDesc*> reached;
    } table[] = {
        {&g_PortBrooklyn, 0, {&g_PortBrooklyn}},
        {&g_PortBrooklyn, 1, {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}},
        {&g_PortBrooklyn, 2, {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3}},
        {&g_PortBrooklyn, 3, {}},
        {&g_PortBrooklyn, 4, {&g_PortBrooklyn}},
        {&g_PortSharc2, 1, {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc3}},
        {&g_PortSharc2, 3, {&g_PortBrooklyn}},
        {&g_PortSharc2, 4, {&g_PortBrooklyn, &g_PortSharc2}},
    };
    for (const auto& row : table) {
        // The ports are made anew for each row, because bytes left queued by the row before would
        // look like a forwarded message.
        initPorts();
        MandolinMsg message{};
        uint32_t payload[3] = {2, 0x0100, 0};
        message.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
        message.length = 2;
        message.payload = payload;
        MandolinContext context{};
        context.portType = row.from->portType;
        context.portIndex = row.from->portIndex;
        context.message = &message;
        printedBy([&] { MANDOLIN_ForwardMsg(&context, row.mode, 0); });
        for (PortDesc* port : all) {
            bool expected = std::find(row.reached.begin(), row.reached.end(), port) != row.reached.end();
            // Comparing both ways also catches a port that was reached although its mode leaves it
            // out.
            EXPECT_EQ(queued(port) > 0, expected)
                << "from " << row.from->portType << ":" << row.from->portIndex << " mode " << row.mode << " to "
                << port->portType << ":" << port->portIndex;
        }
        EXPECT_EQ(queued(&g_PortSocket0), 0u);
    }
}

TEST_F(DornetPorts, TheBuildsNamesAddTwoSubIdsAndTheReferenceKeepsItsOwn)
{
    // A sub id without a name of its own falls back to the bare message name, as 14/11 does, while
    // an unnamed id gives INVALID whatever the sub id.
    const struct {
        uint32_t id;
        uint32_t subId;
        const char* name;
    } table[] = {
        {14, 10, "GET_SYSTEM_STATUS - SYSTEM_STATUS_CRC"},
        {15, 5, "SET_SYSTEM_STATE - SYSTEM_PORT_STATUS"},
        {15, 4, "SET_SYSTEM_STATE - SYSTEM_IP_ADDRESS"},
        {14, 11, "GET_SYSTEM_STATUS"},
        {112, 16, "CUSTOM - UPDATE FROM LOCAL FILE"},
        {113, 0, "INVALID"},
        {40, 0, "INVALID"},
    };
    char name[64];
    for (const auto& row : table) {
        MANDOLIN_MsgIdName(name, sizeof name, row.id, row.subId);
        EXPECT_STREQ(name, row.name) << row.id << "/" << row.subId;
    }
    // After leaving the build the same two pairs, 14/10 and 15/5, lose their suffix, so the
    // additions belong to the build alone.
    DORNET_LeaveBuild();
    MANDOLIN_MsgIdName(name, sizeof name, 14, 10);
    EXPECT_STREQ(name, "GET_SYSTEM_STATUS");
    MANDOLIN_MsgIdName(name, sizeof name, 15, 5);
    EXPECT_STREQ(name, "SET_SYSTEM_STATE");
}

TEST_F(DornetPorts, ADamagedPayloadOnADspIsDroppedWithItsSize)
{
    Bytes bad = sim::SimMandolinMessage(4, MANDOLIN_MSG_PING, 0, {1, 2, 3});
    // The last byte belongs to the payload check, so the header stays valid and only the payload
    // comparison fails. The reported size of 12 is the three payload words in bytes.
    bad.back() ^= 0x55;
    feed(&g_PortSharc1, bad);
    const std::string printed = passes(1);
    EXPECT_TRUE(contains(printed, "**** CHECKSUM payload mismatch rcv ")) << printed;
    EXPECT_TRUE(contains(printed, ", sz = 12\n")) << printed;
    EXPECT_FALSE(DORNET_LinkUp(DORNET_LINK_DSP1));
    // A good message behind the damage still arrives.
    feed(&g_PortSharc1, sim::SimMandolinMessage(5, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY));
    passes(1);
    EXPECT_TRUE(DORNET_LinkUp(DORNET_LINK_DSP1));
}

TEST_F(DornetPorts, TheTestReportMessageSerialisesAsItsFrame)
{
    MandolinMsg message{};
    // Without a payload buffer the builder refuses with 0; it does not allocate one, so the caller
    // must set the pointer first.
    EXPECT_EQ(MANDOLIN_BuildTestMsg(&message, 5, 7), 0);
    uint32_t payload[3];
    message.payload = payload;
    ASSERT_EQ(MANDOLIN_BuildTestMsg(&message, 5, 7), 1);
    Bytes bytes(32);
    // Serialising returns the bytes written, and the 32-byte buffer is cut to that: 8 of header, 8
    // of payload and 4 of payload check make 20.
    bytes.resize(MANDOLIN_Serialize(bytes.data(), &message));
    ASSERT_EQ(bytes.size(), 20u);
    // After the start byte come the sequence 5, the length of 2 words, the flags and the id, with
    // the high byte first.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xAB, 0x05, 0x00, 0x02, 0x00, 0x08}));
    EXPECT_EQ(uint16_t(bytes[6] << 8 | bytes[7]), headerCheck(bytes));
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), (Bytes{0, 0, 0, 0x82, 0, 0, 0, 7}));
    const uint32_t check = uint32_t(bytes[16]) << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19];
    EXPECT_EQ(check, payloadCheck(bytes, 8, 8));
}

TEST_F(DornetPorts, ForwardSendTimesGoToTheEnabledPortsOfTheMode)
{
    // Only one socket port is enabled, so the other one must stay unmarked in every row.
    g_PortSocket1.active = 1;
    PortDesc* const all[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortSocket0,
                             &g_PortSocket1};
    // The enabled socket port stands here where Brooklyn stands in the queueing test: mode 3 marks
    // it alone, and mode 1 leaves Brooklyn out. Mode 9, outside 0 to 4, marks every enabled port,
    // the origin included.
    const struct {
        PortDesc* port;
        int mode;
        std::vector<PortDesc*> marked;
    } table[] = {
        {&g_PortSharc2, 0, {&g_PortSharc2}},
        {&g_PortSharc2, 1, {&g_PortSharc1, &g_PortSharc3, &g_PortSocket1}},
        {&g_PortSharc2, 2, {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortSocket1}},
        {&g_PortBrooklyn, 3, {&g_PortSocket1}},
        {&g_PortSocket1, 4, {&g_PortSocket1}},
        {&g_PortBrooklyn, 9, {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortSocket1}},
    };
    uint32_t time = 100;
    for (const auto& row : table) {
        // A new time for each row keeps a mark left by an earlier row from passing as one of this
        // row.
        ++time;
        MANDOLIN_MarkForwardSent(row.port, row.mode, time);
        for (PortDesc* port : all) {
            bool expected = std::find(row.marked.begin(), row.marked.end(), port) != row.marked.end();
            EXPECT_EQ(port->sentAt == time, expected) << "mode " << row.mode << " port " << port->portType << ":"
                                                      << port->portIndex;
        }
    }
    // A null port has nothing to mark; the call only has to return.
    MANDOLIN_MarkForwardSent(nullptr, 0, 1);
}

} // namespace
