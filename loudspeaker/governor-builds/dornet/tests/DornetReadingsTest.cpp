/*
 * Puts messages on the ports of the Dante module and the DSPs and checks what is filed, shown and
 * sent. For tests in which time must pass, subscribe() starts the meter messages, framesFor() runs
 * a pass a millisecond and collects frames with their ticks, and meterMessages() keeps the
 * metering ones. The other tests use fromDante() and fromDsp(), which run a few passes with the
 * clock standing still. The show hooks record into one file-scope object, which SetUp() empties
 * before each test.
 */
#include "governor-builds/dornet/DornetReadings.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/tests/DornetRoadHarness.h"

#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinReply.h"
#include "governor/ParamStore.h"

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <sstream>

// The DSPs' readings and status, the automatic meter messages to the Dante
// module, the parameter and string reads, and the filing of the answers to
// the governor's own requests.

namespace {

// One message, with the second byte of the CMWrap frame it came in and the tick of the pass that
// sent it. A frame with several messages gives several entries of the same tick and kind.
struct ReadingsFrame {
    uint32_t tick;
    uint8_t kind;
    Sent message;
};

struct ReadingsShown {
    std::vector<int> levels;
    std::vector<std::vector<uint8_t>> macs;
    std::vector<std::vector<uint8_t>> danteMacs;
};

// The hooks are plain function pointers without a way to reach the fixture, so they record here.
// The contents outlive a test, which is why SetUp() replaces them.
ReadingsShown readings_shown;

void readings_Level(int level)
{
    readings_shown.levels.push_back(level);
}

void readings_Mac(const uint8_t mac[6])
{
    readings_shown.macs.emplace_back(mac, mac + 6);
}

void readings_DanteMac(const uint8_t mac[6])
{
    readings_shown.danteMacs.emplace_back(mac, mac + 6);
}

// Static storage, because DORNET_SetShowHooks() is given its address and the passes run after
// SetUp() has returned.
const DornetShowHooks readings_hooks = {readings_Level, readings_Mac, readings_DanteMac, nullptr};

class DornetReadings : public DornetRoadHarness {
protected:
    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        readings_shown = ReadingsShown{};
        DORNET_SetShowHooks(&readings_hooks);
        linksUp();
        for (int link = 0; link < DORNET_LINKS; ++link)
            DORNET_NoteLinkMessage(link == DORNET_LINK_BROOKLYN ? &g_PortBrooklyn
                                                                : PORTDESC_DspPort(uint32_t(link)));
    }
    void TearDown() override
    {
        DORNET_SetShowHooks(nullptr);
        DornetRoadHarness::TearDown();
    }

    static uint32_t floatBits(float value) { return prm_FloatToWord(value); }
    std::string log(const char* name) { return root_.read(std::string("/DebugLogs/") + name); }

    // The Dante module's frames of a stream, each with its kind.
    static std::vector<std::pair<uint8_t, Sent>> framesOf(const Bytes& stream)
    {
        std::vector<std::pair<uint8_t, Sent>> found;
        for (size_t at = 0; at + 16 <= stream.size();) {
            // Bytes 2 and 3 hold the payload length in 32-bit words, high byte first, and the
            // header adds four words: 00 05 gives 4 * (5 + 4) = 36 bytes.
            const size_t bytes = 4u * ((stream[at + 2] << 8 | stream[at + 3]) + 4);
            // A last frame cut short is taken up to the end of the stream. Frames are unwrapped
            // one at a time because the messages come back without the kind, which has to be read
            // from their own frame.
            const Bytes frame(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + bytes)));
            int bad = 0;
            for (const Bytes& message : sim::SimCMWrapMessages(frame, &bad))
                found.emplace_back(stream[at + 1], parse(message));
            at += bytes;
        }
        return found;
    }

    // Passes a millisecond apart for that long; the Dante module's frames
    // with the tick they left at.
    std::vector<ReadingsFrame> framesFor(int ms)
    {
        std::vector<ReadingsFrame> frames;
        printedBy([&] {
            for (int i = 0; i < ms; ++i) {
                PLAT_ClockAdvanceUs(1000);
                DORNET_LoopPass();
                for (auto& frame : framesOf(drain(&g_PortBrooklyn)))
                    frames.push_back(ReadingsFrame{MAIN_TickGet(), frame.first, frame.second});
                // Plays the peer's answer; a port still waiting for one would hold back its next
                // request.
                g_PortBrooklyn.awaitingReply = 0;
                for (uint32_t n = 0; n < 3; ++n) {
                    drain(PORTDESC_DspPort(n));
                    PORTDESC_DspPort(n)->awaitingReply = 0;
                }
            }
        });
        return frames;
    }

    static std::vector<ReadingsFrame> meterMessages(const std::vector<ReadingsFrame>& frames)
    {
        std::vector<ReadingsFrame> found;
        for (const ReadingsFrame& frame : frames)
            if (frame.kind & CMWRAP_FLAG_METERING)
                found.push_back(frame);
        return found;
    }

    // The rate is the high half of the word: 0x00640000 is 0x64 = 100, and 0 ends the meter
    // messages. The sequence is always 3, which the first test looks for in the answer.
    Traffic subscribe(uint32_t rateWord)
    {
        return fromDante(3, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, 0, {1, 0x10000100, rateWord});
    }

    static std::string homeFile(const std::string& name)
    {
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// At rate 100 the first wait is 200 ms and later messages come 100 ms apart. Reading n is word n +
// 1 of the message, after the list number and the flags word. A reading that changes during a
// period misses the message that ends it and appears in the next.
TEST_F(DornetReadings, ASubscriptionReachesTheDspsAndMetersEveryPeriodOneMessageBehind)
{
    Traffic out = subscribe(0x00640000);
    EXPECT_NE(out.printed.find("Listid=1, Flags=268435712, Rate=100\n"), std::string::npos) << out.printed;
    EXPECT_NE(out.printed.find("AutoMeterTimeout set to 200\n"), std::string::npos);
    for (const auto& dsp : out.dsp) {
        ASSERT_EQ(requests(dsp).size(), 1u);
        EXPECT_EQ(requests(dsp)[0].id, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER);
        EXPECT_EQ(requests(dsp)[0].words, (Words{1, 0x10000100, 0x00640000}));
    }
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].flags, ack);
    EXPECT_EQ(out.dante[0].sequence, 3);

    const uint32_t start = MAIN_TickGet();
    MANDOLIN_SetDspParameter(&g_PortSharc2, 4, floatBits(-12.5f));
    std::vector<ReadingsFrame> meters = meterMessages(framesFor(199));
    EXPECT_TRUE(meters.empty());
    // 199 + 103 makes 302 ms: the messages due at 200 and 300, and two more passes for the queue.
    meters = meterMessages(framesFor(103));
    ASSERT_EQ(meters.size(), 2u);
    // A message queued on a pass leaves on the next one, or the one after
    // when the port's other queue has its turn.
    EXPECT_LE(meters[0].tick - start - 200, 2u);
    // The subtraction is unsigned, so a message that left early would wrap to a huge number and
    // fail too.
    EXPECT_LE(meters[1].tick - start - 300, 2u);
    const Sent& first = meters[0].message;
    EXPECT_EQ(first.id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
    EXPECT_EQ(first.flags, MANDOLIN_FLAG_NO_REPLY);
    // Two head words, readings 1 to 156 and the batch end: 2 + 156 + 1 = 159.
    ASSERT_EQ(first.words.size(), 159u);
    EXPECT_EQ(first.words[0], 1u);
    EXPECT_EQ(first.words[1], 256u);
    EXPECT_EQ(first.words[2], floatBits(-40.0f));
    // Reading 4 changed before the first message: the second one has it.
    EXPECT_NE(first.words[5], floatBits(-12.5f));
    EXPECT_EQ(meters[1].message.words[5], floatBits(-12.5f));

    MANDOLIN_SetDspParameter(&g_PortSharc1, 5, floatBits(7.0f));
    meters = meterMessages(framesFor(200));
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_NE(meters[0].message.words[6], floatBits(7.0f));
    EXPECT_EQ(meters[1].message.words[6], floatBits(7.0f));

    // A port whose transmission failed gets no meter messages. The subscription outlasts the
    // failure, so they return once the flag is cleared, without a new request.
    g_PortBrooklyn.transmitFailed = 1;
    EXPECT_TRUE(meterMessages(framesFor(300)).empty());
    g_PortBrooklyn.transmitFailed = 0;
    EXPECT_FALSE(meterMessages(framesFor(300)).empty());

    subscribe(0);
    EXPECT_TRUE(meterMessages(framesFor(400)).empty());
}

// A DSP's reading is limited to the range -40 to 24 and written to the tables of the Dante
// module's port and both sockets. Reading 1 also reaches the level hook as a whole number: -50
// shows as -40, -3.5 as -3 and 30 as 24.
TEST_F(DornetReadings, ReadingsAreClampedForTheReportingPortsAndStatusWordsKeptByDsp)
{
    MANDOLIN_SetDspParameter(&g_PortSharc1, 1, floatBits(-50.0f));
    for (PortDesc* port : {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1})
        EXPECT_EQ(port->meters.current[1], floatBits(-40.0f));
    EXPECT_EQ(MANDOLIN_GetDspParameter(1), floatBits(-40.0f));
    MANDOLIN_SetDspParameter(&g_PortSharc3, 1, floatBits(-3.5f));
    MANDOLIN_SetDspParameter(&g_PortSharc2, 1, floatBits(30.0f));
    EXPECT_EQ(readings_shown.levels, (std::vector<int>{-40, -3, 24}));

    // Values on any other port, or all ones, are nobody's.
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 2, floatBits(1.0f));
    MANDOLIN_SetDspParameter(&g_PortSharc1, 2, 0xFFFFFFFFu);
    EXPECT_EQ(g_PortBrooklyn.meters.current[2], floatBits(-40.0f));

    // DSP1 has its own status words at index 0, while DSP2 and DSP3 share those that indexes 1 and
    // 2 read. So DSP3's 33 replaces DSP2's 22, and DSP2's 44 is found at index 2 but not at 0.
    MANDOLIN_SetDspParameter(&g_PortSharc1, 157, 11);
    MANDOLIN_SetDspParameter(&g_PortSharc2, 157, 22);
    MANDOLIN_SetDspParameter(&g_PortSharc3, 157, 33);
    MANDOLIN_SetDspParameter(&g_PortSharc2, 161, 44);
    EXPECT_EQ(MANDOLIN_GetDspStatus(157, 0), 11u);
    EXPECT_EQ(MANDOLIN_GetDspStatus(157, 1), 33u);
    EXPECT_EQ(MANDOLIN_GetDspStatus(157, 2), 33u);
    EXPECT_EQ(MANDOLIN_GetDspStatus(161, 2), 44u);
    EXPECT_EQ(MANDOLIN_GetDspStatus(161, 0), 0u);
    // Nothing past the status numbers is kept, nor number 0.
    MANDOLIN_SetDspParameter(&g_PortSharc1, 163, 5);
    MANDOLIN_SetDspParameter(&g_PortSharc1, 0, floatBits(9.0f));
    EXPECT_EQ(MANDOLIN_GetDspStatus(163, 0), 0u);
    EXPECT_EQ(g_PortBrooklyn.meters.current[0], floatBits(-FLT_MAX));
}

// The six values start at number 157, so the last is 162, the batch end. DSP2's report only files
// it; DSP1's also sends a meter message within the same run and sets the countdown back to 200.
TEST_F(DornetReadings, TheFirstDspsStatusReportMetersAtOnceAndRestartsTheCountdown)
{
    subscribe(0x00640000);
    // Uses up 50 of the 200 ms. The passes of fromDsp() do not move the clock, so the countdown
    // still stands at 150 after DSP2's report.
    framesFor(50);
    Traffic out = fromDsp(2, 4, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {157, 0x100, 0, 0, 0, 0, 0, 0x55});
    EXPECT_TRUE(out.dante.empty());
    EXPECT_EQ(g_PortSharc2.meters.batchEnd, 0x55u);
    EXPECT_EQ(g_PortBrooklyn.meters.countdown, 150);

    out = fromDsp(1, 5, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0, {157, 0x100, 0, 0, 0, 0, 0, 0x66});
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].words.size(), 159u);
    EXPECT_EQ(out.dante[0].words[158], 0x66u);
    EXPECT_EQ(g_PortBrooklyn.meters.countdown, 200);
    const uint32_t sent = MAIN_TickGet();
    // The old countdown of 150 would also give one message in 203 ms, so it is the tick below that
    // proves the restart.
    std::vector<ReadingsFrame> meters = meterMessages(framesFor(203));
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_LE(meters[0].tick - sent - 200, 2u);
}

// Readings come from the meter table of the asking port, numbered parameters from the store. 156
// is the last reading served this way; 157 is a status word and is refused.
TEST_F(DornetReadings, ReadsAnswerFromTheRequestersTableInTheirThreeForms)
{
    g_PortBrooklyn.meters.current[156] = 0x12345678;
    Traffic out = fromDante(1, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, 0, {156, 0x00010100});
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].words, (Words{156, 0x00010100, 0x12345678}));
    out = fromDante(2, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, 0, {157, 0x00010100});
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].flags, nack);
    EXPECT_EQ(out.dante[0].words, Words{MANDOLIN_ERROR_INVALID_ID});

    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 10, floatBits(1.0f)), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 20, floatBits(2.0f)), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 30, floatBits(3.0f)), 1);
    const uint32_t v10 = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 10);
    const uint32_t v20 = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 20);
    const uint32_t v30 = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 30);
    out = fromDante(3, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, 0, {10, 0x20000300, 20, 30});
    ASSERT_EQ(out.dante.size(), 1u);
    // The first number stands before the flags word and its value after it; each further number is
    // followed directly by its value.
    EXPECT_EQ(out.dante[0].words, (Words{10, 0x20000300, v10, 20, v20, 30, v30}));

    // Asks for 120 numbers, more than one answer holds. Number 1 takes three words with the flags,
    // which leaves 194 words for 97 pairs: numbers 2 to 98, the last pair starting at word 195.
    Words many{1, 0x20000300};
    for (uint32_t n = 2; n <= 120; ++n)
        many.push_back(n);
    out = fromDante(5, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, 0, many);
    ASSERT_EQ(out.dante.size(), 1u);
    ASSERT_EQ(out.dante[0].words.size(), 197u);
    EXPECT_EQ(out.dante[0].words[195], 98u);

    // A list of another id, and the string reads of a build without strings.
    const struct {
        uint8_t id;
        Words words;
        uint8_t flags;
        Words answer;
    } table[] = {
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {5, 0x10000300}, ack, {5, 0x10000300}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {5, 0x10000300, 1}, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {1, 0x00000400}, nack, {MANDOLIN_ERROR_INVALID_FLAGS}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {64, 0x00000200}, nack, {MANDOLIN_ERROR_INVALID_ID}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {7}, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1, 0x00010300}, nack, {MANDOLIN_ERROR_INVALID_FLAGS}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1, 0x00000300}, ack, {1, 0x00000300}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {9, 0x10000300}, ack, {9, 0x10000300}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1}, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}},
    };
    uint8_t sequence = 10;
    // No words at all count as invalid data, and a number without its flags word as a length
    // mismatch. The 0x10000300 form is answered with its own two words and allows no third.
    for (const auto& c : table) {
        out = fromDante(sequence++, c.id, 0, c.words);
        ASSERT_EQ(out.dante.size(), 1u) << int(c.id) << " " << c.words.size();
        EXPECT_EQ(out.dante[0].flags, c.flags) << int(c.id) << " " << c.words.size();
        EXPECT_EQ(out.dante[0].words, c.answer) << int(c.id) << " " << c.words.size();
    }
}

// Time decides what such an answer does: 3000 ticks into the test it brings a reboot, and after
// 3000 more it is accepted and its third word filed as DSP2's version, which is word 8 of the
// governor's own answer.
TEST_F(DornetReadings, ADspAnsweringFromItsLoaderEarlyIsRebootedAndStartsAgain)
{
    MAIN_TickAdvance(3000);
    Traffic out = fromDsp(2, 5, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack, {0x01010001, 4, 0x00000007});
    ASSERT_EQ(requests(out.dsp[1]).size(), 1u);
    const Sent reboot = requests(out.dsp[1])[0];
    EXPECT_EQ(reboot.id, MANDOLIN_MSG_REBOOT);
    EXPECT_EQ(reboot.flags, 0);
    EXPECT_EQ(reboot.words, Words{2});
    EXPECT_FALSE(DORNET_LinkUp(DORNET_LINK_DSP2));
    EXPECT_TRUE(out.dsp[0].empty());
    // Its next message starts the exchange of a DSP heard for the first time.
    out = fromDsp(2, 6, MANDOLIN_MSG_PING, ack);
    const std::vector<uint8_t> asked = ids(requests(out.dsp[1]));
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(asked[1], MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER);

    MAIN_TickAdvance(3000);
    out = fromDsp(2, 7, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack, {0x01010001, 4, 0x0A0B0C0D});
    EXPECT_TRUE(requests(out.dsp[1]).empty());
    EXPECT_TRUE(DORNET_LinkUp(DORNET_LINK_DSP2));
    out = fromDante(8, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0);
    ASSERT_FALSE(out.dante.empty());
    ASSERT_EQ(out.dante[0].words.size(), 15u);
    EXPECT_EQ(out.dante[0].words[8], 0x0A0B0C0Du);

}

// The address is the low half of the first word followed by the second word: 0x0000A1B2 and
// 0xC3D4E5F6 give a1.b2.c3.d4.e5.f6. One answer takes it to the file, global parameters 4 and 5,
// the hardware identity and both address hooks.
TEST_F(DornetReadings, TheDanteModulesHardwareAnswerNamesTheAddressOnce)
{
    const std::string macFile = root_.path() + "/home/user/DornetGovernorApp/MACAddress.txt";
    root_.makeFolder("/home/user/DornetGovernorApp");
    Traffic out = fromDante(9, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {0x0000A1B2, 0xC3D4E5F6});
    EXPECT_NE(out.printed.find("Get hardware info reply message from Brooklyn: 0000A1B2,C3D4E5F6\n"),
              std::string::npos);
    EXPECT_EQ(homeFile(macFile), "a1.b2.c3.d4.e5.f6");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 4), 0xA1B2u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5), 0xC3D4E5F6u);
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    EXPECT_EQ(identity[0], 0x2007A1B2u);
    EXPECT_EQ(identity[1], 0xC3D4E5F6u);
    const std::vector<uint8_t> bytes{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    ASSERT_EQ(readings_shown.macs.size(), 1u);
    EXPECT_EQ(readings_shown.macs[0], bytes);
    ASSERT_EQ(readings_shown.danteMacs.size(), 1u);
    EXPECT_EQ(readings_shown.danteMacs[0], bytes);

    // With the file removed, the same answer must not bring it back: only the first one writes it.
    std::remove(macFile.c_str());
    fromDante(10, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {0x0000A1B2, 0xC3D4E5F6});
    EXPECT_FALSE(std::ifstream(macFile).good());
    // A DSP's answer is only its hardware information.
    fromDsp(1, 3, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {5, 6});
    EXPECT_EQ(g_PortSharc1.peer.hardware[1], 6u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5), 0xC3D4E5F6u);
}

TEST_F(DornetReadings, ParameterAnswersFileHalfUnitBytesAndStopAtTheFirstBadNumber)
{
    // Packed readings are bytes in units of a half, lowest byte first, and 0x7F leaves a reading
    // as it was. Here 0x14 sets reading 1 to 20 / 2 = 10.0 and reading 2 stays at -40.
    const uint32_t skipAll = 0x7F7F7F14;
    fromDsp(1, 3, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {1, 0x100, skipAll});
    EXPECT_EQ(g_PortBrooklyn.meters.current[1], floatBits(10.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[2], floatBits(-40.0f));
    EXPECT_TRUE(MANDOLIN_DspValueReplyArrived());
    // 126 ends a word.
    fromDsp(1, 4, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {2, 0x100, 0x7E0A0B0C, 0x7F7F7F02});
    // 0x0C gives reading 2 the value 6.0, 0x0B gives reading 3 5.5 and 0x0A gives reading 4 5.0.
    // The 0x7E byte uses up no number, so the next word goes on at 5 with 2 / 2 = 1.0.
    EXPECT_EQ(g_PortBrooklyn.meters.current[2], floatBits(6.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[4], floatBits(5.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[5], floatBits(1.0f));

    const struct {
        Words words;
        const char* error;
    } table[] = {
        {{164, 0x100, 0x01010101}, "INVALID_ID"},
        {{163, 0x100, 1, 2}, "INVALID_ID"},
        {{1, 0x101, 0}, "INVALID_FLAGS"},
        {{1, 0x400, 0}, "INVALID_FLAGS"},
        {{0, 0x200, 0}, "INVALID_ID"},
        {{1}, "LENGTH_MISMATCH"},
        {{}, "INVALID_DATA"},
    };
    uint8_t sequence = 5;
    for (const auto& c : table) {
        const std::string before = log("DebugLogSharc1.txt");
        fromDsp(1, sequence++, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, c.words);
        const std::string added = log("DebugLogSharc1.txt").substr(before.size());
        EXPECT_NE(added.find("RX: ***Error, port(1:0) msgid=18"), std::string::npos) << added;
        EXPECT_NE(added.find(c.error), std::string::npos) << added;
        EXPECT_NE(added.find(" REPLY\r\n"), std::string::npos) << added;
    }
    // Values filed before the bad number stay: the readings packed, the
    // status words whole.
    fromDsp(1, 19, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {155, 0x100, 0x7E7E0A08, 1, 2, 3, 4, 5, 6, 7, 8});
    // Bytes 0x08 and 0x0A fill 155 and 156. From 157 on each word is one value: 1 to 6 go to 157
    // to 162, the last being the batch end, and 7 would be 163, where filing stops.
    EXPECT_EQ(g_PortBrooklyn.meters.current[155], floatBits(4.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[156], floatBits(5.0f));
    EXPECT_EQ(MANDOLIN_GetDspStatus(157, 0), 1u);
    EXPECT_EQ(MANDOLIN_GetDspStatus(161, 0), 5u);
    EXPECT_EQ(g_PortSharc1.meters.batchEnd, 6u);
    fromDsp(1, 20, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {2, 0x200, 1, 2});
    // Flags 0x200 address the global parameters, which take whole words instead of packed bytes.
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 2), 1u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 3), 2u);
}

} // namespace
