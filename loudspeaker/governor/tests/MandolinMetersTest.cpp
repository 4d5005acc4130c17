/*
 * Checks how meter values travel from the DSP's port to the ports that report them. Values go in
 * through direct calls of MANDOLIN_SetDspParameter or as SET frames built by dspSends, and are
 * read back from a port's meters.current array or from the frames that reports picks out of the
 * Dante traffic. A report is set off either by the word that ends a batch or by the timer of a
 * subscription, and both ways are covered. The ports are globals, so the tests set the sequence,
 * waiting and failure flags they depend on themselves.
 */
#include "governor/MainTemperature.h"
#include "governor/tests/ParameterHarness.h"

namespace {

const uint32_t dspValuesUpwards = 0x100;
const uint32_t listOfDspValues = 0x10000100;

class MetersTest : public ParameterHarness {
protected:
    // Restores row 10 after every test of the fixture, replaced or not, so that a narrowed range
    // does not outlive its test. This comes before the base class tears down.
    void TearDown() override
    {
        prm_DefinitionReplace(PRM_TARGET_METERS, 10, savedRow_);
        ParameterHarness::TearDown();
    }

    // Sends consecutive DSP values, the first payload word being the number of the first one. The
    // no-reply flag keeps an acknowledgement to the DSP out of the returned traffic.
    Traffic dspSends(uint32_t first, const std::vector<uint32_t>& values)
    {
        std::vector<uint32_t> payload = {first, dspValuesUpwards};
        payload.insert(payload.end(), values.begin(), values.end());
        return fromDsp(mandolinBytes(0x61, SET, MANDOLIN_FLAG_NO_REPLY, payload));
    }

    // The metering reports among the frames to the Dante module.
    static std::vector<std::vector<uint32_t>> reports(const Traffic& sent) { return meterMessagesIn(sent.dante); }

    // A copy by value, taken while the fixture is constructed and so before a test body can
    // replace the row.
    ParameterDefinition savedRow_ = *prm_Definition(PRM_TARGET_METERS, 10);
};

TEST_F(MetersTest, DspValuesAreClampedToTheirRangeAndKeptForEveryReportingPort)
{
    ParameterDefinition row{};
    row.kind = PRM_KIND_FLOAT;
    row.min = word(-80.0f);
    row.max = word(20.0f);
    prm_DefinitionReplace(PRM_TARGET_METERS, 10, row);

    // 200.0 lies above the row's maximum, so 20.0 must arrive, and one value from the DSP must
    // reach all three ports.
    MANDOLIN_SetDspParameter(&g_PortSharc1, 10, word(200.0f));
    for (PortDesc* port : {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1})
        EXPECT_EQ(real(port->meters.current[10]), 20.0f);
    MANDOLIN_SetDspParameter(&g_PortSharc1, 10, word(-100.0f));
    EXPECT_EQ(real(g_PortBrooklyn.meters.current[10]), -80.0f);

    // Only the DSP's own values count, and the all-ones word changes nothing.
    MANDOLIN_SetDspParameter(&g_PortBrooklyn, 10, word(5.0f));
    MANDOLIN_SetDspParameter(&g_PortSharc1, 10, 0xFFFFFFFFu);
    EXPECT_EQ(real(g_PortBrooklyn.meters.current[10]), -80.0f);
}

TEST_F(MetersTest, BatchEndSendsOneReportToEachOpenReportingPort)
{
    MAIN_TemperaturesInit();
    g_PortSocket0.active = 1;
    const uint32_t start = g_PortBrooklyn.meters.current[1];
    // Four values in half units, lowest byte first: 04 gives 2.0 for number 1, 06 gives 3.0, 08
    // gives 4.0 and 0A gives 5.0 for number 4. They show up in the second report, not in the
    // first.
    dspSends(1, {0x0A080604});
    const std::vector<uint32_t> words70to76 = {0x04030201, 0x08070605, 0x1234ABCD, 0x0C0B0A09,
                                               0x100F0E0D, 0x14131211, 0x00001615};
    Traffic sent = dspSends(70, words70to76);
    EXPECT_TRUE(reports(sent).empty());
    EXPECT_TRUE(RingBuffer_IsEmpty(&g_PortSocket0.metering.ring));

    // The eighth word falls on number 77 and ends the batch. The same seven words without it set
    // off no report above.
    std::vector<uint32_t> batch = words70to76;
    batch.push_back(0xBEEF);
    sent = dspSends(70, batch);
    std::vector<std::vector<uint32_t>> first = reports(sent);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(RingBuffer_IsEmpty(&g_PortSocket0.metering.ring));
    const std::vector<uint32_t>& report = first[0];
    ASSERT_EQ(report.size(), 95u);
    EXPECT_EQ(report[0], 1u);
    EXPECT_EQ(report[1], 0x100u);
    // The first report carries the values as they were at start.
    for (uint32_t number = 1; number <= 69; ++number)
        EXPECT_EQ(report[number + 1], start) << number;
    // Two header words precede number 1, so index 71 is number 70. From there each byte has a word
    // of its own, lowest byte first: 0x04030201 becomes 1, 2, 3, 4. The word sent for number 72,
    // 0x1234ABCD, does not appear. The 22 bytes are followed by the temperatures and the batch
    // word, which makes 24 words.
    const std::vector<uint32_t> tail(report.begin() + 71, report.end());
    const uint32_t temperatures = (uint32_t(MAIN_ProcessorTemperature()) & 0xFF)
                                  | (uint32_t(MAIN_BoardTemperature()) & 0xFF) << 8;
    EXPECT_EQ(tail, (std::vector<uint32_t>{1,    2,    3,    4,    5,    6,    7,    8,    9,    0x0A, 0x0B, 0x0C,
                                           0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                           temperatures, 0xBEEF}));

    batch.back() = 0xBEF0;
    std::vector<std::vector<uint32_t>> second = reports(dspSends(70, batch));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(second[0].begin() + 2, second[0].begin() + 7),
              (std::vector<uint32_t>{word(2.0f), word(3.0f), word(4.0f), word(5.0f), start}));
    EXPECT_EQ(second[0][94], 0xBEF0u);

    // A trigger ends a batch only when it is the DSP's.
    MANDOLIN_SetMeterTrigger(&g_PortBrooklyn, 5);
    // The trigger of another port is still stored, although no report follows it.
    EXPECT_EQ(g_PortBrooklyn.meters.batchEnd, 5u);
    EXPECT_TRUE(reports(run()).empty());
    MANDOLIN_SetMeterTrigger(&g_PortSharc1, 0xC0DE);
    std::vector<std::vector<uint32_t>> third = reports(run());
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0][94], 0xC0DEu);
}

TEST_F(MetersTest, SubscriptionGoesToTheDspAndReportsLeaveAtItsRate)
{
    g_PortSharc1.sequence = 0x33;
    // The upper half is the rate, the low bit the enable flag: 0x00640001 means rate 100, enabled.
    // The countdown starts at twice the rate, 200.
    const uint32_t rateWord = 100u << 16 | 1;
    Traffic sent = fromDante(mandolinBytes(9, SUBSCRIBE, 0, {0x44, listOfDspValues, rateWord}));
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x33, SUBSCRIBE, 0, {0x44, listOfDspValues, rateWord}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(9, SUBSCRIBE, ack));
    const PortMetering& meters = g_PortBrooklyn.meters;
    EXPECT_EQ(meters.rate, 100);
    EXPECT_EQ(meters.countdown, 200);
    EXPECT_EQ(meters.enable, 1u);
    EXPECT_FLOAT_EQ(meters.decayStep, 4.0f);
    EXPECT_EQ(MANDOLIN_MeterRate(), 100);
    EXPECT_TRUE(contains(sent.printed, "MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER: Listid=44, Flags=268435712, "
                                       "Rate=100\nAutoMeterTimeout set to 200\n"))
        << sent.printed;

    // Reports want no answer: with nothing answering on either link for
    // longer than six reply time-outs, they keep leaving and the Dante
    // module's port neither waits nor is marked failed.
    std::vector<uint32_t> reportTicks;
    size_t framesOut = 0;
    // Collects the waiting flag of every pass, so a single pass spent waiting would show at the
    // end.
    uint32_t waited = 0;
    for (int ms = 10; ms <= 15000; ms += 10) {
        passAfter(10);
        framesOut += reports(run(1)).size();
        waited |= g_PortBrooklyn.awaitingReply;
        if (reportTicks.empty() || reportTicks.back() != meters.lastReportTick)
            reportTicks.push_back(meters.lastReportTick);
    }
    // Each report that leaves sets the next one half the rate plus the rate
    // away.
    std::vector<uint32_t> every150ms = {0};
    // The first report leaves at 200, and the following ones 100 / 2 + 100 = 150 apart, up to
    // 14900. That makes 99 reports; the leading 0 is the tick read before any report, hence the
    // size less one below.
    for (uint32_t tick = 200; tick <= 15000; tick += 150)
        every150ms.push_back(tick);
    EXPECT_EQ(reportTicks, every150ms);
    EXPECT_EQ(framesOut, every150ms.size() - 1);
    EXPECT_EQ(waited, 0u);
    EXPECT_EQ(g_PortBrooklyn.transmitFailed, 0u);
}

TEST_F(MetersTest, SubscriptionIsRefusedOrSilentWhenItCannotReport)
{
    struct Refusal {
        std::vector<uint32_t> payload;
        uint32_t code;
    };
    // The third payload is complete, but its control word lacks the list bit 0x10000000 that
    // listOfDspValues has. A refused subscription must not reach the DSP either.
    const Refusal refusals[] = {
        {{}, 12},
        {{0x44, listOfDspValues}, 7},
        {{0x44, dspValuesUpwards, 100u << 16}, 12},
    };
    for (const Refusal& r : refusals) {
        Traffic sent = fromDante(mandolinBytes(9, SUBSCRIBE, 0, r.payload));
        ASSERT_EQ(sent.dante.size(), 1u) << r.code;
        EXPECT_EQ(sent.dante[0], answer(9, SUBSCRIBE, nack, {r.code}));
        EXPECT_TRUE(sent.dsp.empty());
    }

    struct Silent {
        const char* what;
        uint32_t listId;
        uint32_t rateWord;
        uint32_t transmitFailed;
    };
    // In the second row the rate word 1 has an empty upper half, so it enables reports at rate 0.
    const Silent silent[] = {
        {"no list", 0xFFFFFFFFu, 100u << 16, 0},
        {"rate 0", 0x44, 1, 0},
        {"link failed", 0x44, 100u << 16, 1},
    };
    for (const Silent& s : silent) {
        fromDante(mandolinBytes(9, SUBSCRIBE, 0, {s.listId, listOfDspValues, s.rateWord}));
        // Set only after the subscription has gone through, so that the failed link holds back the
        // reports and not the request.
        g_PortBrooklyn.transmitFailed = s.transmitFailed;
        const uint32_t before = g_PortBrooklyn.meters.lastReportTick;
        // 400 ms is twice the countdown of 200 that a rate of 100 starts with, so a report would
        // have had time to leave.
        for (int i = 0; i < 40; ++i)
            passAfter(10);
        EXPECT_EQ(g_PortBrooklyn.meters.lastReportTick, before) << s.what;
        g_PortBrooklyn.transmitFailed = 0;
    }
}

TEST_F(MetersTest, PollOfTheDspWaitsWhileInFlightAndKeepsItsShortestPeriod)
{
    // Keeps the poll in the DSP's queue, and so in flight, until the flag is cleared below.
    g_PortSharc1.awaitingReply = 1;
    MANDOLIN_MeterPollSetPeriod(10);
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 30);
    EXPECT_EQ(g_PortSharc1.counts.requests, 1u);
    EXPECT_TRUE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));
    // 25 ms more exceed the period asked for, yet no second request may be queued behind the
    // first.
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 20);
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 5);
    EXPECT_EQ(g_PortSharc1.counts.requests, 1u);

    // The poll leaves as a GET of every DSP value and is no longer in flight.
    g_PortSharc1.awaitingReply = 0;
    PORTDESC_ServiceTxMsg(&g_PortSharc1);
    std::vector<Bytes> sent = messages(drain(&g_PortSharc1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], MANDOLIN_MSG_GET_APPLICATION_PARAMETER);
    EXPECT_EQ(payloadOf(sent[0]), (std::vector<uint32_t>{1, 0x100}));
    EXPECT_FALSE(MANDOLIN_MeterPollInFlight(&g_PortSharc1));

    // Rechecked 5 ms after it was found in flight, then every 20 ms.
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 5);
    EXPECT_EQ(g_PortSharc1.counts.requests, 1u);
    MANDOLIN_MeterPollSent(&g_PortSharc1);
    // Although a period of 10 was asked for, 19 ms bring no new request and the twentieth does.
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 19);
    EXPECT_EQ(g_PortSharc1.counts.requests, 1u);
    MANDOLIN_MeterPollProcessMSec(&g_PortSharc1, 1);
    EXPECT_EQ(g_PortSharc1.counts.requests, 2u);
}

} // namespace
