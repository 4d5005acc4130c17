/*
 * Sends requests and answers in at one port and checks what leaves at the others, what is stored
 * and what is logged. Most tests first call linksUp(), because a link's first message makes the
 * governor send requests of its own, which would mix with the expected traffic. fromDante() and
 * fromDsp() then deliver one message, run eight passes with the clock standing still and return
 * the outgoing messages sorted by peer. Where an answer must find its request, the test takes the
 * sequence number from that traffic and sends it back.
 */
#include "governor-builds/dornet/tests/DornetRoadHarness.h"

#include "governor/IndicatorLed.h"
#include "governor/MandolinParams.h"
#include "governor/ParamSnapshots.h"
#include "governor/tests/PayloadWords.h"
#include "governor/Main.h"
#include "mandolin/MandolinTick.h"

#include <algorithm>
#include <cstring>

// The display build's message road: first contact with each link, NESTED
// routing to and from the three DSPs, the status and state requests, the
// parameter sets and what passes them on.

namespace {

// The first payload word of a NESTED message: the inner message's id in the high half, the
// addressed node in the low half, so id 0x12 for node 3 is 0x00120003.
uint32_t nested(uint32_t innerId, uint32_t node)
{
    return innerId << 16 | node;
}

// Copies the bytes, since reading a float through an integer pointer is undefined behaviour.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class DornetRoad : public DornetRoadHarness {
protected:
    std::string log(const char* name) { return root_.read(std::string("/DebugLogs/") + name); }
};

// First contact is tied to the link's up flag: the message that finds it down starts the exchange,
// and the next finds it up and gets only its answer. The Dante module's own link is marked up at
// the start so that its exchange stays out of the first half.
TEST_F(DornetRoad, ADspsFirstMessageStartsItsExchangeOnceAndTheDanteModulesAsksForItsInformation)
{
    DORNET_SetLinkUp(DORNET_LINK_BROOKLYN, true);
    // -1 means no transfer is running, so the 0 found below shows that first contact started one.
    g_PortSharc3.stateUpload.state = -1;
    Traffic first = fromDsp(3, 9, MANDOLIN_MSG_PING, 0);
    const std::vector<Sent> asked = requests(first.dsp[2]);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_TRUE(asked[0].words.empty());
    EXPECT_EQ(asked[1].id, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER);
    EXPECT_EQ(asked[1].words, (Words{1, 0x1F000100, 0x00640000}));
    // Sequence numbers are one byte wide, and the cast lets 255 be followed by 0.
    EXPECT_EQ(asked[1].sequence, uint8_t(asked[0].sequence + 1));
    EXPECT_EQ(first.dsp[2].size(), 3u);
    // The whole state goes to the DSP next.
    EXPECT_EQ(g_PortSharc3.stateUpload.state, 0);
    EXPECT_TRUE(first.dsp[0].empty());

    Traffic second = fromDsp(3, 10, MANDOLIN_MSG_PING, 0);
    ASSERT_EQ(second.dsp[2].size(), 1u);
    EXPECT_EQ(second.dsp[2][0].flags, ack);

    DORNET_SetLinkUp(DORNET_LINK_BROOKLYN, false);
    Traffic dante = fromDante(5, MANDOLIN_MSG_PING, 0);
    EXPECT_TRUE(contains(dante.printed, "Brooklyn has received a Message, Ping startup passed\n"
                                        "Sending Get Software Info directed at Brooklyn\n"
                                        "Sending Get Hardware Info directed at Brooklyn\n"));
    ASSERT_EQ(dante.dante.size(), 3u) << dante.printed;
    // The port serves its request and reply queues in turn, so the order is left open and each
    // message is judged by its reply flag. The governor's own requests carry client 0, the PC's
    // answer the PC's client.
    for (size_t i = 0; i < dante.dante.size(); ++i) {
        const Sent& sent = dante.dante[i];
        if (sent.flags & MANDOLIN_FLAG_REPLY) {
            // The PC's ping is answered to the PC.
            EXPECT_EQ(sent.id, MANDOLIN_MSG_PING);
            EXPECT_EQ(dante.clients[i], client);
            continue;
        }
        EXPECT_EQ(sent.id, MANDOLIN_MSG_NESTED);
        EXPECT_EQ(dante.clients[i], 0u);
    }
    const std::vector<Sent> own = requests(dante.dante);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].words, Words{nested(MANDOLIN_MSG_GET_SOFTWARE_INFO, MANDOLIN_NODE_BROOKLYN)});
    EXPECT_EQ(own[1].words, Words{nested(MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_NODE_BROOKLYN)});
    EXPECT_EQ(g_CMWrapRxContext.address1, 0u);
}

// The governor passes a request on under a sequence number of its own and remembers the PC's
// number and client. The answer is matched by that number and gets 0x21 and the client back, which
// also frees the entry.
TEST_F(DornetRoad, APcRequestForDsp3GoesBackWithItsOwnNumberAndClientUnlessTheAnswerIsLate)
{
    linksUp();
    Traffic out = fromDante(0x21, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, DORNET_NODE_DSP3)});
    ASSERT_EQ(out.dsp[2].size(), 1u);
    EXPECT_TRUE(out.dsp[0].empty());
    EXPECT_TRUE(out.dsp[1].empty());
    const uint8_t sent = out.dsp[2][0].sequence;
    EXPECT_NE(sent, 0x21);
    EXPECT_EQ(out.dsp[2][0].id, MANDOLIN_MSG_NESTED);
    EXPECT_EQ(DORNET_NestedPendingCount(), 1u);

    Traffic back = fromDsp(3, sent, MANDOLIN_MSG_NESTED, ack,
                           {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, DORNET_NODE_DSP3), 7});
    ASSERT_EQ(back.dante.size(), 1u);
    EXPECT_EQ(back.dante[0].sequence, 0x21);
    EXPECT_EQ(back.dante[0].words, (Words{nested(MANDOLIN_MSG_GET_HARDWARE_INFO, DORNET_NODE_DSP3), 7}));
    EXPECT_EQ(back.clients[0], client);
    EXPECT_EQ(DORNET_NestedPendingCount(), 0u);

    out = fromDante(0x22, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, DORNET_NODE_DSP3)});
    const uint8_t late = out.dsp[2][0].sequence;
    // Long enough for the remembered entry to lapse. The answer still goes to the Dante module,
    // but under the number used towards the DSP, because 0x22 is no longer known.
    passes(3001);
    back = fromDsp(3, late, MANDOLIN_MSG_NESTED, ack, {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, DORNET_NODE_DSP3)});
    ASSERT_EQ(back.dante.size(), 1u);
    EXPECT_EQ(back.dante[0].sequence, late);
    EXPECT_EQ(DORNET_NestedPendingCount(), 0u);
}

// The tick starts again from 0 at MANDOLIN_TICK_WRAP. The request leaves about 1000 ticks before
// that point and the answer comes about 1000 after it, so its age must come out as 2000, within
// the limit, and not as a negative or huge difference.
TEST_F(DornetRoad, AnAnswerAcrossTheDailyWrapStillFindsItsRequest)
{
    linksUp();
    MAIN_TickAdvance(MANDOLIN_TICK_WRAP - 1000);
    Traffic out = fromDante(0x30, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_NODE_DSP1)});
    passes(2000);
    // Makes sure that the wrap really happened; otherwise the test would pass without showing
    // anything.
    ASSERT_LT(MAIN_TickGet(), 2000u);
    Traffic back = fromDsp(1, out.dsp[0][0].sequence, MANDOLIN_MSG_NESTED, ack,
                           {nested(MANDOLIN_MSG_GET_HARDWARE_INFO, MANDOLIN_NODE_DSP1)});
    ASSERT_EQ(back.dante.size(), 1u);
    EXPECT_EQ(back.dante[0].sequence, 0x30);
}

// A request for a node that is not served gets no answer at all, not even a refusal, and reaches
// no DSP. The Dante module's own node is among them when the request comes from that side.
TEST_F(DornetRoad, NodesTheBuildDoesNotServeAreDroppedAndARebootMakesTheDspStartAgain)
{
    linksUp();
    const struct {
        uint32_t word;
        uint8_t flags;
    } dropped[] = {
        {nested(MANDOLIN_MSG_PING, 6), 0},
        {nested(MANDOLIN_MSG_PING, MANDOLIN_NODE_BROOKLYN), 0},
        {nested(MANDOLIN_MSG_PING, MANDOLIN_NODE_NONE), 0},
    };
    for (const auto& c : dropped) {
        Traffic out = fromDante(3, MANDOLIN_MSG_NESTED, c.flags, {c.word});
        EXPECT_TRUE(out.dante.empty()) << c.word;
        for (const auto& dsp : out.dsp)
            EXPECT_TRUE(dsp.empty()) << c.word;
    }
    // A NESTED message without its node word is the dispatcher's, which has
    // no handler for it.
    Traffic none = fromDante(4, MANDOLIN_MSG_NESTED, 0);
    ASSERT_EQ(none.dante.size(), 1u);
    EXPECT_EQ(none.dante[0].flags, nack);
    EXPECT_EQ(none.dante[0].words, Words{MANDOLIN_ERROR_UNIMPLEMENTED_MSGID});

    // The governor's own node is unwrapped, and its answer wrapped again.
    Traffic own = fromDante(4, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_PING, MANDOLIN_NODE_GOVN), 2});
    ASSERT_EQ(own.dante.size(), 1u);
    EXPECT_EQ(own.dante[0].id, MANDOLIN_MSG_NESTED);
    EXPECT_EQ(own.dante[0].flags, ack);
    ASSERT_FALSE(own.dante[0].words.empty());
    EXPECT_EQ(own.dante[0].words[0], nested(MANDOLIN_MSG_PING, MANDOLIN_NODE_GOVN));
    // The inner ping asks for two words, and the NESTED word comes before them.
    EXPECT_EQ(own.dante[0].words.size(), 3u);

    Traffic reboot = fromDante(5, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_REBOOT, MANDOLIN_NODE_DSP2), 1});
    ASSERT_EQ(reboot.dsp[1].size(), 1u);
    // Passing the reboot on is enough to mark the link down, without waiting for the DSP's answer.
    // That makes the ping below a first contact again.
    EXPECT_FALSE(DORNET_LinkUp(DORNET_LINK_DSP2));
    Traffic again = fromDsp(2, 1, MANDOLIN_MSG_PING, 0);
    EXPECT_EQ(ids(requests(again.dsp[1])),
              (std::vector<uint8_t>{MANDOLIN_MSG_GET_SOFTWARE_INFO, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER}));

    // A DSP may address another: DSP1's request reaches DSP3, its answer the Dante module.
    Traffic across = fromDsp(1, 6, MANDOLIN_MSG_NESTED, 0, {nested(MANDOLIN_MSG_PING, DORNET_NODE_DSP3)});
    ASSERT_EQ(across.dsp[2].size(), 1u);
    Traffic answer = fromDsp(3, across.dsp[2][0].sequence, MANDOLIN_MSG_NESTED, ack,
                             {nested(MANDOLIN_MSG_PING, DORNET_NODE_DSP3)});
    EXPECT_EQ(answer.dante.size(), 1u);
    EXPECT_TRUE(answer.dsp[0].empty());
}

// After the first word the answer is a row of pairs, each ending in a version. The four peers get
// different versions so that a swapped pair would show.
TEST_F(DornetRoad, SoftwareInformationHasTheBuildsLayoutAndAsksTheThreeDsps)
{
    linksUp();
    g_PortSharc1.peer.softwareVersion = 0x11;
    g_PortSharc2.peer.softwareVersion = 0x22;
    g_PortSharc3.peer.softwareVersion = 0x33;
    g_PortBrooklyn.peer.softwareVersion = 0x44;
    const uint32_t kernel = DORNET_KernelVersion();
    Traffic normal = fromDante(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0);
    ASSERT_EQ(normal.dante.size(), 1u);
    EXPECT_EQ(normal.dante[0].words,
              (Words{0x01010001, 2, 0x0100002B, 4, kernel, 7, 0x11, 7, 0x22, 7, 0x33, 6, 0x44, 5, 43}));
    // The answer uses the versions already on file; the same request also goes to each DSP.
    for (const auto& dsp : normal.dsp)
        EXPECT_EQ(ids(dsp), std::vector<uint8_t>{MANDOLIN_MSG_GET_SOFTWARE_INFO});

    // With this set, the three DSP pairs are left out and several of the numbers that lead the
    // pairs change.
    DORNET_SetDedarEvu(true);
    Traffic recovery = fromDante(2, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0);
    ASSERT_EQ(recovery.dante.size(), 1u);
    EXPECT_EQ(recovery.dante[0].words, (Words{0x01010001, 1, 0x0100002B, 1, kernel, 6, 0x44, 2, 43}));

    Traffic wrong = fromDante(3, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0, {1});
    EXPECT_EQ(wrong.dante[0].words, Words{MANDOLIN_ERROR_LENGTH_MISMATCH});
}

TEST_F(DornetRoad, StatusAndStateCoverSixPortsTheAddressesTheLabelAndThePortIcons)
{
    linksUp();
    // The hooks are lambdas turned into plain function pointers, which cannot capture, so what
    // they write must be static. It therefore outlasts the test body and is cleared first.
    static std::vector<std::pair<uint32_t, uint32_t>> icons;
    static uint32_t primary;
    icons.clear();
    static const DornetStatusHooks hooks = {nullptr, [](uint32_t address) { primary = address; }, nullptr,
                                            [](uint32_t indicator, uint32_t state) {
                                                icons.emplace_back(indicator, state);
                                            }};
    DORNET_SetStatusHooks(&hooks);
    // Both answers repeat the sub-number and then cover six ports, 11 with one word for each (1 +
    // 6 = 7) and 12 with four (1 + 24 = 25).
    const struct {
        uint32_t sub;
        size_t words;
    } sizes[] = {{11, 7}, {12, 25}};
    for (const auto& c : sizes) {
        Traffic out = fromDante(1, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {c.sub});
        ASSERT_EQ(out.dante.size(), 1u);
        EXPECT_EQ(out.dante[0].words.size(), c.words) << c.sub;
        EXPECT_EQ(out.dante[0].words[0], c.sub);
    }
    EXPECT_EQ(fromDante(1, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {12}).dante[0].words[1], 0x0100u);

    // The hook gets the address as it was sent, while the status answer has its bytes in reverse
    // order: 0xC0A8010A comes back as 0x0A01A8C0.
    fromDante(2, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {4, 0xC0A8010A});
    EXPECT_EQ(primary, 0xC0A8010Au);
    EXPECT_EQ(fromDante(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {4}).dante[0].words, (Words{4, 0x0A01A8C0}));

    Words label = {3};
    for (uint32_t i = 0; i < 16; ++i)
        label.push_back(0x41424344);
    fromDante(4, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, label);
    Words shown = fromDante(5, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {3}).dante[0].words;
    // The state keeps 15 words of text and a zero.
    ASSERT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[15], 0x41424344u);
    EXPECT_EQ(shown[16], 0u);
    // A state read from its file may hold 16 words of text: the answer ends
    // with the last one's top byte cleared.
    for (uint32_t i = 0; i < PRM_LABEL_WORDS; ++i)
        prm_StateWordSet(i, 0x41424344);
    shown = fromDante(5, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {3}).dante[0].words;
    ASSERT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[16], 0x00424344u);

    Traffic status = fromDante(6, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {5, 2, 0x0100, 0x0200});
    EXPECT_EQ(status.dante[0].words, Words{5});
    EXPECT_EQ(icons, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 2}, {2, 1}}));
    EXPECT_EQ(fromDante(7, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {5}).dante[0].words, (Words{5, 2, 0x0100, 0x0200}));

    // Seven entries are kept; none is read from beyond the message.
    fromDante(8, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {5, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(fromDante(9, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {5}).dante[0].words, (Words{5, 7, 1, 2, 3, 4, 5, 6, 7}));
    // The message claims six entries but carries one, so the count that is kept is 1.
    fromDante(10, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {5, 6, 0x0300});
    EXPECT_EQ(fromDante(11, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {5}).dante[0].words, (Words{5, 1, 0x0300}));
}

// A set is passed on to the DSPs with its payload unchanged. Room in their queues is checked
// before anything is stored, so one full queue refuses the set for the store and for the other
// DSPs alike.
TEST_F(DornetRoad, APcSetIsStoredAndReachesTheThreeDspsOrIsRefusedWhole)
{
    linksUp();
    const Words pairs = {2, 0x20000300, 5, 3, 6};
    Traffic stored = fromDante(1, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, pairs);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), 5u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3), 6u);
    for (const auto& dsp : stored.dsp) {
        ASSERT_EQ(dsp.size(), 1u);
        EXPECT_EQ(dsp[0].words, pairs);
    }
    ASSERT_EQ(stored.dante.size(), 1u);
    EXPECT_EQ(stored.dante[0].flags, ack);

    // DSP2's queue has less room than the message: it waits for an answer
    // to what it sent last.
    const Bytes filler = sim::SimMandolinMessage(1, MANDOLIN_MSG_PING, 0);
    // Ends when not even an empty ping fits any more.
    while (RingBuffer_Space(&g_PortSharc2.requestFifo) >= filler.size())
        RingBuffer_Put(&g_PortSharc2.requestFifo, filler.data(), uint32_t(filler.size()));
    // Three words for number 2 and a pair for each of 3 to 11 make 21 words, or 84 bytes; the
    // length of 96 in the printed line has 12 more around the payload.
    Words many = {2, 0x20000300, 8};
    for (uint32_t number = 3; number <= 11; ++number)
        many.insert(many.end(), {number, 9});
    Traffic busy = fromDante(2, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, many);
    ASSERT_EQ(busy.dante.size(), 1u);
    EXPECT_EQ(busy.dante[0].flags, nack);
    EXPECT_EQ(busy.dante[0].words, Words{MANDOLIN_ERROR_BUSY});
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), 5u);
    for (const auto& dsp : busy.dsp) {
        // The pings used as filler leave during the run as well, so only the sets are counted.
        const std::vector<uint8_t> sent = ids(dsp);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), MANDOLIN_MSG_SET_APPLICATION_PARAMETER), 0);
    }
    EXPECT_TRUE(contains(busy.printed, "Sharc Tx Fifo does not have enough in it to pass on Set, msglen=96, space="))
        << busy.printed;
    EXPECT_TRUE(contains(busy.printed, "TxMsgWrite = 0x"));
    EXPECT_TRUE(contains(log("DebugLogBrooklyn.txt"), "RX: ***SHARC HAS NO ROOM TO PASS ON, port(3:0) msgid=19"))
        << log("DebugLogBrooklyn.txt");

    // A DSP whose link is down holds nothing back.
    DORNET_SetLinkUp(DORNET_LINK_DSP2, false);
    // The same message as before is now taken: DSP2 is passed over, number 2 becomes 8, and DSP1
    // and DSP3 each get their copy.
    Traffic down = fromDante(3, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, many);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), 8u);
    EXPECT_EQ(down.dante[0].flags, ack);
    EXPECT_EQ(down.dsp[0].size(), 1u);
    EXPECT_EQ(down.dsp[2].size(), 1u);
    EXPECT_EQ(RingBuffer_Used(&g_PortSharc2.replyFifo), 0u);
}

// A refusal covers the whole message. In the set starting at number 20 the first value is 1, but
// the message is refused as invalid data, so 20 must still read 0 at the end and no DSP may hear
// of it.
TEST_F(DornetRoad, SetsRefusedForTheirTargetListOrAValueStoreNothing)
{
    linksUp();
    const struct {
        Words words;
        uint32_t code;
    } table[] = {
        {{1, 0x00000100, 0x01020304}, MANDOLIN_ERROR_INVALID_FLAGS},
        {{77, 0x10000300, 1}, MANDOLIN_ERROR_INVALID_ID},
        {{20, 0x00000200, 1, 9, 0}, MANDOLIN_ERROR_INVALID_DATA},
        {{20, 0x00000201, 1}, MANDOLIN_ERROR_INVALID_FLAGS},
        {{0, 0x00000300, 1}, MANDOLIN_ERROR_INVALID_DATA},
        {{2}, MANDOLIN_ERROR_LENGTH_MISMATCH},
    };
    for (const auto& c : table) {
        Traffic out = fromDante(1, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, c.words);
        ASSERT_EQ(out.dante.size(), 1u);
        EXPECT_EQ(out.dante[0].words, Words{c.code}) << c.words[0];
        for (const auto& dsp : out.dsp)
            EXPECT_TRUE(dsp.empty());
    }
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 20), 0u);
}

TEST_F(DornetRoad, ADspsPackedReportIsStoredInHalfUnitsAndGoesNowhere)
{
    linksUp();
    // Builds 0x7E0A14F6: -10, 20 and 10 in half units from the lowest byte up, then 126 to end the
    // word. -10 is cut to a byte first, or its sign bits would fill the whole word.
    const uint32_t bytes = uint32_t(uint8_t(-10)) | 20u << 8 | 10u << 16 | 126u << 24;
    Traffic out = fromDsp(3, 4, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {1, 0x10000100, bytes});
    EXPECT_EQ(g_PortBrooklyn.meters.current[1], floatBits(-5.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[2], floatBits(10.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[3], floatBits(5.0f));
    // The same reading is filed for the socket port too, not just for the Dante module's.
    EXPECT_EQ(g_PortSocket0.meters.current[2], floatBits(10.0f));
    EXPECT_TRUE(out.dante.empty());
    // The DSP gets its answer, but the report is not passed on the way a set from the PC is.
    ASSERT_EQ(out.dsp[2].size(), 1u);
    EXPECT_EQ(out.dsp[2][0].flags, ack);
    EXPECT_TRUE(out.dsp[0].empty());
}

// Without a requesting port the announcement goes to the three DSPs and the Dante module alike.
// The first number stands before the flags word with its value after it, and 5 and 6 follow as
// pairs.
TEST_F(DornetRoad, ChangedValuesAreAnnouncedToEachDspAndTheDanteModuleInOneMessage)
{
    linksUp();
    const uint32_t numbers[3] = {4, 5, 6};
    const uint32_t values[3] = {40, 50, 60};
    printedBy([&] { MANDOLIN_SendSetApplicationParameter(nullptr, PRM_TARGET_SNAPSHOT, numbers, values, 3, false); });
    Traffic out = run(1);
    const Words expected = {4, 0x20000300, 40, 5, 50, 6, 60};
    for (const auto& dsp : out.dsp) {
        ASSERT_EQ(dsp.size(), 1u);
        EXPECT_EQ(dsp[0].words, expected);
    }
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].words, expected);

    // 46 values are more than one announcement takes: the call returns 0 and queues nothing, not
    // even a shortened message.
    const std::vector<uint32_t> many(46, 1);
    EXPECT_EQ(MANDOLIN_SendSetApplicationParameter(nullptr, PRM_TARGET_SNAPSHOT, many.data(), many.data(), 46, false),
              0);
    Traffic nothing = run(1);
    EXPECT_TRUE(nothing.dante.empty());
    EXPECT_TRUE(nothing.dsp[0].empty());

    MANDOLIN_SendTestReport(7);
    Traffic report = run(1);
    ASSERT_EQ(report.dante.size(), 1u);
    EXPECT_EQ(report.dante[0].id, MANDOLIN_MSG_TEST);
    EXPECT_EQ(report.dante[0].words, (Words{130, 7}));
}

// Event 11 from a DSP is saved as a record of type 8 in each of the three log files, and the DSP
// gets no answer. Byte 4 of the record's header holds the type.
TEST_F(DornetRoad, RecordsRefusalsWithoutAnswersAndIdentify)
{
    linksUp();
    Traffic record = fromDsp(2, 3, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0, {11});
    EXPECT_TRUE(contains(record.printed, "SAVING A RECORD: TYPE=8\n"));
    EXPECT_TRUE(record.dsp[1].empty());
    for (const char* name : {"ErrorLog.dat", "TemperatureLog.dat", "ImpedanceLog.dat"}) {
        const std::string bytes = root_.read(std::string("/home/user/DornetGovernorApp/Log/") + name);
        // The record's header alone: its payload length is 0.
        ASSERT_EQ(bytes.size(), 16u) << name;
        EXPECT_EQ(uint8_t(bytes[4]), 8) << name;
    }

    // Number 0 is refused, but the sender asked for no reply, so the log is the one place where
    // the refusal can be seen.
    Traffic quiet = fromDante(4, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, MANDOLIN_FLAG_NO_REPLY, {0, 0x300, 1});
    EXPECT_TRUE(quiet.dante.empty());
    EXPECT_TRUE(contains(log("DebugLogBrooklyn.txt"), "RX: ***Error, port(3:0) msgid=19, seq=04"));

    Traffic identify = fromDante(5, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_IDENTIFY, 5});
    EXPECT_TRUE(contains(identify.printed, ">>>>>>>> ILM_SetLEDEvent = type 01, state (On), timeout=5\n"));
    // An identify from the PC goes on to the DSPs with both of its words, while the PC's answer
    // repeats only the event number.
    for (const auto& dsp : identify.dsp) {
        ASSERT_EQ(dsp.size(), 1u);
        EXPECT_EQ(dsp[0].words, (Words{MANDOLIN_SE_IDENTIFY, 5}));
    }
    EXPECT_EQ(identify.dante[0].words, Words{MANDOLIN_SE_IDENTIFY});

    // From a DSP the same event is just answered; it does not travel on to the other two.
    Traffic fromDsp1 = fromDsp(1, 6, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_IDENTIFY, 5});
    ASSERT_EQ(fromDsp1.dsp[0].size(), 1u);
    EXPECT_EQ(fromDsp1.dsp[0][0].flags, ack);
    EXPECT_TRUE(fromDsp1.dsp[1].empty());
    EXPECT_TRUE(fromDsp1.dsp[2].empty());
}

// A name with a folder separator or with two dots anywhere in it is refused, even "a..b". As the
// open failed, file number 1 stands for nothing and the read and the write after it are refused
// too.
TEST_F(DornetRoad, FileNamesLeavingTheirFolderAndOversizedPingsAreRefused)
{
    linksUp();
    const Words bad[] = {withText({1}, "../x"), withText({1}, "Log/x"), withText({1}, "a..b")};
    for (const Words& name : bad) {
        Traffic open = fromDante(1, MANDOLIN_MSG_FILE_OPEN, 0, name);
        EXPECT_EQ(open.dante[0].words, Words{MANDOLIN_ERROR_INVALID_DATA});
        Traffic get = fromDante(2, MANDOLIN_MSG_GET_FILE, 0, {1, 0, 0, 16});
        EXPECT_EQ(get.dante[0].words, Words{MANDOLIN_ERROR_INVALID_DATA});
        Traffic post = fromDante(3, MANDOLIN_MSG_POST_FILE, 0, {1, 4, 0, 4, 0x41424344});
        EXPECT_EQ(post.dante[0].words, Words{MANDOLIN_ERROR_INVALID_DATA});
    }
    // A ping's first word is the number of words wanted back: 3 brings three zeros, and 2049 is
    // over the limit.
    Traffic huge = fromDante(4, MANDOLIN_MSG_PING, 0, {2049});
    EXPECT_EQ(huge.dante[0].words, Words{MANDOLIN_ERROR_INVALID_DATA});
    Traffic small = fromDante(5, MANDOLIN_MSG_PING, 0, {3});
    EXPECT_EQ(small.dante[0].words, (Words{0, 0, 0}));
    EXPECT_EQ(small.dante[0].flags, ack);
}

} // namespace

namespace {

TEST_F(DornetRoad, EachSmallRequestHasItsAnswerOrItsRefusal)
{
    linksUp();
    const struct {
        uint8_t id;
        Words words;
        uint8_t flags;
        // Some refusals carry the error code alone. For events, system state and tests the
        // sub-number comes first, as in {5, error}, and an event request without words has 0 in
        // that place.
        Words answer;
    } table[] = {
        {MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, {7}, ack, {1}},
        {MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_GET_HARDWARE_INFO, {1}, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {MANDOLIN_MSG_REBOOT, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {}, nack, {0, MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {5}, nack, {5, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, {3}, ack, {3}},
        {MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, {8}, nack, {8, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {MANDOLIN_MSG_GET_SYSTEM_STATUS, {2}, ack, {2, 2050}},
        {MANDOLIN_MSG_GET_SYSTEM_STATUS, {99}, ack, {99}},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {2}, nack, {2, MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {1, 2, 3}, nack, {1, MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {MANDOLIN_MSG_RESET_SYSTEM_STATE, {1}, ack, {}},
        {MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_RESET_APPLICATION_PARAMETER, {1}, ack, {}},
        {MANDOLIN_MSG_RESET_APPLICATION_STRING, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_SET_APPLICATION_STRING, {1, 0x300, 0}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_TEST, {100}, nack, {100, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {1, 0x300}, ack, {1, 0x300, 0}},
        {MANDOLIN_MSG_CUSTOM, {17}, ack, {17}},
        {99, {}, nack, {MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
    };
    for (const auto& c : table) {
        // Asking for the message size also makes contact: CONNECT follows.
        Traffic out = fromDante(7, c.id, 0, c.words);
        // Keeps the replies only, so that a request the governor sends meanwhile is not taken for
        // a second answer.
        std::vector<Sent> answers;
        for (const Sent& sent : out.dante)
            if (sent.flags & MANDOLIN_FLAG_REPLY)
                answers.push_back(sent);
        ASSERT_EQ(answers.size(), 1u) << int(c.id);
        EXPECT_EQ(answers[0].id, c.id);
        EXPECT_EQ(answers[0].sequence, 7);
        EXPECT_EQ(answers[0].flags, c.flags) << int(c.id);
        EXPECT_EQ(answers[0].words, c.answer) << int(c.id);
    }
    // A notice that is not a record gets no answer at all.
    EXPECT_TRUE(fromDante(8, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0, {3}).dante.empty());
    // Replies are taken and answered by nothing.
    EXPECT_TRUE(fromDante(9, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {1, 2}).dante.empty());
}

} // namespace

namespace {

// The same refusal is logged in two ways: as a NACK error while the port's state transfer is
// running (state 0), and as an ordinary RX line when none is (-1).
TEST_F(DornetRoad, ARefusedSetFromADspDuringItsStateTransferIsLogged)
{
    linksUp();
    g_PortSharc1.stateUpload.state = 0;
    fromDsp(1, 3, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, nack, {12});
    const std::string during = log("DebugLogSharc1.txt");
    EXPECT_TRUE(contains(during, "RX: ***NACK Error, port(")) << during;
    EXPECT_TRUE(contains(during, "msgid=19, seq=03"));
    g_PortSharc1.stateUpload.state = -1;
    fromDsp(1, 4, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, nack, {12});
    fromDsp(1, 5, MANDOLIN_MSG_PING, nack, {12});
    const std::string after = log("DebugLogSharc1.txt");
    // The search starts where the earlier text ends, because the first part of the log already
    // holds a NACK error.
    EXPECT_EQ(after.find("***NACK Error", during.size()), std::string::npos);
    EXPECT_TRUE(contains(after.substr(during.size()), "RX: port("));
}

} // namespace

namespace {

// Sub-number 13 alone restarts the transfer to the asking port, a 0 after it restarts the DSPs' as
// well, and any other word, such as 5, restarts nothing. The answer is {13} in each case, so only
// the transfer states tell them apart.
TEST_F(DornetRoad, AResyncRestartsTheRequestersStateTransferAndWithZeroTheDspsToo)
{
    linksUp();
    PortDesc* const ports[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3};
    const struct {
        Words words;
        bool requester;
        bool dsps;
    } table[] = {
        {{13}, true, false},
        {{13, 0}, true, true},
        {{13, 5}, false, false},
    };
    for (const auto& c : table) {
        // Puts the ports back to no transfer before each case; a 0 left over from the case before
        // would look like a restart.
        for (PortDesc* port : ports)
            port->stateUpload.state = -1;
        Traffic out = fromDante(1, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, c.words);
        EXPECT_EQ(out.dante[0].words, Words{13});
        EXPECT_EQ(g_PortBrooklyn.stateUpload.state == 0, c.requester) << c.words.size();
        for (PortDesc* dsp : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
            EXPECT_EQ(dsp->stateUpload.state == 0, c.dsps) << c.words.size();
    }
}

} // namespace
