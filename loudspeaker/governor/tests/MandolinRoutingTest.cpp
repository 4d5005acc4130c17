/*
 * Checks how messages are routed between the Dante-module port, the governor itself and the DSP
 * port. A test feeds raw bytes into one port, runs a few service passes and compares the bytes
 * that leave, so sequence numbers, flags and client addresses are all part of the expectation.
 * Wrapped frames are used on the Dante side and bare messages on the DSP side. Requests handed on
 * to the DSP are remembered until their answer returns, and the pending count is read to see that
 * entry come and go.
 */
#include "governor/tests/PortHarness.h"

namespace {

// Expected back in the frame of each answer to this client. A zero address there means that no
// client is known for the message.
const uint64_t routingClient = 0x1122334455667788ull;

// Both links already answering, so that no first-contact request or ping
// mixes into what the tests read.
class RoutingTest : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    }
    // The message enters on the Dante-module port whichever port is read afterwards. What leaves
    // that same port is split into wrapper frames, while the output of another port is split into
    // bare messages.
    std::vector<Bytes> fromDante(const Bytes& message, PortDesc* out, std::string* printed = nullptr)
    {
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, routingClient, message));
        return out == &g_PortBrooklyn ? frames(passes(out, 4, printed)) : messages(passes(out, 4, printed));
    }
};

// The nested word names the governor, so nothing is forwarded. The answer repeats that word and
// keeps both the request's number 7 and its client.
TEST_F(RoutingTest, RequestForTheGovernorNodeIsAnsweredNestedForIt)
{
    std::vector<Bytes> sent =
        fromDante(mandolinBytes(7, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, MANDOLIN_NODE_GOVN)}), &g_PortBrooklyn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REPLY, routingClient,
                             mandolinBytes(7, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                           {nestedWord(MANDOLIN_MSG_PING, MANDOLIN_NODE_GOVN)})));
}

// The forwarded copy gets the DSP port's own number, so 9 becomes 1. The pending entry ties that 1
// to the client and its 9, and the DSP's answer under number 1 goes back as 9 to the same client.
// The entry is then released, which takes the count from 1 to 0.
TEST_F(RoutingTest, RequestForTheDspGoesThereAndItsAnswerComesBackToTheClient)
{
    const Bytes request = mandolinBytes(9, MANDOLIN_MSG_NESTED, 0, {nestedWord(18, MANDOLIN_NODE_DSP1), 4, 0x100});
    std::vector<Bytes> atDsp = fromDante(request, &g_PortSharc1);
    ASSERT_EQ(atDsp.size(), 1u);
    EXPECT_EQ(atDsp[0], mandolinBytes(1, MANDOLIN_MSG_NESTED, 0, {nestedWord(18, MANDOLIN_NODE_DSP1), 4, 0x100}));
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 1u);

    feed(&g_PortSharc1, mandolinBytes(1, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                      {nestedWord(18, MANDOLIN_NODE_DSP1), 4, 0x100, 0x42}));
    std::vector<Bytes> atDante = frames(passes(&g_PortBrooklyn, 4));
    ASSERT_EQ(atDante.size(), 1u);
    EXPECT_EQ(atDante[0], frame(CMWRAP_FLAG_REPLY, routingClient,
                                mandolinBytes(9, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                              {nestedWord(18, MANDOLIN_NODE_DSP1), 4, 0x100, 0x42})));
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 0u);
}

// Once the pending entry has timed out, nothing translates the answer any more. It is still handed
// to the Dante module, but with the DSP port's number 1 instead of 9 and with client 0.
TEST_F(RoutingTest, DspAnswerAfterThreeSecondsKeepsTheDspNumberAndNoClient)
{
    fromDante(mandolinBytes(9, MANDOLIN_MSG_NESTED, 0, {nestedWord(18, MANDOLIN_NODE_DSP1), 4, 0x100}), &g_PortSharc1);
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    passAfter(3001);
    feed(&g_PortSharc1, mandolinBytes(1, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY, {nestedWord(18, MANDOLIN_NODE_DSP1)}));
    std::vector<Bytes> atDante = frames(passes(&g_PortBrooklyn, 4));
    // Other traffic may leave for the Dante module in these passes too, so the late answer is
    // looked for as the last frame and not as the sole one.
    ASSERT_FALSE(atDante.empty());
    EXPECT_EQ(atDante.back(), frame(CMWRAP_FLAG_REPLY, 0,
                                    mandolinBytes(1, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY,
                                                  {nestedWord(18, MANDOLIN_NODE_DSP1)})));
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 0u);
}

// A request naming the Dante module itself, the second DSP, an unassigned number or no node gets
// neither an answer nor a refusal, and nothing reaches the first DSP.
TEST_F(RoutingTest, MessagesForNodesThatCannotBeReachedAreDropped)
{
    const Bytes dropped[] = {
        mandolinBytes(3, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, MANDOLIN_NODE_BROOKLYN)}),
        mandolinBytes(3, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, MANDOLIN_NODE_DSP2)}),
        mandolinBytes(3, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, 5)}),
        mandolinBytes(3, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, MANDOLIN_NODE_NONE)}),
    };
    for (const Bytes& message : dropped) {
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, routingClient, message));
        Bytes dante = passes(&g_PortBrooklyn, 4);
        EXPECT_TRUE(dante.empty());
        EXPECT_TRUE(drain(&g_PortSharc1).empty());
    }
    // A request that wants no reply must not leave a pending entry, as no answer would come to
    // release it.
    fromDante(mandolinBytes(4, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_NO_REPLY, {nestedWord(19, MANDOLIN_NODE_DSP1), 1}),
              &g_PortSharc1);
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 0u);
}

// An empty NESTED message has no word naming a node, so it is refused like an unknown id. The
// refusal has the single word 8 as its payload.
TEST_F(RoutingTest, UnknownIdsAndEmptyNestedAreRefusedWithCode8)
{
    // Ids with the top bit set are refused under their own id, not read as
    // messages that wait to be completed at sending.
    for (uint8_t id : {uint8_t(40), uint8_t(MANDOLIN_MSG_NESTED), uint8_t(0x85), uint8_t(0x93), uint8_t(200)}) {
        std::string printed;
        std::vector<Bytes> sent = fromDante(mandolinBytes(3, id, 0), &g_PortBrooklyn, &printed);
        ASSERT_EQ(sent.size(), 1u) << int(id);
        EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REPLY, routingClient,
                                 mandolinBytes(3, id, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, {8})))
            << int(id);
        // The id is printed in decimal, so 0x85 has to appear as msgid=133.
        EXPECT_TRUE(contains(printed, "Brooklyn RX: ***Error, port(3:0) msgid=" + std::to_string(id)
                                          + ", seq=03, msec=0, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID INVALID\r\n"))
            << printed;
    }
}

// In a nested refusal the error code follows the nested word. That word must come back unchanged,
// with the inner id still 0x93 and not cut to its low seven bits, 0x13.
TEST_F(RoutingTest, NestedRefusalKeepsAnInnerIdAbove127)
{
    std::vector<Bytes> sent =
        fromDante(mandolinBytes(6, MANDOLIN_MSG_NESTED, 0, {nestedWord(0x93, MANDOLIN_NODE_GOVN)}), &g_PortBrooklyn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], frame(CMWRAP_FLAG_REPLY, routingClient,
                             mandolinBytes(6, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK,
                                           {nestedWord(0x93, MANDOLIN_NODE_GOVN), 8})));
}

// For a CUSTOM message the first payload word is a sub id and is repeated before the code. Id 40
// has none, so its 99 is not echoed and the refusal is just 8. An empty expected refusal marks the
// case where nothing may be sent.
TEST_F(RoutingTest, RefusalsCarryTheSubIdWhereTheIdHasOneAndNoAnswerIsSentForFlag8)
{
    struct Case {
        uint8_t id;
        uint8_t flags;
        std::vector<uint32_t> payload;
        std::vector<uint32_t> refusal;
    };
    const Case cases[] = {
        {MANDOLIN_MSG_CUSTOM, 0, {MANDOLIN_CUSTOM_MICSWEEP, 99}, {MANDOLIN_CUSTOM_MICSWEEP, 8}},
        {40, 0, {99}, {8}},
        {MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_NO_REPLY, {MANDOLIN_CUSTOM_MICSWEEP, 99}, {}},
    };
    for (const Case& c : cases) {
        feed(&g_PortSharc1, mandolinBytes(0x44, c.id, c.flags, c.payload));
        std::string printed;
        std::vector<Bytes> sent = messages(passes(&g_PortSharc1, 3, &printed));
        // The error is printed even when the sender asked for no reply, so this check comes before
        // the branch on the expected refusal.
        EXPECT_TRUE(contains(printed, "Sharc 1 RX: ***Error, port(1:0) msgid=" + std::to_string(c.id))) << printed;
        if (c.refusal.empty()) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], mandolinBytes(0x44, c.id, uint8_t(c.flags | MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK), c.refusal));
    }
}

TEST_F(RoutingTest, DamagedRequestFromTheDspIsRefusedWithItsCheckError)
{
    Bytes damaged = mandolinBytes(0x31, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0, {1});
    // One flipped bit is enough to break the checksum. The byte holds neither the id nor the
    // number, so the refusal can still carry both.
    damaged[9] ^= 0x01;
    feed(&g_PortSharc1, damaged);
    std::string printed;
    std::vector<Bytes> sent = messages(passes(&g_PortSharc1, 3, &printed));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], mandolinBytes(0x31, MANDOLIN_MSG_GET_SOFTWARE_INFO, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK,
                                     {MANDOLIN_ERROR_CHECKSUM_MISMATCH}));
    EXPECT_TRUE(contains(printed, "MANDOLIN_ERROR_CHECKSUM_MISMATCH GET_SOFTWARE_INFO\r\n")) << printed;
}

using FirstContactTest = PortHarness;

TEST_F(FirstContactTest, FirstDspMessageAsksForItsSoftwareAndRestartsTheStatePush)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    // Preset to -1, so that the 0 read at the end can only come from the restart.
    g_PortSharc1.stateUpload.state = -1;
    feed(&g_PortSharc1, mandolinBytes(0x10, MANDOLIN_MSG_PING, 0));
    std::vector<Bytes> sent = messages(passes(&g_PortSharc1, 3));
    // The ping's answer leaves first under the DSP's own number 0x10. Answers take no number from
    // the port's count, so the software request after it still gets 1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], mandolinBytes(0x10, MANDOLIN_MSG_PING, MANDOLIN_FLAG_REPLY));
    EXPECT_EQ(sent[1], mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, 0);
}

TEST_F(FirstContactTest, NestedRebootForTheDspMakesItsNextMessageAFirstContact)
{
    MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
    // Both links count as answering here, so a first contact later in the test must come from the
    // reboot.
    MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
    feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, routingClient,
                                mandolinBytes(2, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_REBOOT, 3), 0})));
    EXPECT_EQ(messages(passes(&g_PortSharc1, 2)).size(), 1u);
    // Even a reply counts as the next message and triggers the software request. That request
    // carries number 2 because the forwarded reboot took 1.
    feed(&g_PortSharc1, mandolinBytes(1, MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_FLAG_REPLY));
    std::vector<Bytes> sent = messages(passes(&g_PortSharc1, 3));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], mandolinBytes(2, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
}

} // namespace
