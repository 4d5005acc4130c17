#include "governor-builds/tests/BuildHarness.h"

#include "governor/MainTemperature.h"
#include "governor/MandolinMeters.h"

// The meter relay of the product builds, with every port of the build in
// the test process: the DSPs' frames, the meter messages that reach the Dante
// module, and the poll of each DSP.

namespace {

uint32_t word(float value)
{
    return prm_FloatToWord(value);
}

class MetersHarness : public BuildTrafficHarness {
protected:
    explicit MetersHarness(const GovernorVariant* variant) : BuildTrafficHarness(variant) {}

    void SetUp() override
    {
        BuildTrafficHarness::SetUp();
        MAIN_TemperaturesInit();
        MANDOLIN_MeterPollInit();
    }

    // The meter messages among the frames to the Dante module.
    static std::vector<Words> meterMessages(const Traffic& sent) { return meterMessagesIn(sent.dante); }

    // A DSP's answer to the meter poll: its values from the first number on.
    Traffic dspAnswers(int dsp, uint32_t first, const Words& values)
    {
        Words payload = {first, meterRange};
        payload.insert(payload.end(), values.begin(), values.end());
        return fromDsp(dsp, mandolinBytes(0x61, GET, ack, payload));
    }

    static uint32_t temperatureWord()
    {
        return (uint32_t(MAIN_ProcessorTemperature()) & 0xFF) | (uint32_t(MAIN_BoardTemperature()) & 0xFF) << 8;
    }
};

class DrupMeters : public MetersHarness {
protected:
    DrupMeters() : MetersHarness(&GOVERNOR_VARIANT_DRUP) {}

    // Meters 1 to 14 at base + n, with meter 2 above its maximum, then 15,
    // 16 and the frame end.
    Traffic frameOf(float base, uint32_t frameEnd)
    {
        std::vector<float> values;
        for (int n = 1; n <= 16; ++n)
            values.push_back(n == 2 ? 50.0f : base + float(n));
        return dspAnswers(1, 1,
                        {halfUnits({values[0], values[1], values[2], values[3]}),
                         halfUnits({values[4], values[5], values[6], values[7]}),
                         halfUnits({values[8], values[9], values[10], values[11]}),
                         halfUnits({values[12], values[13], values[14], values[15]}), frameEnd});
    }
};

TEST_F(DrupMeters, AFrameEndSendsTwentyWordsOfThePreviousFramesMetersAndThisFramesExtras)
{
    g_PortSocket0.active = 1;
    const Words start(g_PortBrooklyn.meters.reported + 1, g_PortBrooklyn.meters.reported + 15);
    std::vector<Words> first = meterMessages(frameOf(0.0f, 0x1111));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(RingBuffer_IsEmpty(&g_PortSocket0.metering.ring)) << "every enabled subscriber";
    const Words& message = first[0];
    ASSERT_EQ(message.size(), 20u);
    EXPECT_EQ(message[0], 1u);
    EXPECT_EQ(message[1], 0x100u);
    EXPECT_EQ(Words(message.begin() + 2, message.begin() + 16), start);
    EXPECT_EQ(message[16], word(15.0f));
    EXPECT_EQ(message[17], word(16.0f));
    EXPECT_EQ(message[18], temperatureWord());
    EXPECT_EQ(message[19], 0x1111u);

    std::vector<Words> second = meterMessages(frameOf(0.5f, 0x2222));
    ASSERT_EQ(second.size(), 1u);
    for (uint32_t n = 1; n <= 14; ++n) {
        // Meter 2, a level, goes out at its maximum.
        const float expected = n == 2 ? 24.0f : float(n);
        EXPECT_EQ(prm_WordToFloat(second[0][n + 1]), expected) << n;
    }
    EXPECT_EQ(second[0][16], word(15.5f));
    EXPECT_EQ(second[0][19], 0x2222u);
}

TEST_F(DrupMeters, OnlyTheDspsValuesCountAndTheAllOnesWordIsNone)
{
    MANDOLIN_SetDspParameter(&g_PortSharc1, 15, word(3.0f));
    MANDOLIN_SetDspParameter(&g_PortSharc1, 15, 0xFFFFFFFFu);
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 15, word(4.0f));
    MANDOLIN_SetDspParameter(&g_PortSocket0, 15, word(4.0f));
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 3, word(4.0f));
    MANDOLIN_SetDspParameter(&g_PortSharc1, 17, 0x33);
    std::vector<Words> sent = meterMessages(run());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][16], word(3.0f));
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 17, 0x44);
    sent = meterMessages(run());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_METERS, 17), 0x33u);
    EXPECT_EQ(g_PortBrooklyn.meters.current[3], g_PortBrooklyn.meters.reported[3]);
}

class YubMeters : public MetersHarness {
protected:
    YubMeters() : MetersHarness(&GOVERNOR_VARIANT_YUB) {}
};

TEST_F(YubMeters, BothDspsValuesShareTheMetersAndKeepTheirOwnExtras)
{
    dspAnswers(1, 50, {halfUnits({10.0f})});
    dspAnswers(2, 50, {halfUnits({-6.0f})});
    dspAnswers(1, 102, {word(1.0f), word(2.0f), word(3.0f), word(4.0f), word(5.0f)});
    dspAnswers(2, 102, {word(11.0f), word(12.0f), word(13.0f), word(14.0f), word(15.0f)});
    // A frame end of the second DSP alone sends nothing.
    EXPECT_TRUE(meterMessages(dspAnswers(2, 107, {0x2000})).empty());
    // The first DSP's frame end sends; the next message carries what was
    // latest at this one.
    EXPECT_EQ(meterMessages(dspAnswers(1, 107, {0x1000})).size(), 1u);
    std::vector<Words> sent = meterMessages(dspAnswers(1, 107, {0x1001}));
    ASSERT_EQ(sent.size(), 1u);
    const Words& message = sent[0];
    ASSERT_EQ(message.size(), 115u);
    EXPECT_EQ(prm_WordToFloat(message[51]), -6.0f) << "the second DSP's meter 50 replaced the first's";
    EXPECT_EQ(Words(message.begin() + 103, message.begin() + 107),
              (Words{word(1.0f), word(2.0f), word(11.0f), word(12.0f)}));
    EXPECT_EQ(Words(message.begin() + 107, message.begin() + 113),
              (Words{word(3.0f), word(4.0f), word(5.0f), word(13.0f), word(14.0f), word(15.0f)}));
    EXPECT_EQ(message[113], temperatureWord());
    EXPECT_EQ(message[114], 0x1001u);
    // The store reads the first table whole and the second one's first two.
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_METERS, 105), word(12.0f));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_METERS, 107), word(4.0f));
}

// Both DSPs are asked every 30 ms by the one countdown, however the time
// comes; each port's poll is pending until it leaves on that port.
TEST_F(YubMeters, BothDspsArePolledEveryThirtyMilliseconds)
{
    std::vector<int> polled[2];
    for (int ms = 1; ms <= 95; ++ms) {
        for (PortDesc* dsp : {&g_PortSharc1, &g_PortSharc2})
            MANDOLIN_MeterPollProcessMSec(dsp, 1);
        if (ms == 30) {
            EXPECT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));
            EXPECT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc2));
            PORTDESC_ServiceTxMsg(&g_PortSharc1);
            EXPECT_FALSE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));
            EXPECT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc2));
        }
        for (int dsp = 0; dsp < 2; ++dsp) {
            PortDesc* port = dsp == 0 ? &g_PortSharc1 : &g_PortSharc2;
            PORTDESC_ServiceTxMsg(port);
            for (const Bytes& message : messages(drain(port))) {
                EXPECT_EQ(payloadOf(message), (Words{1, 0x100}));
                EXPECT_EQ(message[5], MANDOLIN_MSG_GET_APPLICATION_PARAMETER);
                polled[dsp].push_back(ms);
            }
            port->awaitingReply = 0;
            EXPECT_FALSE(MANDOLIN_MeterPollInFlight(port));
        }
    }
    EXPECT_EQ(polled[0], (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(polled[1], (std::vector<int>{30, 60, 90}));
}

} // namespace
