/*
 * Sends parameter messages into the governor as the module or a DSP would and checks the answers,
 * the stored values and what is passed on. Most tests go through the harness as message bytes and
 * inspect the collected traffic; dspReply and the full-fifo test call a handler directly, because
 * they need its result or must avoid a transmit step. One suite runs for all three builds,
 * followed by tests for number layouts that belong to a single build. Ports are global objects, so
 * values put into them outlive a test's local variables.
 */
#include "governor-builds/tests/BuildHarness.h"

#include "governor/MandolinDispatch.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinReply.h"

// The parameter messages and the replies of each build, with every port of
// the build in the test process: the DSP values' number ranges, the DSP
// ports, the room towards them, the refusals and the hardware id.

namespace {

// Control words: one DSP value, a range of snapshot values.
const uint32_t oneMeter = 1u << 16 | uint32_t(PRM_TARGET_METERS) << 8;
// The upper half, where oneMeter carries its count of 1, stays zero. In a SET the message length
// then tells how many values follow: {1, snapshotRange, a, b} sets parameters 1 and 2.
const uint32_t snapshotRange = uint32_t(PRM_TARGET_SNAPSHOT) << 8;

float meter(uint32_t number)
{
    return prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_METERS, number));
}

class BuildParams : public BuildTrafficHarness, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    BuildParams() : BuildTrafficHarness(GetParam()) {}

    bool isDrup() const { return variant_ == &GOVERNOR_VARIANT_DRUP; }
    bool isLosk() const { return variant_ == &GOVERNOR_VARIANT_LOSK; }
    // Highest number the module may ask for. A DSP's own replies may go further, up to
    // lastReplyNumber: 101 against 108 on the platform build, 14 against 17 on the subwoofer line
    // and 69 against 72 on the reference build.
    uint32_t lastMeter() const { return isYub() ? 101 : isDrup() ? 14 : 69; }
    uint32_t lastReplyNumber() const { return isYub() ? 108 : isDrup() ? 17 : 72; }

    static Words answerWords(const Traffic& sent)
    {
        // EXPECT does not stop the test, so the empty case is handled separately on the next line
        // instead of indexing into nothing.
        EXPECT_EQ(sent.dante.size(), 1u) << sent.printed;
        return sent.dante.empty() ? Words{} : payloadOf(inner(sent.dante[0]));
    }
    // Byte 4 of a message holds its flags. No answer gives 0, which matches neither an
    // acknowledgement nor a refusal.
    static uint8_t answerFlags(const Traffic& sent) { return sent.dante.empty() ? 0 : inner(sent.dante[0])[4]; }

    // A reply of a DSP to the governor's request, as the dispatcher hands it on.
    int32_t dspReply(int dsp, uint8_t id, Words words)
    {
        MandolinMsg message{};
        message.id = id;
        message.flags = MANDOLIN_FLAG_REPLY;
        message.length = uint16_t(words.size());
        // The payload points into the by-value parameter, so it is valid just until this function
        // returns.
        message.payload = words.data();
        // Tests number the DSPs from 1, the port table from 0.
        PortDesc* port = PORTDESC_DspPort(uint32_t(dsp - 1));
        MandolinContext context{};
        context.portType = port->portType;
        context.portIndex = port->portIndex;
        context.message = &message;
        int32_t result = 0;
        printedBy([&] { result = MANDOLIN_handle_REPLY(port, &context); });
        return result;
    }
};

TEST_P(BuildParams, GetOfTheDspValuesAnswersTheBuildsMetersFromTheRequestingPort)
{
    // The two ports hold different values under the same number, so the -12.5 in the answer proves
    // that it was read from the port that asked.
    g_PortBrooklyn.meters.current[lastMeter()] = prm_FloatToWord(-12.5f);
    g_PortSocket0.meters.current[lastMeter()] = prm_FloatToWord(3.0f);
    Words words = answerWords(fromDante(mandolinBytes(5, GET, 0, {lastMeter(), oneMeter})));
    EXPECT_EQ(words, (Words{lastMeter(), oneMeter, prm_FloatToWord(-12.5f)}));

    // One number past the end is refused with a single error word; the request words are not
    // echoed as they are in a good answer.
    Traffic sent = fromDante(mandolinBytes(6, GET, 0, {lastMeter() + 1, oneMeter}));
    EXPECT_EQ(answerWords(sent), Words{MANDOLIN_ERROR_INVALID_ID});
    EXPECT_EQ(answerFlags(sent), nack);
}

TEST_P(BuildParams, ADspsGetReplyIsTakenUpToTheBuildsLastNumber)
{
    const uint32_t last = lastReplyNumber();
    EXPECT_EQ(dspReply(1, GET, {last, meterRange, 0x12345678}), MANDOLIN_NO_ERROR_NO_FURTHER_REPLY);
    EXPECT_EQ(dspReply(1, GET, {last + 1, meterRange, 0x12345678}), MANDOLIN_ERROR_INVALID_ID);
    // A reply that walks past the last number is refused where it does.
    EXPECT_EQ(dspReply(1, GET, {last, meterRange, 1, 2}), MANDOLIN_ERROR_INVALID_ID);
    if (isYub()) {
        EXPECT_EQ(dspReply(2, GET, {last, meterRange, 1}), MANDOLIN_NO_ERROR_NO_FURTHER_REPLY);
    }
}

// A value out of range refuses the whole SET and stores none of it; the
// product builds print only the store's range line for it.
TEST_P(BuildParams, ASetWithOneValueOutOfRangeStoresNothing)
{
    // Parameter 1 gets 9, outside 0 to 5, and parameter 2 a valid 5.0. Keeping the old value of
    // parameter 2 is what shows that the message is refused as a whole.
    const uint32_t before = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2);
    Traffic sent = fromDante(mandolinBytes(7, SET, 0, {1, snapshotRange, 9, prm_FloatToWord(5.0f)}));
    EXPECT_EQ(answerWords(sent), Words{MANDOLIN_ERROR_INVALID_DATA});
    EXPECT_EQ(answerFlags(sent), nack);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 1), 1u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), before);
    EXPECT_EQ(contains(sent.printed, "MANDOLIN_handle_SET_APPLICATION_PARAMETER: invalid target="), isLosk())
        << sent.printed;
    EXPECT_EQ(contains(sent.printed, "INVALID VALUES, does not pass range checks"), isLosk()) << sent.printed;
    const std::string range = isYub() ? "Target 3 Parameter num=1 value not in range val=9, min=0, max=5"
                                      : "Target SNAPSHOT Parameter num=1 value not in range val=9, min=0, max=5";
    EXPECT_TRUE(contains(sent.printed, range)) << sent.printed;
    // A refused SET must not reach the DSPs either, or they would hold values the governor does
    // not.
    EXPECT_TRUE(sent.dsp1.empty());
    EXPECT_TRUE(sent.dsp2.empty());
}

// A range SET from the module goes on to every DSP; one to a parameter list
// stays with the governor.
TEST_P(BuildParams, ARangeSetGoesOnToEveryDspAndAListSetToNone)
{
    Traffic sent = fromDante(mandolinBytes(8, SET, 0, {2, snapshotRange, prm_FloatToWord(4.0f)}));
    EXPECT_EQ(countOf(sent.dsp1, SET), 1u);
    EXPECT_EQ(countOf(sent.dsp2, SET), isYub() ? 1u : 0u);

    // List 0x55 names parameters 2 and 3. The SET below addresses the list by that number, with
    // 0x10000000 added to the control word, so 6.0 goes to parameter 2 and 7.0 to parameter 3.
    fromDante(mandolinBytes(9, MANDOLIN_MSG_CREATE_PARAMETER_LIST, 0, {0x55, 2, 3}));
    sent = fromDante(mandolinBytes(10, SET, 0, {0x55, 0x10000000u | snapshotRange, prm_FloatToWord(6.0f),
                                                prm_FloatToWord(7.0f)}));
    EXPECT_EQ(payloadOf(inner(sent.dante.at(0))), Words{});
    EXPECT_EQ(prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3)), 7.0f);
    EXPECT_EQ(countOf(sent.dsp1, SET), 0u);
    EXPECT_EQ(countOf(sent.dsp2, SET), 0u);
}

TEST_P(BuildParams, TheHardwareIdFollowsTheBuildAndTheModelAtTheReply)
{
    const uint32_t none[2] = {0, 0};
    // Clears the address words first, so the identity checked below must come from the module's
    // answer.
    MAIN_MACWordsSet(none);
    for (const char* model : {"1", "2"}) {
        root_.write("/modelFile", model);
        MAIN_ModelFileRead();
        feed(&g_PortBrooklyn, answer(0x40, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {0x0002, 0x00AABBCC}));
        run(1);
        // Only the platform build's code depends on the model: 2 for model 1 and 6 for model 2.
        // The code sits at bit 16 above the first address word, so 6 gives 0x20060002.
        uint32_t expectedCode = isYub() ? (std::string(model) == "2" ? 6 : 2) : isDrup() ? 3 : 5;
        uint32_t identity[2];
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(identity[0], 0x20000002u | expectedCode << 16) << model;
        EXPECT_EQ(identity[1], 0x00AABBCCu) << model;
    }
    // The two words are written as bytes in order: 0x0002 gives 00.02 and 0x00AABBCC gives
    // 00.aa.bb.cc.
    EXPECT_EQ(root_.read(std::string(variant_->homeFolder) + "/MACAddress.txt"), "00.02.00.aa.bb.cc");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5), 0x0002u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 6), 0x00AABBCCu);
}

TEST_P(BuildParams, EachDspsSoftwareVersionIsItsOwn)
{
    // The first DSP gets a known version, then the last DSP replies. With a single DSP these are
    // the same port and the value is replaced, so the check that it survives applies to the
    // platform build alone.
    g_PortSharc1.peer.softwareVersion = 0x0101;
    EXPECT_EQ(dspReply(PORTDESC_DspCount(), MANDOLIN_MSG_GET_SOFTWARE_INFO, {0, 2, 0x02030405}),
              MANDOLIN_NO_ERROR_NO_FURTHER_REPLY);
    EXPECT_EQ(PORTDESC_DspPort(PORTDESC_DspCount() - 1)->peer.softwareVersion, 0x02030405u);
    if (isYub()) {
        EXPECT_EQ(g_PortSharc1.peer.softwareVersion, 0x0101u);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildParams,
                         testing::Values(&GOVERNOR_VARIANT_LOSK, &GOVERNOR_VARIANT_DRUP, &GOVERNOR_VARIANT_YUB),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

// The subwoofer line's DSP values: a packed word from 14 carries 14 to 16,
// and 17, the frame end, is past the DSP's count; from 15 on a word is one
// value.
class DrupParams : public BuildTrafficHarness {
protected:
    DrupParams() : BuildTrafficHarness(&GOVERNOR_VARIANT_DRUP) {}
};

TEST_F(DrupParams, APackedWordFromFourteenStoresThreeValuesAndAWordFromFifteenIsOne)
{
    // Kept as a raw word and compared as one, so the check holds whatever bit pattern is there.
    const uint32_t frameEnd = PRM_GetTargetParameter(PRM_TARGET_METERS, 17);
    // One word packs four values for 14, 15, 16 and 17. The first three are stored and the 4.0 is
    // dropped, yet the DSP still gets a plain acknowledgement.
    Traffic sent = fromDsp(1, mandolinBytes(1, SET, 0, {14, meterRange, halfUnits({1.0f, 2.0f, 3.0f, 4.0f})}));
    ASSERT_EQ(sent.dsp1.size(), 1u);
    EXPECT_EQ(sent.dsp1[0], mandolinBytes(1, SET, ack));
    EXPECT_EQ(meter(14), 1.0f);
    EXPECT_EQ(meter(15), 2.0f);
    EXPECT_EQ(meter(16), 3.0f);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_METERS, 17), frameEnd);
    EXPECT_TRUE(sent.dante.empty()) << "no frame end, no meter message";

    // The same kind of message starting at 15 carries a whole float. Number 16 keeping 3.0 shows
    // that the word was not unpacked.
    fromDsp(1, mandolinBytes(2, SET, 0, {15, meterRange, prm_FloatToWord(7.5f)}));
    EXPECT_EQ(meter(15), 7.5f);
    EXPECT_EQ(meter(16), 3.0f);
}

// The platform's DSP values come from either DSP; what goes on to the DSPs
// needs room on both.
class YubParams : public BuildTrafficHarness {
protected:
    YubParams() : BuildTrafficHarness(&GOVERNOR_VARIANT_YUB) {}
};

TEST_F(YubParams, DspValuesAreTakenFromTheSecondDspAndRefusedFromTheModule)
{
    // Number 101 still uses the packed form, while 102 below is a whole float. DSP 2's 102 is
    // stored at 104, so the numbers it sends there are shifted into a place of its own.
    Traffic sent = fromDsp(2, mandolinBytes(3, SET, 0, {101, meterRange, halfUnits({6.0f})}));
    ASSERT_EQ(sent.dsp2.size(), 1u);
    EXPECT_EQ(sent.dsp2[0], mandolinBytes(3, SET, ack));
    EXPECT_EQ(meter(101), 6.0f);

    sent = fromDsp(2, mandolinBytes(4, SET, 0, {102, meterRange, prm_FloatToWord(12.0f)}));
    EXPECT_EQ(meter(104), 12.0f) << "DSP 2's first value of the first table";

    // From the module the same target is refused because of who sends it: meter values may be read
    // from that side but not set.
    sent = fromDante(mandolinBytes(5, SET, 0, {1, meterRange, halfUnits({1.0f})}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(5, SET, nack, {MANDOLIN_ERROR_INVALID_FLAGS}));
}

TEST_F(YubParams, ASetFromTheModuleIsRefusedWhenTheSecondDspHasNoRoom)
{
    fillRequests(&g_PortSharc2);
    // The first DSP has ample room, so the refusal can come only from the full second one.
    ASSERT_GT(RingBuffer_Space(&g_PortSharc1.requestFifo), 1000u);
    // Handled at once: a transmit step would make room.
    uint32_t payload[6] = {2, snapshotRange, prm_FloatToWord(9.0f), 0, 0};
    MandolinMsg request{};
    request.id = SET;
    request.sequence = 6;
    // Five words: the first number, the control word and three values, for parameters 2 to 4.
    request.length = 5;
    request.payload = payload;
    MandolinContext context{};
    context.portType = MANDOLIN_PORT_BROOKLYN;
    context.message = &request;
    std::string printed = printedBy([&] { MANDOLIN_handle_MSG(&g_PortBrooklyn, &context); });
    EXPECT_TRUE(contains(printed, "Sharc Tx Fifo does not have enough in it to pass on Set")) << printed;
    // The handler leaves its answer in the shared reply message, which is read here directly
    // because no transmit step has run.
    EXPECT_EQ(MANDOLIN_ReplyMsg.flags, nack);
    EXPECT_EQ(MANDOLIN_ReplyPayload[0], uint32_t(MANDOLIN_ERROR_BUSY));
    // The room is checked before storing, so the governor does not keep a value that it could not
    // pass on.
    EXPECT_NE(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), prm_FloatToWord(9.0f));
    // The port is global, so its queue is emptied again for whatever test runs next.
    emptyRequests(&g_PortSharc2);
}

} // namespace
