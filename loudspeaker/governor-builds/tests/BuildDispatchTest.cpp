/*
 * Runs two governor builds, one with a single DSP and one with two, and checks the traffic each
 * sends to its DSPs and to the Dante module. Most tests inject a message with fromDante() or
 * fromDsp(), which run four loop passes and hand back what was drained from the three ports along
 * with the printed text. A few call the handlers directly and read the reply globals or port
 * state, where the loop would hide what is being checked. The ports, the parameter store and the
 * reply buffers are globals, so the order of set-up, reset and injection matters within a test.
 * Where the builds differ, isYub() picks the expected value or skips a test that needs a second
 * DSP.
 */
#include "governor-builds/tests/BuildHarness.h"

#include "governor/Main.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinReceive.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/RecordLog.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinNames.h"

#include <zlib.h>

#include <vector>

// The dispatcher and the message routing of the product builds, with every
// port of the build in the test process: what reaches each DSP port and the
// Dante module, byte for byte.

namespace {

// The variant has to reach the base constructor, because SetUp() installs it before it makes the
// ports. GetParam() is a static member in GoogleTest, so it can be called here although the
// WithParamInterface base is constructed after the harness.
class BuildDispatch : public BuildTrafficHarness, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    BuildDispatch() : BuildTrafficHarness(GetParam()) {}
};

TEST_P(BuildDispatch, SoftwareInfoCarriesTheBuildsWordsAndAsksEachDsp)
{
    Traffic sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
    // One request gives one CMWrap frame back; inner() then cuts its 16 header bytes so that
    // payloadOf() sees a bare message.
    ASSERT_EQ(sent.dante.size(), 1u) << sent.printed;
    Words words = payloadOf(inner(sent.dante[0]));
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], variant_->xmlVersion);
    EXPECT_EQ(words[1], 2u);
    // The expected last word agrees with the low byte of this one: 0x15 is 21 and 0x09 is 9. A
    // version change therefore touches both expectations.
    EXPECT_EQ(words[2], isYub() ? 0x01010009u : 0x01000015u);
    EXPECT_EQ(words[12], isYub() ? 9u : 21u);
    // Word 0 is checked twice: above against the variant record, here against a literal. A wrong
    // value in the record itself would pass the first check and fail this one.
    EXPECT_EQ(words[0], isYub() ? 0x01010005u : 0x01010002u);
    EXPECT_EQ(ids(sent.dsp1), std::vector<uint8_t>{MANDOLIN_MSG_GET_SOFTWARE_INFO});
    // The second port is drained for both builds, so the empty list for one DSP is a real check
    // that nothing was queued there.
    EXPECT_EQ(ids(sent.dsp2), isYub() ? std::vector<uint8_t>{MANDOLIN_MSG_GET_SOFTWARE_INFO} : std::vector<uint8_t>{});
    // The platform build keeps its per-message lines to itself.
    EXPECT_EQ(contains(sent.printed, "GET_SOFTWARE_INFO seq=0x05"), !isYub()) << sent.printed;
}

// The name depends on the first payload word as well as the message id. Status 7 is the control
// case: it gets the plain name in both builds, so the suffix belongs to status 10 alone of the
// two.
TEST_P(BuildDispatch, ThePlatformsNameTableKnowsTheSnapshotCrcStatus)
{
    char name[64];
    MANDOLIN_MsgIdName(name, sizeof name, MANDOLIN_MSG_GET_SYSTEM_STATUS, 10);
    EXPECT_STREQ(name, isYub() ? "GET_SYSTEM_STATUS - SYSTEM_STATUS_CRC" : "GET_SYSTEM_STATUS");
    MANDOLIN_MsgIdName(name, sizeof name, MANDOLIN_MSG_GET_SYSTEM_STATUS, 7);
    EXPECT_STREQ(name, "GET_SYSTEM_STATUS");
}

TEST_P(BuildDispatch, TheSecondDspsFirstMessageBringsOnePing)
{
    if (!isYub())
        GTEST_SKIP() << "one DSP";
    // SetUp() has already noted a message from every DSP, so the link must be forgotten before a
    // message can count as the first. The index here starts at 0, while fromDsp() numbers the DSPs
    // from 1.
    MAIN_LinkForget(MANDOLIN_PORT_SHARC, 1);
    Traffic sent = fromDsp(2, mandolinBytes(1, MANDOLIN_MSG_PING, MANDOLIN_FLAG_NO_REPLY));
    // The ping in question is a GET_SOFTWARE_INFO request, sent only to the DSP that was just
    // heard from. First contact also puts that DSP's state upload at its start.
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_GET_SOFTWARE_INFO), 1u) << sent.printed;
    EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_GET_SOFTWARE_INFO), 0u);
    EXPECT_EQ(g_PortSharc2.stateUpload.state, int32_t(PRM_UPLOAD_START));
    // A second message from the same DSP finds the link known and must not bring another request.
    sent = fromDsp(2, mandolinBytes(2, MANDOLIN_MSG_PING, MANDOLIN_FLAG_NO_REPLY));
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_GET_SOFTWARE_INFO), 0u);
}

TEST_P(BuildDispatch, SnapshotCrcCoversTheBuildsEntries)
{
    // Entry 0 is left out of the checksum, so the last entry is the count less one and the loop
    // below starts at 1.
    const uint32_t last = PRM_GetTargetParameterCount(PRM_TARGET_SNAPSHOT) - 1;
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, last, prm_FloatToWord(4.0f));
    std::vector<uint8_t> bytes;
    for (uint32_t n = 1; n <= last; ++n) {
        uint32_t value = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, n);
        // The checksum runs over each word's bytes with the low byte first, whatever the host's
        // order: 0x40800000 goes in as 00 00 80 40.
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(value >> (8 * b)));
    }
    const uint32_t crc = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {10}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {10, crc}));
    // Any one value changes it.
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, last, prm_FloatToWord(5.0f));
    // Only the last entry has changed, so a different checksum shows that the range reaches the
    // end of this build's table.
    sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {10}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_NE(payloadOf(inner(sent.dante[0]))[1], crc);
}

TEST_P(BuildDispatch, StatusSlotTwoIsTheSecondDsp)
{
    // Three different values make swapped slots visible. The second port's field is set in the
    // one-DSP build too, where the answer must still carry 0 in slot 2.
    g_PortSharc1.stateUpload.elapsed = 40;
    g_PortSharc2.stateUpload.elapsed = 41;
    g_PortBrooklyn.stateUpload.elapsed = 42;
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {11}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {11, 40, isYub() ? 41u : 0u, 42, 0, 0}));

    // Bytes the link put in without marking the port: the loop leaves them.
    const Bytes held = mandolinBytes(1, MANDOLIN_MSG_PING, 0, {1});
    if (isYub())
        RingBuffer_Put(&g_PortSharc2.mandolinRx, held.data(), uint32_t(held.size()));
    sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {12}));
    ASSERT_EQ(sent.dante.size(), 1u);
    Words words = payloadOf(inner(sent.dante[0]));
    // The status number is followed by five slots of four words: 1 + 5 * 4 = 21. Slot 1 starts at
    // word 1, slot 2 at word 5 and slot 3 at word 9.
    ASSERT_EQ(words.size(), 21u);
    const Words slot2(words.begin() + 5, words.begin() + 9);
    // The second word of a slot counts the bytes waiting in the port's receive ring, here exactly
    // the message put in by hand. Without a second DSP the whole slot is zero, its first word
    // included.
    const Words expected = isYub() ? Words{0x101, uint32_t(held.size()), 0, 0} : Words{0, 0, 0, 0};
    EXPECT_EQ(slot2, expected);
    EXPECT_EQ(words[1], 0x100u);
    EXPECT_EQ(words[9], 0x300u);
    if (isYub())
        RingBuffer_Skip(&g_PortSharc2.mandolinRx, RingBuffer_Used(&g_PortSharc2.mandolinRx));
}

TEST_P(BuildDispatch, SavedRecordNoticesTakeTheSendersType)
{
    if (!isYub())
        GTEST_SKIP() << "one DSP";
    Traffic sent = fromDsp(2, mandolinBytes(0x30, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0, {11}));
    // The notice carries no NO_REPLY flag, and still DSP 2 gets nothing back.
    EXPECT_TRUE(sent.dsp2.empty());
    EXPECT_TRUE(contains(sent.printed, "SAVING A RECORD: TYPE=8\n")) << sent.printed;
    for (const char* log : {"ErrorLog.dat", "TemperatureLog.dat", "ImpedanceLog.dat"}) {
        std::string written = root_.read(std::string(variant_->homeFolder) + "/Log/" + log);
        // Each log is created with its header alone. The size is asserted first because the next
        // line indexes into the string; byte 4 of the header holds the record type.
        ASSERT_EQ(written.size(), size_t(RECLOG_HEADER_BYTES)) << log;
        EXPECT_EQ(written[4], 8) << log;
    }

    // From a socket: no record, no answer.
    uint32_t payload[2] = {11, 0};
    MandolinMsg notice{};
    notice.id = MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT;
    notice.length = 1;
    notice.payload = payload;
    MandolinContext context{};
    context.portType = g_PortSocket0.portType;
    context.portIndex = g_PortSocket0.portIndex;
    context.message = &notice;
    // The message is built by hand and handed to the receive routine with the socket as its
    // sender, so the sender's port type is what differs from the DSP case.
    std::string printed = printedBy([&] { MANDOLIN_ProcessRxMsg(&g_PortSocket0, &context); });
    EXPECT_FALSE(contains(printed, "SAVING A RECORD")) << printed;
    // The transmit step is run once so that an answer would show up either in the drained bytes
    // or, if still queued, in the reply FIFO.
    PORTDESC_ServiceTxMsg(&g_PortSocket0);
    EXPECT_TRUE(drain(&g_PortSocket0).empty());
    EXPECT_EQ(RingBuffer_Used(&g_PortSocket0.replyFifo), 0u);
}

// A timed identify needs the LED driver: a model-1 platform unit turns the
// identify event off. The event goes on to every DSP unless DSP 1 sent it.
TEST_P(BuildDispatch, IdentifyFollowsTheLedDriverAndReachesEveryDsp)
{
    const Bytes identify = mandolinBytes(4, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_IDENTIFY, 5000});
    // The model is read from a file, so each round rewrites it and calls MAIN_ModelFileRead()
    // before sending. TearDown() puts model 1 back.
    for (const char* model : {"1", "2"}) {
        root_.write("/modelFile", model);
        MAIN_ModelFileRead();
        // The one-DSP build keeps the timeout on either model; the platform build does so only on
        // model 2.
        const bool timed = !isYub() || std::string(model) == "2";
        Traffic sent = fromDante(identify);
        EXPECT_TRUE(contains(sent.printed, timed ? "type 01, state (On), timeout=5000"
                                                 : "type 01, state (Off), timeout=-1"))
            << model << sent.printed;
        ASSERT_EQ(sent.dante.size(), 1u);
        // The acknowledgement repeats the event number but not the timeout.
        EXPECT_EQ(sent.dante[0], answer(4, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_IDENTIFY}));
        EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT), 1u) ;
        EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT), isYub() ? 1u : 0u);
    }
    // Model 2 is still in force here. The acknowledgement has the same message id as the event, so
    // the count of one needs the size check below to show that no event came back to DSP 1.
    Traffic sent = fromDsp(1, identify);
    EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT), 1u);
    EXPECT_EQ(sent.dsp1.size(), 1u) << "only the acknowledgement";
    EXPECT_TRUE(sent.dsp2.empty());
    if (isYub()) {
        sent = fromDsp(2, identify);
        EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT), 1u);
        // countOf() looks only at the id byte, so the forwarded event and the acknowledgement both
        // count. Unlike DSP 1, DSP 2 gets its own event back.
        EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT), 2u) << "the event and its answer";
    }
}

// One full DSP queue is enough to refuse the event for all. The handler is called directly, since
// loop passes would send the queued requests and make room again.
TEST_P(BuildDispatch, AFullSecondDspRefusesIdentifyWhileTheFirstHasRoom)
{
    if (!isYub())
        GTEST_SKIP() << "one DSP";
    // Full but for a few bytes: less than the event needs.
    fillRequests(&g_PortSharc2);
    // fillRequests() stops with fewer than 20 bytes free, so more than 20 here proves that the
    // refusal comes from the second DSP's queue.
    ASSERT_GT(RingBuffer_Space(&g_PortSharc1.requestFifo), 20u);
    MandolinContext context{};
    uint32_t payload[3] = {MANDOLIN_SE_IDENTIFY, 0, 0};
    MandolinMsg identify{};
    identify.id = MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT;
    identify.sequence = 9;
    identify.length = 2;
    identify.payload = payload;
    context.portType = MANDOLIN_PORT_BROOKLYN;
    context.message = &identify;
    std::string printed = printedBy([&] { MANDOLIN_handle_MSG(&g_PortBrooklyn, &context); });
    EXPECT_TRUE(contains(printed, "Sharc Tx Fifo does not have enough in it to pass on Set")) << printed;
    EXPECT_EQ(MANDOLIN_ReplyPayload[0], uint32_t(MANDOLIN_SE_IDENTIFY));
    // A refusal answers with the event number followed by the error code.
    EXPECT_EQ(MANDOLIN_ReplyPayload[1], uint32_t(MANDOLIN_ERROR_BUSY));
    EXPECT_EQ(MANDOLIN_ReplyMsg.flags, nack);
    // Besides the ring, this resets the port's queue counts, which must agree with the emptied
    // queue.
    emptyRequests(&g_PortSharc2);
}

TEST_P(BuildDispatch, ProcessFilesReportsTheFirstUpgradingDsp)
{
    const Bytes process = mandolinBytes(6, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_PROCESS_FILES});
    MandolinContext context{};
    auto handle = [&](const Bytes& bytes) {
        // The context lives outside the lambda and keeps a pointer to the message, so message and
        // payload are static to stay valid after each call returns. Only the id and sequence are
        // taken from the bytes; the payload is written out again below.
        static uint32_t payload[4];
        static MandolinMsg message;
        message = MandolinMsg{};
        message.id = bytes[5];
        message.sequence = bytes[1];
        message.length = 1;
        message.payload = payload;
        payload[0] = MANDOLIN_SE_PROCESS_FILES;
        context.portType = MANDOLIN_PORT_BROOKLYN;
        context.message = &message;
        return printedBy([&] { MANDOLIN_handle_MSG(&g_PortBrooklyn, &context); });
    };
    handle(process);
    // With no DSP upgrading, the event is refused with the general error.
    EXPECT_EQ(MANDOLIN_ReplyMsg.flags, nack);
    EXPECT_EQ(MANDOLIN_ReplyPayload[1], uint32_t(MANDOLIN_ERROR));
    // The last DSP is DSP 2 on the platform build, so the search has to go past an idle DSP 1.
    // With one DSP it is DSP 1 itself.
    PortDesc* last = PORTDESC_DspPort(PORTDESC_DspCount() - 1);
    last->dspUpgrade.active = 1;
    last->dspUpgrade.progress = 37;
    handle(process);
    EXPECT_EQ(MANDOLIN_ReplyMsg.flags, ack);
    EXPECT_EQ(MANDOLIN_ReplyMsg.length, 3u);
    // The third word is the upgrading DSP's progress, set to 37 above.
    EXPECT_EQ(Words(MANDOLIN_ReplyPayload, MANDOLIN_ReplyPayload + 3), (Words{10, 2, 37}));
    last->dspUpgrade.active = 0;
}

TEST_P(BuildDispatch, StateSyncAndResyncRestartEveryDsp)
{
    struct Case {
        uint8_t id;
        Words words;
    };
    for (const Case& c : {Case{MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {MANDOLIN_SE_SYNC_CURRENT_STATE, 0}},
                          Case{MANDOLIN_MSG_SET_SYSTEM_STATE, {13, 0}}}) {
        // Each case resets the uploads first; otherwise the start state left by the first case
        // would satisfy the check of the second.
        for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
            PRM_SendStateReset(PORTDESC_DspPort(dsp));
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client, mandolinBytes(7, c.id, 0, c.words)));
        printedBy([] { MAIN_ServicePorts(); });
        for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
            EXPECT_EQ(PORTDESC_DspPort(dsp)->stateUpload.state, int32_t(PRM_UPLOAD_START)) << int(c.id) << dsp;
        // A full pass drains the replies and clears the DSPs' awaitingReply, so the next case does
        // not begin with leftovers.
        run(1);
    }
}

// A loaded snapshot is the whole state again for every DSP and the module.
TEST_P(BuildDispatch, ALoadedSnapshotRestartsTheStateTransferOnEveryDsp)
{
    // As with the checksum, entry 0 is not stored: values[0] belongs to entry 1, and this count is
    // also the number of the last entry.
    const uint32_t words = PRM_GetTargetParameterCount(PRM_TARGET_SNAPSHOT) - 1;
    printedBy([words] {
        std::vector<uint32_t> values(words, prm_FloatToWord(2.5f));
        // The snapshot is written straight to the store under number 5, the same number the load
        // event asks for below. printedBy() keeps its output out of the text checked later.
        prm_SnapshotStoreWrite(5, values.data(), words);
    });
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        PRM_SendStateReset(PORTDESC_DspPort(dsp));
    feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client,
                                mandolinBytes(9, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, {MANDOLIN_AE_LOAD_SNAPSHOT, 5})));
    std::string printed = printedBy([] { MAIN_ServicePorts(); });
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=5 end VALID")) << printed;
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        EXPECT_EQ(PORTDESC_DspPort(dsp)->stateUpload.state, int32_t(PRM_UPLOAD_START)) << dsp;
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, int32_t(PRM_UPLOAD_START));
    // Reading back the last entry shows that the load covered the full length of this build's
    // snapshot.
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, words)), 2.5f);
    run(1);
}

// A value set by the module reaches every DSP; the DSPs' own values are
// taken from either DSP.
TEST_P(BuildDispatch, ASetFromTheModuleGoesOnToEveryDsp)
{
    Traffic sent = fromDante(mandolinBytes(11, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                           {2, 0x20000300u, prm_FloatToWord(6.0f)}));
    ASSERT_EQ(sent.dante.size(), 1u) << sent.printed;
    EXPECT_EQ(sent.dante[0], answer(11, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, ack));
    // Each DSP gets the set once, while the module gets only the acknowledgement and not its own
    // value back.
    EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_SET_APPLICATION_PARAMETER), 1u);
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_SET_APPLICATION_PARAMETER), isYub() ? 1u : 0u);
    if (!isYub())
        return;
    // Meter 2 at 6 dB, packed as half units; the next byte ends the word.
    sent = fromDsp(2, mandolinBytes(12, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {2, 0x20000100u, 0x7E7E7E0Cu}));
    // The low byte 0x0C is 12 half units, so 6 dB, and 0x7E is the end byte. DSP 2 gets just the
    // acknowledgement, compared as a bare message because DSP traffic has no CMWrap frame.
    ASSERT_EQ(sent.dsp2.size(), 1u);
    EXPECT_EQ(sent.dsp2[0], mandolinBytes(12, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, ack));
}

TEST_P(BuildDispatch, MeterSubscriptionsGoToEveryDsp)
{
    Traffic sent = fromDante(mandolinBytes(8, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, 0,
                                           {3, 0x10000000u, (200u << 16) | 1}));
    // The module sees one acknowledgement, however many DSPs the subscription is passed on to.
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(8, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, ack));
    EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER), 1u);
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER), isYub() ? 1u : 0u);
}

// Node 4 is DSP 2: requests from the Dante module reach it NESTED, and its
// reply goes back under the PC's number and client.
TEST_P(BuildDispatch, NestedForTheSecondDspsNodeIsRoutedThere)
{
    // The first payload word combines the inner message id with the target node; the words after
    // it are the inner message's own payload.
    const Bytes request = mandolinBytes(0x21, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_GET_SYSTEM_STATUS, 4), 10});
    Traffic sent = fromDante(request);
    // With no node 4 the request is dropped without a refusal, and no pending entry is left
    // behind.
    if (!isYub()) {
        EXPECT_TRUE(sent.dsp1.empty());
        EXPECT_TRUE(sent.dante.empty());
        EXPECT_EQ(MANDOLIN_NestedPendingCount(), 0u);
        return;
    }
    ASSERT_EQ(sent.dsp2.size(), 1u) << sent.printed;
    EXPECT_TRUE(sent.dsp1.empty());
    const Bytes& passed = sent.dsp2[0];
    EXPECT_EQ(passed[5], MANDOLIN_MSG_NESTED);
    EXPECT_EQ(payloadOf(passed), (Words{nestedWord(MANDOLIN_MSG_GET_SYSTEM_STATUS, 4), 10}));
    // The number on the DSP's side is read from the forwarded message, since it need not be the
    // PC's 0x21. The reply must carry it to be matched with the pending entry, which then gives
    // 0x21 back.
    const uint8_t dspSide = passed[1];
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 1u);

    sent = fromDsp(2, mandolinBytes(dspSide, MANDOLIN_MSG_NESTED, ack,
                                    {nestedWord(MANDOLIN_MSG_GET_SYSTEM_STATUS, 4), 10, 0xC0FFEE}));
    ASSERT_EQ(sent.dante.size(), 1u) << sent.printed;
    EXPECT_EQ(sent.dante[0], answer(0x21, MANDOLIN_MSG_NESTED, ack,
                                    {nestedWord(MANDOLIN_MSG_GET_SYSTEM_STATUS, 4), 10, 0xC0FFEE}));
    // The matched reply releases its entry, so a second one under the same number would find
    // nothing pending.
    EXPECT_EQ(MANDOLIN_NestedPendingCount(), 0u);
}

TEST_P(BuildDispatch, NestedBetweenTheDspsAndALateReplyKeepsItsNumber)
{
    if (!isYub())
        GTEST_SKIP() << "one DSP";
    const Words toDsp2 = {nestedWord(MANDOLIN_MSG_PING, 4)};
    Traffic sent = fromDsp(1, mandolinBytes(3, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_NO_REPLY, toDsp2));
    ASSERT_EQ(sent.dsp2.size(), 1u);
    EXPECT_EQ(payloadOf(sent.dsp2[0]), toDsp2);
    EXPECT_TRUE(sent.dante.empty());
    // Node 3 is DSP 1 and node 4 is DSP 2. Both directions use sequence 3 with NO_REPLY, and
    // neither message shows up at the module.
    const Words toDsp1 = {nestedWord(MANDOLIN_MSG_PING, 3)};
    sent = fromDsp(2, mandolinBytes(3, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_NO_REPLY, toDsp1));
    ASSERT_EQ(sent.dsp1.size(), 1u);
    EXPECT_EQ(payloadOf(sent.dsp1[0]), toDsp1);

    // A reply after the 3000 ms an answer is awaited keeps the DSP's number.
    sent = fromDante(mandolinBytes(0x40, MANDOLIN_MSG_NESTED, 0, {nestedWord(MANDOLIN_MSG_PING, 4)}));
    ASSERT_EQ(sent.dsp2.size(), 1u);
    const uint8_t dspSide = sent.dsp2[0][1];
    // One millisecond past the limit is enough to lose the link to the PC's number 0x40.
    passAfter(3001);
    sent = fromDsp(2, mandolinBytes(dspSide, MANDOLIN_MSG_NESTED, ack, {nestedWord(MANDOLIN_MSG_PING, 4)}));
    // The late reply is still passed to the module and not dropped; only the number inside the
    // frame is checked.
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(inner(sent.dante[0])[1], dspSide);
}

TEST_P(BuildDispatch, ANestedRebootForTheSecondDspMakesItsNextMessageAFirstContact)
{
    if (!isYub())
        GTEST_SKIP() << "one DSP";
    // Passing on a reboot makes the governor forget that DSP's link at once, without waiting for a
    // reply. DSP 1 stays known, and DSP 2's next message is handled as in the first-contact test.
    fromDante(mandolinBytes(0x22, MANDOLIN_MSG_NESTED, MANDOLIN_FLAG_NO_REPLY, {nestedWord(MANDOLIN_MSG_REBOOT, 4), 1}));
    EXPECT_FALSE(MAIN_LinkAnswered(MANDOLIN_PORT_SHARC, 1));
    EXPECT_TRUE(MAIN_LinkAnswered(MANDOLIN_PORT_SHARC, 0));
    Traffic sent = fromDsp(2, mandolinBytes(1, MANDOLIN_MSG_PING, MANDOLIN_FLAG_NO_REPLY));
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_GET_SOFTWARE_INFO), 1u);
}

TEST_P(BuildDispatch, ForwardingModesAndTheBroadcastSetReachTheBuildsPorts)
{
    uint32_t payload[3] = {MANDOLIN_SE_UNLOCK_CHANGES, 0, 0};
    MandolinMsg event{};
    event.id = MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT;
    event.length = 2;
    event.payload = payload;
    MandolinContext context{};
    context.portType = MANDOLIN_PORT_SHARC;
    // The sender is the last DSP, and forwarding leaves the sender out. With two DSPs, DSP 1 gets
    // the event and DSP 2 does not; with one, only the module gets it.
    context.portIndex = PORTDESC_DspCount() - 1;
    context.message = &event;
    MANDOLIN_ForwardMsg(&context, 1, 0);
    // run() clears awaitingReply for the DSP ports only. The module's flag has to be cleared by
    // hand below before the next message is expected there.
    Traffic sent = run(1);
    EXPECT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dsp1.size(), isYub() ? 1u : 0u);
    EXPECT_TRUE(sent.dsp2.empty());

    // The module answered the event.
    g_PortBrooklyn.awaitingReply = 0;
    const uint32_t numbers[] = {15};
    const uint32_t values[] = {1};
    // With a null first argument the set goes to every DSP of the build and to the module as well.
    MANDOLIN_SendSetApplicationParameter(nullptr, PRM_TARGET_GLOBAL, numbers, values, 1, true);
    sent = run();
    EXPECT_EQ(countOf(sent.dsp1, MANDOLIN_MSG_SET_APPLICATION_PARAMETER), 1u);
    EXPECT_EQ(countOf(sent.dsp2, MANDOLIN_MSG_SET_APPLICATION_PARAMETER), isYub() ? 1u : 0u);
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(inner(sent.dante[0])[5], MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
}

// isYub() compares addresses, so the parameters must be pointers to the variant objects
// themselves. The program name becomes part of the test name, which GoogleTest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builds, BuildDispatch, testing::Values(&GOVERNOR_VARIANT_DRUP, &GOVERNOR_VARIANT_YUB),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

} // namespace
