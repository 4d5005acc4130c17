#include "governor/CMWrapPort.h"
#include "governor/MandolinSend.h"
#include "governor/tests/PortHarness.h"
#include "mandolin/MandolinBuild.h"

namespace {

const uint64_t transmitClient = 0x0123456789ABCDEFull;

// The PING request of the transmitClient, and its reply, as the link carries them.
const Bytes pingRequest = {0xAC, 0x02, 0x00, 0x02, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67,
                           0xFE, 0x01, 0xFA, 0x90, 0xAB, 0x01, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x52};
const Bytes pingReply = {0xAC, 0x01, 0x00, 0x02, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67,
                         0xFE, 0x01, 0xFA, 0x91, 0xAB, 0x01, 0x00, 0x00, 0x01, 0x01, 0xFF, 0x51};

using DantePortTest = PortHarness;

TEST_F(DantePortTest, FirstPingAsksTheModuleForItsInformationThenIsAnswered)
{
    feed(&g_PortBrooklyn, pingRequest);
    std::string printed;
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 8, &printed));
    // The governor's own requests carry no client and leave as requests,
    // NESTED for the module with the port's first sequence numbers.
    const Bytes softwareInfo = frame(CMWRAP_FLAG_REQUEST, 0, mandolinBytes(1, MANDOLIN_MSG_NESTED, 0, {0x00040001}));
    const Bytes hardwareInfo = frame(CMWRAP_FLAG_REQUEST, 0, mandolinBytes(2, MANDOLIN_MSG_NESTED, 0, {0x00030001}));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], softwareInfo);
    EXPECT_EQ(sent[1], hardwareInfo);
    EXPECT_EQ(sent[2], pingReply);
    EXPECT_TRUE(contains(printed, "Brooklyn has received a Message, Ping startup passed\n"));
    EXPECT_TRUE(contains(printed, "PING seq=0x01\n"));

    Bytes second = frame(CMWRAP_FLAG_REQUEST, transmitClient, mandolinBytes(2, MANDOLIN_MSG_PING, 0));
    feed(&g_PortBrooklyn, second);
    sent = frames(passes(&g_PortBrooklyn, 8));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REPLY, transmitClient, mandolinBytes(2, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY)));
}

TEST_F(DantePortTest, FrameWithBadPayloadCheckIsNotAnsweredAndTheNextOneIs)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    Bytes damaged = pingRequest;
    damaged[21] = 0x02;
    feed(&g_PortBrooklyn, concat({damaged, pingRequest}));
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 6));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], pingReply);
}

TEST_F(DantePortTest, MessagesOfOneFrameAreHandledInOrderForTheFramesClient)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, transmitClient,
                                concat({mandolinBytes(5, MANDOLIN_MSG_PING, 0, {2}), mandolinBytes(6, MANDOLIN_MSG_PING, 0)})));
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 6));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REPLY, transmitClient, mandolinBytes(5, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY, {0, 0})));
    EXPECT_EQ(sent[1], frame(CMWRAP_FLAG_REPLY, transmitClient, mandolinBytes(6, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY)));
}

TEST_F(DantePortTest, OverlongFrameIsDumpedAndTheFrameBehindItIsAnswered)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    feed(&g_PortBrooklyn, concat({frame(CMWRAP_FLAG_REQUEST, transmitClient, Bytes(4 * 2049, 0)), pingRequest}));
    std::string printed;
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 6, &printed));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], pingReply);
    EXPECT_TRUE(contains(printed, "Message is dumped because too long, length=2049, max=2048"));
}

TEST_F(DantePortTest, HeaderLongerThanAnyFrameIsDumpedAtOnceAndTheFramesBehindItAnswered)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    feed(&g_PortBrooklyn, concat({cmwrapLyingHeader(0xFFFF), pingRequest}));
    std::string printed;
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 4, &printed));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], pingReply);
    EXPECT_TRUE(contains(printed, "Message is dumped because too long, length=65535, max=2048"));
}

TEST_F(DantePortTest, OnlyTheNewestMeteringFrameLeaves)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    for (uint32_t value : {11u, 22u}) {
        uint32_t payload[4] = {MANDOLIN_CUSTOM_TIME, value};
        MandolinMsg report{};
        report.payload = payload;
        report.id = MANDOLIN_MSG_CUSTOM;
        report.length = 2;
        MandolinContext context{};
        context.portType = MANDOLIN_PORT_BROOKLYN;
        context.message = &report;
        ASSERT_EQ(MANDOLIN_ForwardMsg(&context, 0, 1), 1);
    }
    std::vector<Bytes> sent = frames(passes(&g_PortBrooklyn, 4));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REQUEST | CMWRAP_FLAG_METERING, 0,
                             mandolinBytes(2, MANDOLIN_MSG_CUSTOM, 0, {MANDOLIN_CUSTOM_TIME, 22})));
}

// The DSP port, whose link is already answering, so that it is not pinged.
class DspPortTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    }
    static void queue(uint8_t sequence, uint8_t flags)
    {
        uint32_t payload[2] = {sequence};
        MandolinMsg message{};
        message.payload = payload;
        message.id = MANDOLIN_MSG_GET_HARDWARE_INFO;
        message.sequence = sequence;
        message.flags = flags;
        message.length = 1;
        ASSERT_EQ(MANDOLIN_SendMsgToPort(&g_PortSharc1, &message), 1);
    }
};

TEST_F(DspPortTest, RepliesGoFirstAndOneRequestWaitsForItsReply)
{
    queue(0, 0);
    queue(0, 0);
    for (uint8_t sequence : {0x21, 0x22, 0x23})
        queue(sequence, MANDOLIN_FLAG_REPLY);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    std::vector<Bytes> sent = messages(drain(&g_PortSharc1));
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i], mandolinBytes(uint8_t(0x21 + i), MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_FLAG_REPLY, {uint32_t(0x21 + i)}));
    EXPECT_EQ(sent[3], mandolinBytes(1, MANDOLIN_MSG_GET_HARDWARE_INFO, 0, {0}));

    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    EXPECT_TRUE(drain(&g_PortSharc1).empty());
    feed(&g_PortSharc1, mandolinBytes(1, MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_FLAG_REPLY));
    sent = messages(passes(&g_PortSharc1, 2));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], mandolinBytes(2, MANDOLIN_MSG_GET_HARDWARE_INFO, 0, {0}));
}

TEST_F(DspPortTest, NothingIsAddedWhileTheLinkHasNotSentTheBuffer)
{
    queue(0x21, MANDOLIN_FLAG_REPLY);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    queue(0x22, MANDOLIN_FLAG_REPLY);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    std::vector<Bytes> sent = messages(drain(&g_PortSharc1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 0x21);
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    sent = messages(drain(&g_PortSharc1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 0x22);
}

// The current-state push queues its messages to be completed at sending;
// only the last one queued is sent.
TEST_F(DspPortTest, OnlyTheLastQueuedStateMessageIsSent)
{
    g_PortSharc1.stateUpload.state = 1;
    for (uint32_t value : {1u, 2u, 3u}) {
        uint32_t payload[4] = {7, 0x20000000, value};
        MandolinMsg message{};
        message.payload = payload;
        message.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER | PORTDESC_COMPLETE_AT_SENDING;
        message.length = 3;
        ASSERT_EQ(MANDOLIN_SendMsgToPort(&g_PortSharc1, &message), 1);
        ++g_PortSharc1.stateUpload.pending;
    }
    std::vector<Bytes> sent;
    std::string printed = printedBy([&] {
        for (int i = 0; i < 3; ++i) {
            PORTDESC_ServiceTxMsg(&g_PortSharc1);
            for (const Bytes& message : messages(drain(&g_PortSharc1)))
                sent.push_back(message);
        }
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], mandolinBytes(3, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {7, 0x20000000, 3}));
    EXPECT_EQ(g_PortSharc1.stateUpload.txMark, 2);
    size_t notSending = 0;
    for (size_t at = printed.find("Not sending"); at != std::string::npos; at = printed.find("Not sending", at + 1))
        ++notSending;
    EXPECT_EQ(notSending, 2u);
}

// The ids of the upload's messages are reported when they leave, on both
// framings and wrapped for a node or not; the report of a message that wants
// no reply paces the next step. Other marked ids are only cleared.
TEST_F(DspPortTest, MarkedUploadMessagesAreReportedWhenTheyLeave)
{
    struct Case {
        uint8_t id;
        uint8_t flags;
        uint32_t node;
        bool reported;
    };
    const Case cases[] = {
        {MANDOLIN_MSG_SET_APPLICATION_PARAMETER, MANDOLIN_FLAG_NO_REPLY, 0, true},
        {MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, MANDOLIN_FLAG_NO_REPLY, 0, true},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, MANDOLIN_FLAG_NO_REPLY, 0, true},
        {MANDOLIN_MSG_SET_APPLICATION_STRING, MANDOLIN_FLAG_NO_REPLY, 0, true},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, MANDOLIN_FLAG_NO_REPLY, MANDOLIN_NODE_GOVN, true},
        {MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, 0, true},
        {MANDOLIN_MSG_GET_SYSTEM_STATUS, MANDOLIN_FLAG_NO_REPLY, 0, false},
    };
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    for (PortDesc* port : {&g_PortSharc1, &g_PortBrooklyn}) {
        for (const Case& c : cases) {
            PortStateUpload& upload = port->stateUpload;
            upload = PortStateUpload{};
            upload.state = 2;
            upload.pending = 1;
            upload.stepDelay = -1;
            upload.retryDelay = 7000;
            uint32_t payload[3] = {15, 1};
            MandolinMsg message{};
            message.payload = payload;
            message.id = uint8_t(c.id | PORTDESC_COMPLETE_AT_SENDING);
            message.flags = c.flags;
            message.length = 2;
            MandolinContext context{};
            context.portType = port->portType;
            context.portIndex = port->portIndex;
            context.node = c.node;
            context.message = &message;
            ASSERT_EQ(MANDOLIN_SendMsg(&context), 1);
            std::vector<Bytes> sent;
            std::vector<Bytes> sentFrames;
            for (int i = 0; i < 2 && sent.empty(); ++i) {
                PORTDESC_ServiceTxMsg(port);
                Bytes stream = drain(port);
                if (port->framing == PORTDESC_FRAMING_CMWRAP) {
                    for (const Bytes& frame : frames(stream)) {
                        sentFrames.push_back(frame);
                        sent.emplace_back(frame.begin() + 16, frame.end());
                    }
                } else {
                    sent = messages(stream);
                }
            }
            std::string label = std::to_string(port->portType) + ":" + std::to_string(c.id) + "/" + std::to_string(c.node);
            ASSERT_EQ(sent.size(), 1u) << label;
            std::vector<uint32_t> words = {15, 1};
            if (c.node != 0)
                words.insert(words.begin(), c.node | uint32_t(c.id) << 16);
            uint8_t wireId = c.node != 0 ? uint8_t(MANDOLIN_MSG_NESTED) : c.id;
            // Whole bytes: the checks must be those of the message as it
            // leaves, with the mark cleared.
            Bytes expected = mandolinBytes(sent[0][1], wireId, c.flags, words);
            EXPECT_EQ(sent[0], expected) << label;
            if (port->framing == PORTDESC_FRAMING_CMWRAP) {
                EXPECT_EQ(sentFrames[0], frame(CMWRAP_FLAG_REQUEST, 0, expected)) << label;
            }
            EXPECT_EQ(upload.pending, c.reported ? 0 : 1) << label;
            EXPECT_EQ(upload.txMark, c.reported ? 2 : 0) << label;
            bool paced = c.reported && c.flags == MANDOLIN_FLAG_NO_REPLY;
            EXPECT_EQ(upload.stepDelay, paced ? 50 : -1) << label;
            EXPECT_EQ(upload.retryDelay, paced ? 0 : 7000) << label;
            port->awaitingReply = 0;
        }
    }
}

TEST_F(DspPortTest, UnansweredRequestTimesOutAfterTwoSecondsAndTheSixthMarksThePortFailed)
{
    for (int i = 0; i < 7; ++i)
        queue(0, 0);
    passes(&g_PortSharc1, 1);
    EXPECT_FALSE(contains(passAfter(1999), "***Timeout TX"));
    EXPECT_TRUE(drain(&g_PortSharc1).empty());
    std::string printed = passAfter(1);
    EXPECT_TRUE(contains(printed, "Sharc 1 ***Timeout TX: port(1:0) msgid=0x03, seq=0x01, msec=2000, GET_HARDWARE_INFO  "
                                  "(orignal message sent at 0\r\n"))
        << printed;
    EXPECT_EQ(messages(passes(&g_PortSharc1, 1)).size(), 1u);
    // Level 2 exactly: logged from level 2, not echoed from level 3.
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 2, 3);
    EXPECT_FALSE(contains(passAfter(2000), "***Timeout TX"));
    EXPECT_TRUE(contains(root_.read("/DebugLogs/DebugLogSharc1.txt"), "Sharc 1 ***Timeout TX: port(1:0) msgid=0x03, seq=0x02"));
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, DEBUGLOG_DEFAULT_LEVEL, 2);
    passes(&g_PortSharc1, 1);
    for (int timeouts = 3; timeouts <= 6; ++timeouts) {
        EXPECT_EQ(g_PortSharc1.transmitFailed, 0u);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        printed = passAfter(2000);
        EXPECT_TRUE(contains(printed, "***Timeout TX: port(1:0)")) << timeouts;
        passes(&g_PortSharc1, 1);
    }
    EXPECT_EQ(g_PortSharc1.transmitFailed, 1u);
    EXPECT_EQ(g_PortSharc1.timeoutsInRow, 0u);
}

TEST_F(DspPortTest, RequestNumbersRunFromOneTo255AndNeverZero)
{
    std::vector<uint8_t> numbers;
    for (int i = 0; i < 256; ++i) {
        uint32_t payload[1];
        MandolinMsg message{};
        message.payload = payload;
        message.id = MANDOLIN_MSG_PING;
        ASSERT_EQ(MANDOLIN_SendMsgToPort(&g_PortSharc1, &message), 1);
        numbers.push_back(message.sequence);
    }
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[254], 255);
    EXPECT_EQ(numbers[255], 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 0), 0);
    EXPECT_EQ(g_PortSharc1.counts.requests, 256u);
    EXPECT_EQ(g_PortSharc1.counts.expectingReplyHigh, 256u);
}

TEST_F(DspPortTest, FullQueueLosesTheMessageAndMarksThePort)
{
    uint32_t payload[2049] = {};
    MandolinMsg message{};
    message.payload = payload;
    message.id = MANDOLIN_MSG_PING;
    message.flags = MANDOLIN_FLAG_REPLY;
    // The longest message that the link's transmit buffer can hold.
    message.length = 2045;
    int sent = 0;
    std::string printed = printedBy([&] {
        while (MANDOLIN_SendMsgToPort(&g_PortSharc1, &message) == 1)
            ++sent;
    });
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(g_PortSharc1.transmitFailed, 1u);
    EXPECT_TRUE(contains(printed, "TX: ***FIFO FULL, port(1:0) msgid=1, seq=00, msec=0, Need=8192, Space 95, PING \r\n"))
        << printed;
}

} // namespace
