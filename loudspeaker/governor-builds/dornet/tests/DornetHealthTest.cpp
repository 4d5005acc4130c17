#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/tests/DornetBoardHarness.h"
#include "governor-builds/dornet/tests/DornetRoadHarness.h"

#include "governor/MainTemperature.h"
#include "governor/RecordLog.h"

#include <fstream>
#include <sys/time.h>

// The display build's health module: the DSPs' channel reports, the
// Dante module's DIAGNOSTIC requests, the silent DSPs, the record logs, the
// fault summaries and the health items.

namespace {

struct HealthShownItem {
    int source;
    int severity;
    std::string title;
    std::string fault;
    std::string detail;
};

std::vector<HealthShownItem> health_shown;

void health_Item(int source, int severity, const char* title, const char* fault, const char* detail)
{
    health_shown.push_back(HealthShownItem{source, severity, title, fault, detail});
}

const DornetShowHooks health_hooks = {nullptr, nullptr, nullptr, health_Item};

const char health_logFolder[] = "/home/user/DornetGovernorApp/Log";

// One channel entry of a DSP's report: tag, status, value A's low, high
// and now, value B's.
Words healthEntry(uint32_t channel, uint32_t status, int a[3], int b[3], uint32_t tag = 0)
{
    auto bytes = [](int values[3]) {
        return uint32_t(uint8_t(values[0])) | uint32_t(uint8_t(values[1])) << 8 | uint32_t(uint8_t(values[2])) << 16;
    };
    return {channel | tag << 16, status, bytes(a), bytes(b)};
}

class DornetHealth : public DornetRoadHarness {
protected:
    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        root_.makeFolder("/home/user/DornetGovernorApp");
        root_.makeFolder(health_logFolder);
        health_shown.clear();
        DORNET_SetShowHooks(&health_hooks);
        linksUp();
        talk(7);
    }
    void TearDown() override
    {
        DORNET_SetShowHooks(nullptr);
        for (uint32_t i = 0; i < 3; ++i)
            PORTDESC_DspPort(i)->dspUpgrade.active = 0;
        DornetRoadHarness::TearDown();
    }

    // The DSPs of the mask (bit 0 DSP1) have just spoken.
    static void talk(int dsps)
    {
        for (uint32_t i = 0; i < 3; ++i)
            if (dsps & (1 << i))
                DORNET_NoteLinkMessage(PORTDESC_DspPort(i));
    }

    struct HealthSent {
        uint32_t tick;
        int dsp;
        Sent message;
    };

    // Passes of stepMs each for that long, the DSPs of the mask speaking
    // before each; what the DSPs were sent.
    std::vector<HealthSent> live(int64_t ms, int stepMs, int talking = 7)
    {
        std::vector<HealthSent> sent;
        printedBy([&] {
            for (int64_t at = 0; at < ms; at += stepMs) {
                talk(talking);
                PLAT_ClockAdvanceUs(1000LL * stepMs);
                DORNET_LoopPass();
                drain(&g_PortBrooklyn);
                g_PortBrooklyn.awaitingReply = 0;
                for (uint32_t n = 0; n < 3; ++n) {
                    for (const Bytes& message : sim::SimMandolinMessages(drain(PORTDESC_DspPort(n))))
                        sent.push_back(HealthSent{MAIN_TickGet(), int(n + 1), parse(message)});
                    PORTDESC_DspPort(n)->awaitingReply = 0;
                }
            }
        });
        return sent;
    }

    Traffic report(int dsp, std::vector<Words> entries, uint8_t sequence = 1)
    {
        Words words{MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
        for (const Words& entry : entries)
            words.insert(words.end(), entry.begin(), entry.end());
        return fromDsp(dsp, sequence, MANDOLIN_MSG_CUSTOM, ack, words);
    }

    Bytes logBytes(const char* name)
    {
        std::ifstream in(root_.path() + health_logFolder + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static uint32_t beWord(const Bytes& bytes, size_t at)
    {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    }

    static uint32_t floatBits(float value) { return prm_FloatToWord(value); }
    static uint32_t global(uint32_t number) { return PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number); }
};

TEST_F(DornetHealth, ASilentDspMarksItsChannelsOnceAndItsItemTimesOut)
{
    live(30000, 1000, 5);
    ASSERT_EQ(health_shown.size(), 1u);
    EXPECT_EQ(health_shown[0].source, 2);
    EXPECT_EQ(health_shown[0].severity, 2);
    EXPECT_EQ(health_shown[0].title, "DSP 2");
    EXPECT_EQ(health_shown[0].fault, "TIMEOUT");
    EXPECT_EQ(health_shown[0].detail, "");
    // Silent for 30 s: not yet marked.
    EXPECT_EQ(DORNET_HealthRecord(3)->status, 0u);
    EXPECT_TRUE(logBytes("ErrorLog.dat").empty());

    live(6000, 1000, 5);
    report(1, {});
    for (uint32_t channel = 1; channel <= DORNET_HEALTH_CHANNELS; ++channel) {
        const uint8_t* group = DORNET_HealthDspChannels(2);
        const bool dsp2 = std::find(group, group + DORNET_HEALTH_DSP_CHANNELS, channel) != group + 12;
        EXPECT_EQ(DORNET_HealthRecord(channel)->status, dsp2 ? DORNET_HEALTH_DSP_SILENT : 0u) << channel;
        EXPECT_EQ(DORNET_HealthRecord(channel)->latchedStatus, dsp2 ? DORNET_HEALTH_DSP_SILENT : 0u) << channel;
    }
    Bytes log = logBytes("ErrorLog.dat");
    ASSERT_EQ(log.size(), 16u + 152u);
    struct timeval now;
    PLAT_ClockNow(&now);
    uint8_t header[RECLOG_HEADER_BYTES];
    const RecordLogHeader expected = {4, 0, 152};
    reclog_HeaderBytes(&expected, now.tv_sec, header);
    EXPECT_EQ(Bytes(log.begin(), log.begin() + 16), Bytes(header, header + 16));
    EXPECT_EQ(Bytes(log.begin(), log.begin() + 6), (Bytes{0xA5, 0xC3, 0x00, 0x98, 4, 0}));
    uint32_t sum = 0;
    for (int i = 0; i < 14; ++i)
        sum += log[i];
    EXPECT_EQ(uint32_t(log[14] << 8 | log[15]), ~sum & 0xFFFF);
    EXPECT_EQ(beWord(log, 16 + 4 * 2), 0x40u);
    EXPECT_EQ(beWord(log, 16 + 4 * 25), 0x40u);
    EXPECT_EQ(beWord(log, 16 + 4 * 0), 0u);
    EXPECT_EQ(beWord(log, 16 + 4 * 26), 0u);

    // Still silent at the next checks: no new record, the item again.
    report(3, {}, 2);
    live(30000, 1000, 5);
    EXPECT_EQ(logBytes("ErrorLog.dat").size(), 168u);
    EXPECT_EQ(health_shown.back().fault, "TIMEOUT");
}

TEST_F(DornetHealth, AFaultThatStaysIsLoggedOnceAndAgainAfterThirtyMinutes)
{
    int a[3] = {40, 60, 50};
    int b[3] = {1, 3, 2};
    report(1, {healthEntry(1, DORNET_HEALTH_PROTECT, a, b)});
    EXPECT_EQ(logBytes("ErrorLog.dat").size(), 168u);
    ASSERT_FALSE(health_shown.empty());
    EXPECT_EQ(health_shown.back().source, 1);
    EXPECT_EQ(health_shown.back().fault, "PROTECT");
    EXPECT_EQ(health_shown.back().detail, "60*");
    report(1, {healthEntry(1, DORNET_HEALTH_PROTECT, a, b)}, 2);
    live(1790000, 10000);
    EXPECT_EQ(logBytes("ErrorLog.dat").size(), 168u);
    live(40000, 10000);
    EXPECT_EQ(logBytes("ErrorLog.dat").size(), 2u * 168u);

    int hot[3] = {90, 95, 92};
    report(1, {healthEntry(2, DORNET_HEALTH_PROTECT | DORNET_HEALTH_OVER_TEMPERATURE, hot, b)}, 3);
    EXPECT_EQ(health_shown.back().fault, "TEMP/PROT");
    EXPECT_EQ(health_shown.back().detail, "95*");
    report(1, {healthEntry(2, DORNET_HEALTH_OVER_TEMPERATURE, hot, b), healthEntry(1, 0, a, b)}, 4);
    EXPECT_EQ(health_shown.back().fault, "TEMP");
}

TEST_F(DornetHealth, TheDspsAreAskedAtFifteenSixteenAndSeventeenSecondsButNotWhileUpgrading)
{
    g_PortSharc2.dspUpgrade.active = 1;
    std::vector<HealthSent> sent = live(50000, 1);
    g_PortSharc2.dspUpgrade.active = 0;
    std::vector<HealthSent> later = live(17000, 1);
    sent.insert(sent.end(), later.begin(), later.end());
    std::vector<std::pair<int, uint32_t>> asked;
    for (const HealthSent& one : sent) {
        if (one.message.id != MANDOLIN_MSG_CUSTOM)
            continue;
        EXPECT_EQ(one.message.words, (Words{11, 1, 0}));
        EXPECT_EQ(one.message.flags, 0);
        asked.emplace_back(one.dsp, one.tick);
    }
    // Each request leaves on the pass after the one that queued it.
    EXPECT_EQ(asked, (std::vector<std::pair<int, uint32_t>>{
                         {1, 15001}, {3, 17001}, {1, 45001}, {3, 47001}, {2, 66001}}));
}

TEST_F(DornetHealth, TheDanteModuleReadsOneChannelOrAllAndEachReadStartsItsPeriodAgain)
{
    int a5[3] = {20, 30, 25};
    int b5[3] = {-3, 7, 4};
    int a6[3] = {10, 40, 15};
    int b6[3] = {1, 2, 1};
    int none[3] = {0, 0, 0};
    // An entry above 38, or one cut short, is no channel's.
    Traffic out = report(3, {healthEntry(5, 4, a5, b5, 0xBEEF), healthEntry(6, 2, a6, b6), healthEntry(40, 1, none, none),
                             {7, 1}});
    EXPECT_TRUE(out.dante.empty());
    const HealthChannelRecord* five = DORNET_HealthRecord(5);
    EXPECT_EQ(five->tagHigh, 0xBEu);
    EXPECT_EQ(five->tagLow, 0xEFu);
    EXPECT_EQ(five->valueANow, 25);
    EXPECT_EQ(five->valueAHigh, 30);
    EXPECT_EQ(five->valueALow, 20);
    EXPECT_EQ(five->valueBHigh, 7);
    EXPECT_EQ(five->valueBLow, -3);
    EXPECT_EQ(DORNET_HealthRecord(7)->status, 0u);

    out = fromDante(3, MANDOLIN_MSG_CUSTOM, 0, {11, 1, 5});
    ASSERT_EQ(out.dante.size(), 1u);
    EXPECT_EQ(out.dante[0].flags, ack);
    EXPECT_EQ(out.dante[0].words, (Words{11, 1, 5 | 0xBEEFu << 16, 4, 20 | 30 << 8 | 25 << 16,
                                         uint8_t(-3) | 7 << 8 | 4 << 16}));
    EXPECT_EQ(five->valueAHigh, 25);
    EXPECT_EQ(five->valueALow, 25);
    EXPECT_EQ(five->valueBLow, 4);
    EXPECT_EQ(DORNET_HealthRecord(6)->valueAHigh, 40);

    out = fromDante(4, MANDOLIN_MSG_CUSTOM, 0, {11, 1, 0});
    ASSERT_EQ(out.dante.size(), 1u);
    ASSERT_EQ(out.dante[0].words.size(), 2u + 152u);
    EXPECT_EQ(out.dante[0].words[2 + 4 * 5], 6u);
    EXPECT_EQ(out.dante[0].words[2 + 4 * 5 + 2], uint32_t(10 | 40 << 8 | 15 << 16));
    // A channel never reported says it has no value.
    EXPECT_EQ(out.dante[0].words[2 + 4 * 36 + 2], 0x808080u);
    EXPECT_EQ(out.dante[0].words[2 + 4 * 37], 38u);

    const struct {
        Words words;
        uint8_t flags;
        Words answer;
    } refused[] = {
        {{11, 1, 39}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {{11, 1, 0xFF}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
        {{11, 2, 0}, nack, {11, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{11}, nack, {11, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
    };
    for (const auto& c : refused) {
        out = fromDante(5, MANDOLIN_MSG_CUSTOM, 0, c.words);
        ASSERT_EQ(out.dante.size(), 1u) << c.words.size();
        EXPECT_EQ(out.dante[0].flags, c.flags);
        EXPECT_EQ(out.dante[0].words, c.answer) << c.words[c.words.size() - 1];
    }
    // A DSP's request is no report, and asks nothing.
    out = fromDsp(1, 6, MANDOLIN_MSG_CUSTOM, 0, {11, 1, 0});
    EXPECT_EQ(out.dsp[0].size(), 1u);
    EXPECT_EQ(out.dsp[0][0].flags, nack);
}

TEST_F(DornetHealth, TheSummariesReachTheGlobalsOnlyThroughTheirMask)
{
    int a[3] = {40, 60, 50};
    int b[3] = {1, 3, 2};
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 6, floatBits(0.0f)), 1);
    Traffic out = report(1, {healthEntry(1, DORNET_HEALTH_PROTECT | 4, a, b)});
    EXPECT_EQ(DORNET_HealthFaultSummary(), DORNET_HEALTH_PROTECT);
    EXPECT_EQ(DORNET_HealthWarningSummary(), 4u);
    EXPECT_EQ(global(DORNET_GLOBAL_FAULT_SUMMARY), 0u);
    EXPECT_EQ(global(DORNET_GLOBAL_WARNING_SUMMARY), 0u);
    EXPECT_TRUE(requests(out.dante).empty());
    // The DSPs hear the summaries at every check.
    for (const auto& dsp : out.dsp)
        ASSERT_EQ(ids(requests(dsp)), std::vector<uint8_t>{MANDOLIN_MSG_SET_APPLICATION_PARAMETER});

    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 6, floatBits(255.0f)), 1);
    out = report(1, {healthEntry(1, DORNET_HEALTH_PROTECT | 4, a, b)}, 2);
    EXPECT_EQ(global(DORNET_GLOBAL_FAULT_SUMMARY), 1u);
    EXPECT_EQ(global(DORNET_GLOBAL_WARNING_SUMMARY), 4u);
    const std::vector<Sent> toDante = requests(out.dante);
    ASSERT_EQ(toDante.size(), 1u);
    EXPECT_EQ(toDante[0].id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
    EXPECT_EQ(toDante[0].flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(requests(out.dsp[2])[0].words, toDante[0].words);
    // Unchanged, the Dante module hears nothing more.
    out = report(1, {healthEntry(1, DORNET_HEALTH_PROTECT | 4, a, b)}, 3);
    EXPECT_TRUE(requests(out.dante).empty());
}

TEST_F(DornetHealth, TheFirstTemperatureRecordComesAtFifteenSeconds)
{
    int a[3] = {40, 60, 50};
    int b[3] = {1, 3, 2};
    report(2, {healthEntry(17, 0, a, b)});
    live(14999, 1);
    EXPECT_TRUE(logBytes("TemperatureLog.dat").empty());
    live(1, 1);
    const Bytes log = logBytes("TemperatureLog.dat");
    ASSERT_EQ(log.size(), 16u + 38u);
    EXPECT_EQ(log[4], 2);
    EXPECT_EQ(log[3], 38);
    EXPECT_EQ(log[16 + 16], 60);
    EXPECT_EQ(int8_t(log[16]), -128);
    // Each log period starts again from the present value.
    EXPECT_EQ(DORNET_HealthRecord(17)->valueALogHigh, 50);
    EXPECT_TRUE(logBytes("ImpedanceLog.dat").empty());
}

class DornetHealthBoard : public DornetBoardHarness {};

TEST_F(DornetHealthBoard, AHotBoardMarksItsChannelAndTheFaultPinFollows)
{
    const std::string adc = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0";
    root_.makeFolder(adc);
    std::ofstream(root_.path() + adc + "/in_voltage0_raw") << "4095\n";
    MAIN_BoardTemperatureRead();
    ASSERT_GT(MAIN_BoardTemperature(), 90);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, DORNET_GLOBAL_FAULT_OUTPUT_MASK, 16), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, DORNET_GLOBAL_FAULT_OUTPUT_ENABLE, 1), 1);
    DORNET_HEALTH_Init();
    passes(15000);
    EXPECT_TRUE(faultPinHigh());
    const HealthChannelRecord* board = DORNET_HealthRecord(DORNET_HEALTH_BOARD_CHANNEL);
    EXPECT_EQ(board->status, DORNET_HEALTH_OVER_TEMPERATURE);
    EXPECT_EQ(board->latchedStatus, DORNET_HEALTH_OVER_TEMPERATURE);
    EXPECT_EQ(board->valueANow, MAIN_BoardTemperature());
    passes(500);
    EXPECT_FALSE(faultPinHigh());

    // Cool again: the next reading clears the channel and the pin.
    std::ofstream(root_.path() + adc + "/in_voltage0_raw") << "1000\n";
    MAIN_BoardTemperatureRead();
    ASSERT_LT(MAIN_BoardTemperature(), 90);
    passes(30500);
    EXPECT_EQ(board->status, 0u);
    EXPECT_EQ(board->latchedStatus, DORNET_HEALTH_OVER_TEMPERATURE);
    EXPECT_TRUE(faultPinHigh());
}

} // namespace
