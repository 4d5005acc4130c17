#include "governor-builds/tests/BuildHarness.h"

#include "governor/ChannelHealth.h"

// The health module of each build, with every port of the build in the test
// process: the channels a silent DSP marks, the DIAGNOSTIC requests to and
// reports from each DSP, the masks and the receivers of the fault sets.

namespace {

const uint8_t CUSTOM = MANDOLIN_MSG_CUSTOM;

// A DSP's channel entry: the channel with its two status bytes, its flags,
// temperatures, and impedances with the entry's last byte on top.
Words channelEntry(uint32_t channel, uint32_t flags, uint32_t lastByte = 0)
{
    return {channel | 0x22u << 16 | 0x11u << 24, flags, 0x00283028u, 0x00080A06u | lastByte << 24};
}

Words report(const std::vector<Words>& entries)
{
    Words words = {MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
    for (const Words& entry : entries)
        words.insert(words.end(), entry.begin(), entry.end());
    return words;
}

uint32_t flagsOf(uint32_t channel)
{
    return HEALTH_Record(channel)->flags;
}

class HealthHarness : public BuildTrafficHarness {
protected:
    explicit HealthHarness(const GovernorVariant* variant) : BuildTrafficHarness(variant) {}

    void SetUp() override
    {
        BuildTrafficHarness::SetUp();
        HEALTH_Init();
    }

    bool isDrup() const { return variant_ == &GOVERNOR_VARIANT_DRUP; }

    Traffic dspReports(int dsp, const std::vector<Words>& entries)
    {
        return fromDsp(dsp, mandolinBytes(0x70, CUSTOM, ack, report(entries)));
    }

    // A pass a second for the seconds, each followed by one that sends what
    // it queued; the DSPs given answer every second.
    Traffic secondsPass(int seconds, std::vector<int> answering, std::vector<int>* requestedAt = nullptr)
    {
        Traffic all;
        for (int second = 1; second <= seconds; ++second) {
            for (int dsp : answering)
                MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, uint32_t(dsp - 1));
            PLAT_ClockAdvanceUs(1000000);
            Traffic sent = run(2);
            for (std::vector<Bytes>* into : {&all.dsp1, &all.dsp2}) {
                std::vector<Bytes>& from = into == &all.dsp1 ? sent.dsp1 : sent.dsp2;
                for (const Bytes& message : from) {
                    if (requestedAt && message[5] == CUSTOM && payloadOf(message) == Words{11, 1, 0})
                        requestedAt[into == &all.dsp1 ? 0 : 1].push_back(second);
                    into->push_back(message);
                }
            }
            all.dante.insert(all.dante.end(), sent.dante.begin(), sent.dante.end());
            all.printed += sent.printed;
        }
        return all;
    }

    // The SET messages of GLOBAL 15 and 16 among the messages.
    static size_t faultSets(const std::vector<Bytes>& messages, bool framed)
    {
        size_t count = 0;
        for (const Bytes& each : messages) {
            Bytes message = framed ? inner(each) : each;
            Words words = payloadOf(message);
            count += message[5] == SET && words.size() == 5 && words[0] == 15 && words[3] == 16;
        }
        return count;
    }

    static void setMask(uint32_t global, float value)
    {
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, global, prm_FloatToWord(value));
    }
};

struct SilentCase {
    const GovernorVariant* variant;
    // The DSPs that keep answering.
    std::vector<int> answering;
    // The channels marked, bit c - 1 for channel c.
    uint32_t marked;
};

class BuildSilentDsp : public HealthHarness, public testing::WithParamInterface<SilentCase> {
protected:
    BuildSilentDsp() : HealthHarness(GetParam().variant) {}
};

TEST_P(BuildSilentDsp, ASilentDspMarksTheChannelsItServes)
{
    secondsPass(36, GetParam().answering);
    HEALTH_CollectErrorRecord();
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel) {
        const bool marked = (GetParam().marked >> (channel - 1)) & 1;
        EXPECT_EQ(flagsOf(channel) & HEALTH_FLAG_DSP_UNRESPONSIVE, marked ? HEALTH_FLAG_DSP_UNRESPONSIVE : 0u)
            << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, BuildSilentDsp,
    testing::Values(SilentCase{&GOVERNOR_VARIANT_LOSK, {}, 0x3FFFu}, SilentCase{&GOVERNOR_VARIANT_DRUP, {}, 0x3u},
                    // Channels 3 to 5 and 9 to 15 are the second DSP's.
                    SilentCase{&GOVERNOR_VARIANT_YUB, {1}, 0x7F1Cu}),
    [](const testing::TestParamInfo<SilentCase>& info) { return buildName(info.param.variant); });

class ProductHealth : public HealthHarness, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    ProductHealth() : HealthHarness(GetParam()) {}
};

// The DSP's last byte of an entry is no field of the product builds' record:
// the module's report carries 0 there.
TEST_P(ProductHealth, ADiagnosticReplyForAChannelEndsWithAZeroByte)
{
    dspReports(1, {channelEntry(5, HEALTH_FLAG_LIMITER_ON, 0x77)});
    EXPECT_EQ(flagsOf(5), uint32_t(HEALTH_FLAG_LIMITER_ON));
    Traffic sent = fromDante(mandolinBytes(3, CUSTOM, 0, {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 5}));
    ASSERT_EQ(sent.dante.size(), 1u) << sent.printed;
    const Words words = payloadOf(inner(sent.dante[0]));
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[2], 5u | 0x22u << 16 | 0x11u << 24);
    EXPECT_EQ(words[3], uint32_t(HEALTH_FLAG_LIMITER_ON));
    EXPECT_EQ(words[5] >> 24, 0u);
    EXPECT_EQ(words[5] & 0xFFFFFF, 0x00080A06u);
}

// The reported sets pass the mask of global 9 and what remains that of
// global 7; the platform build swaps the two.
TEST_P(ProductHealth, TheMaskGlobalsTakeTheBuildsRoles)
{
    setMask(7, 0.0f);
    setMask(9, 255.0f);
    dspReports(1, {channelEntry(1, HEALTH_FLAG_AMP_PROTECT | HEALTH_FLAG_LIMITER_ON)});
    const uint32_t reportedFault = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_FAULT_SUMMARY);
    const uint32_t reportedLimit = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_LIMIT_SUMMARY);
    if (isYub()) {
        EXPECT_EQ(reportedFault, 0u);
        EXPECT_EQ(reportedLimit, 0u);
        EXPECT_EQ(HEALTH_FaultSummary(), uint32_t(HEALTH_FLAG_AMP_PROTECT));
        EXPECT_EQ(HEALTH_LimitSummary(), uint32_t(HEALTH_FLAG_LIMITER_ON));
    } else {
        EXPECT_EQ(reportedFault, uint32_t(HEALTH_FLAG_AMP_PROTECT));
        EXPECT_EQ(reportedLimit, uint32_t(HEALTH_FLAG_LIMITER_ON));
        EXPECT_EQ(HEALTH_FaultSummary(), 0u);
        EXPECT_EQ(HEALTH_LimitSummary(), 0u);
    }
}

// A changed set goes to the module and every DSP; an unchanged one to the
// DSPs only.
TEST_P(ProductHealth, AChangedWarningSetReachesTheModuleAndEveryDsp)
{
    setMask(7, 255.0f);
    setMask(9, 255.0f);
    dspReports(1, {});
    Traffic sent = dspReports(1, {channelEntry(2, HEALTH_FLAG_LIMITER_ON)});
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_LIMIT_SUMMARY), uint32_t(HEALTH_FLAG_LIMITER_ON));
    EXPECT_EQ(faultSets(sent.dante, true), 1u) << sent.printed;
    EXPECT_EQ(faultSets(sent.dsp1, false), 1u);
    EXPECT_EQ(faultSets(sent.dsp2, false), isYub() ? 1u : 0u);

    g_PortBrooklyn.awaitingReply = 0;
    HEALTH_CollectErrorRecord();
    sent = run();
    EXPECT_EQ(faultSets(sent.dante, true), 0u);
    EXPECT_EQ(faultSets(sent.dsp1, false), 1u);
    EXPECT_EQ(faultSets(sent.dsp2, false), isYub() ? 1u : 0u);
}

// A report from a port that is no reporting DSP, or of a channel above 24,
// changes nothing.
TEST_P(ProductHealth, ReportsFromElsewhereOrOfUnknownChannelsAreSkipped)
{
    feed(&g_PortBrooklyn, answer(0x71, CUSTOM, ack, report({channelEntry(3, HEALTH_FLAG_AMP_MUTE)})));
    run();
    EXPECT_EQ(flagsOf(3), 0u);
    dspReports(1, {channelEntry(25, HEALTH_FLAG_AMP_MUTE), channelEntry(0, HEALTH_FLAG_AMP_MUTE)});
    for (uint32_t channel = 1; channel <= HEALTH_CHANNELS; ++channel)
        EXPECT_EQ(flagsOf(channel), 0u) << channel;
}

INSTANTIATE_TEST_SUITE_P(Builds, ProductHealth, testing::Values(&GOVERNOR_VARIANT_DRUP, &GOVERNOR_VARIANT_YUB),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

class YubHealth : public HealthHarness {
protected:
    YubHealth() : HealthHarness(&GOVERNOR_VARIANT_YUB) {}
};

TEST_F(YubHealth, TheSecondDspIsAskedASecondAfterTheFirstAndItsReportsCount)
{
    std::vector<int> requestedAt[2];
    secondsPass(77, {1, 2}, requestedAt);
    EXPECT_EQ(requestedAt[0], (std::vector<int>{15, 45, 75}));
    EXPECT_EQ(requestedAt[1], (std::vector<int>{16, 46, 76}));

    dspReports(2, {channelEntry(9, HEALTH_FLAG_IMPEDANCE_FAULT), channelEntry(25, HEALTH_FLAG_AMP_MUTE)});
    EXPECT_EQ(flagsOf(9), uint32_t(HEALTH_FLAG_IMPEDANCE_FAULT));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, PRM_GLOBAL_FAULT_SUMMARY), 0u) << "masked by global 7 at 0";
}

} // namespace
