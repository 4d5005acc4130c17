#include "ConMonTestSupport.h"

#include "conmon/ConMonClientInternal.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/time.h>
#include <vector>

namespace {

using cmctest::cmcRecord;
using cmctest::ownVendor;
using cmctest::peerName;
using cmctest::waitUntil;

const std::string ownName = "CmcPasses";

// The send passes driven by the test thread on a connected ConMon client of
// the kit, against a hub in this process. Nothing processes the client
// between passes, so every record handed over stays in flight and the
// test sees exactly what each pass gave to the kit.
class ConMonPassTest : public ::testing::Test,
                       protected cmctest::ConMonOwner,
                       protected cmctest::ConMonHubWithPeer {
protected:
    void SetUp() override { startHub(ownName); }

    void TearDown() override
    {
        cmc_close_conmon(&context);
        if (context.environment)
            aud_env_release(context.environment);
        cmc_free_queues(&context);
        stopHub();
    }

    // Opened as the loop opens it; running as from the loop's first step.
    void open(float rate, bool transmitMetering = false)
    {
        context.vendorId = ownVendor;
        context.rate = rate;
        context.transmitMetering = transmitMetering;
        context.running = 1;
        ASSERT_EQ(aud_env_open(&context.environment), AUD_RESULT_OK);
        ASSERT_EQ(initialize_conmon(&context), AUD_RESULT_OK);
        ASSERT_NE(context.client, nullptr);
        ASSERT_EQ(conmon_client_requests_in_flight(context.client), 0u);
    }

    void queueControl(uint8_t tag)
    {
        CmcMessage record = cmcRecord(CMC_KIND_CONTROL, ownVendor, peerName.c_str(), {0xC0, tag});
        ASSERT_EQ(cmc_enqueue_message(&context, &record), 1);
    }

    // One loop pass's sends, once the pass interval has gone by since the
    // last one that sent; checked to have taken less than one interval when
    // the test relies on both passes seeing the same interval.
    void pass(bool withinOneInterval = false)
    {
        const uint32_t interval = cmc_pass_interval_us(context.rate);
        waitForInterval();
        CmcTime started = cmc_now();
        cmc_send_messages(context.client, &context);
        do_all_commands(context.client, &context);
        const CmcTime oneIntervalOn = cmc_timeval_add(started, CmcTime{0, interval});
        ASSERT_TRUE(!withinOneInterval || cmc_time_before(cmc_now(), oneIntervalOn))
            << "the test thread was held longer than one pass interval";
    }

    void waitForInterval()
    {
        CmcTime due = cmc_timeval_add(context.lastSendTime, CmcTime{0, cmc_pass_interval_us(context.rate)});
        ASSERT_TRUE(waitUntil([&] { return cmc_time_before(due, cmc_now()); }));
    }

    // Both sends of one loop pass as a side's loop makes them; false when
    // the subscription pass ends the loop.
    bool passOn(const CmcSide* side)
    {
        waitForInterval();
        cmc_send_pass(context.client, &context, side);
        return cmc_command_pass(context.client, &context, side);
    }

    uint32_t inFlight() { return conmon_client_requests_in_flight(context.client); }

    std::vector<uint8_t> receivedTags(uint16_t channel)
    {
        std::vector<uint8_t> tags;
        for (const sim::SimDanteMessage& m : peer_->received())
            if (m.source == ownName && m.channel == channel && m.body.size() == 2)
                tags.push_back(m.body[1]);
        return tags;
    }

    bool waitReceived(uint16_t channel, size_t count)
    {
        return waitUntil([&] { return receivedTags(channel).size() >= count; });
    }
};

struct RateCase {
    float rate;
    int records;
    std::vector<size_t> perPass;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << "rate " << c.rate << ", " << c.records << " records";
}

class ConMonRateTest : public ConMonPassTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ConMonRateTest, EachPassHandsItsShareToTheKitInQueueOrder)
{
    const RateCase& c = GetParam();
    open(c.rate);
    for (int i = 0; i < c.records; ++i)
        queueControl(uint8_t(i));

    size_t sent = 0;
    for (size_t expected : c.perPass) {
        pass();
        sent += expected;
        EXPECT_EQ(inFlight(), sent);
        EXPECT_EQ(queuedMessages(), size_t(c.records) - sent);
    }
    ASSERT_TRUE(waitReceived(CONMON_CHANNEL_CONTROL, size_t(c.records)));
    std::vector<uint8_t> expectedTags;
    for (int i = 0; i < c.records; ++i)
        expectedTags.push_back(uint8_t(i));
    EXPECT_EQ(receivedTags(CONMON_CHANNEL_CONTROL), expectedTags);
}

INSTANTIATE_TEST_SUITE_P(Rates, ConMonRateTest,
                         ::testing::Values(RateCase{1.0f, 5, {1, 1, 1, 1, 1}}, RateCase{0.5f, 3, {1, 1, 1}},
                                           RateCase{3.0f, 7, {3, 3, 1}}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ConMonPassTest, OfTwoMeteringRecordsOnlyTheSecondIsSent)
{
    ASSERT_TRUE(peer_->subscribeMetering(ownName));
    open(1.0f, true);
    CmcMessage first = cmcRecord(CMC_KIND_METERING, ownVendor, nullptr, {0x3E, 1});
    CmcMessage second = cmcRecord(CMC_KIND_METERING, ownVendor, nullptr, {0x3E, 2});
    ASSERT_EQ(cmc_enqueue_message(&context, &first), 1);
    ASSERT_EQ(cmc_enqueue_message(&context, &second), 1);
    pass();
    EXPECT_TRUE(queuesEmpty());
    EXPECT_EQ(inFlight(), 1u);

    // A control message behind it marks the end of what was sent.
    queueControl(0xEE);
    pass();
    ASSERT_TRUE(waitReceived(CONMON_CHANNEL_CONTROL, 1));
    ASSERT_TRUE(waitReceived(CONMON_CHANNEL_METERING, 1));
    EXPECT_EQ(receivedTags(CONMON_CHANNEL_METERING), std::vector<uint8_t>{2});
}

TEST_F(ConMonPassTest, NothingIsSentWhile116RequestsAreInFlight)
{
    open(200.0f);
    const size_t records = 130;
    for (size_t i = 0; i < records; ++i)
        queueControl(uint8_t(i));

    pass();
    EXPECT_EQ(inFlight(), 116u);
    EXPECT_EQ(queuedMessages(), records - 116);
    for (int i = 0; i < 3; ++i) {
        pass();
        EXPECT_EQ(inFlight(), 116u) << "pass " << i << " sent into the last twelve slots";
        EXPECT_EQ(queuedMessages(), records - 116);
    }

    // The hub's answers complete the requests; then the rest goes out.
    ASSERT_TRUE(waitUntil([&] {
        conmon_client_process_pending(context.client, nullptr);
        return inFlight() == 0;
    }));
    pass();
    EXPECT_EQ(queuedMessages(), 0u);
    EXPECT_EQ(inFlight(), records - 116);
    ASSERT_TRUE(waitReceived(CONMON_CHANNEL_CONTROL, records));
    std::vector<uint8_t> tags = receivedTags(CONMON_CHANNEL_CONTROL);
    for (size_t i = 0; i < records; ++i)
        EXPECT_EQ(tags[i], uint8_t(i));
}

TEST_F(ConMonPassTest, ASubscriptionWaitsForAPassThatSentNoMessage)
{
    // Subscriptions need the client's monitoring option, which metering
    // brings. Both passes of a loop pass read the clock; at one record per
    // 100 ms they fall within one interval unless the thread is held that
    // long, which the pass helper reports.
    open(0.01f, true);
    queueControl(1);
    queueControl(2);
    ASSERT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, peerName.c_str()), 1);
    ASSERT_EQ(cmc_enqueue_subscription(&context, CMC_UNSUBSCRIBE, peerName.c_str()), 1);

    // What each pass handed over: M a message, S a subscription.
    std::string order;
    for (int i = 0; i < 4; ++i) {
        size_t messages = queuedMessages();
        size_t subscriptions = queuedSubscriptions();
        pass(true);
        order += std::string(messages - queuedMessages(), 'M');
        order += std::string(subscriptions - queuedSubscriptions(), 'S');
        order += ' ';
    }
    EXPECT_EQ(order, "M M S S ");
    EXPECT_EQ(inFlight(), 4u);
}

TEST_F(ConMonPassTest, AClockSetBackDoesNotHoldTheQueuesBack)
{
    open(0.01f, true);
    queueControl(1);
    ASSERT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, peerName.c_str()), 1);
    // The last send as the clock read before it was set back an hour.
    const CmcTime before = cmc_now();
    context.lastSendTime = cmc_timeval_add(before, CmcTime{3600, 0});

    cmc_send_messages(context.client, &context);
    EXPECT_EQ(queuedMessages(), 0u);
    EXPECT_EQ(inFlight(), 1u);
    EXPECT_TRUE(cmc_time_before(context.lastSendTime, cmc_timeval_add(before, CmcTime{1, 0})));
    // The shared last send time is the clock's again: the subscription
    // follows one interval later.
    pass();
    EXPECT_EQ(queuedSubscriptions(), 0u);
    EXPECT_EQ(inFlight(), 2u);
}

TEST_F(ConMonPassTest, RecordsOfOtherKindsAndRefusedBodiesAreFreedWithoutHarm)
{
    open(3.0f);
    CmcMessage local = cmcRecord(CMC_KIND_LOCAL, ownVendor, nullptr, {0x4C, 0});
    // The kit refuses an Audinate body shorter than its header.
    CmcMessage shortAudinate = cmcRecord(CMC_KIND_CONTROL, CONMON_VENDOR_ID_AUDINATE, peerName.c_str(), {1});
    ASSERT_EQ(cmc_enqueue_message(&context, &local), 1);
    ASSERT_EQ(cmc_enqueue_message(&context, &shortAudinate), 1);
    queueControl(0x77);
    pass();
    EXPECT_TRUE(queuesEmpty());
    EXPECT_EQ(inFlight(), 1u);
    ASSERT_TRUE(waitReceived(CONMON_CHANNEL_CONTROL, 1));
    EXPECT_EQ(receivedTags(CONMON_CHANNEL_CONTROL), std::vector<uint8_t>{0x77});
}

// What a side's flags change in the passes: whether local records reach the
// kit, and whether a refused subscription ends the loop (and is reported).
std::vector<std::string>& reportedSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

TEST_F(ConMonPassTest, OnlyASideThatSendsLocallyHandsLocalRecordsToTheKit)
{
    struct Case {
        uint32_t flags;
        uint32_t handedOver;
    };
    const Case cases[] = {{0, 1}, {CMC_SIDE_LOCAL_CHANNEL, 2}, {CMC_SIDE_HOST_CLIENT, 1}};
    open(3.0f);
    for (const Case& c : cases) {
        const CmcSide side = {c.flags, nullptr, nullptr, nullptr};
        CmcMessage local = cmcRecord(CMC_KIND_LOCAL, ownVendor, nullptr, {0x4C, 0});
        ASSERT_EQ(cmc_enqueue_message(&context, &local), 1);
        queueControl(0x78);
        const uint32_t before = inFlight();
        EXPECT_TRUE(passOn(&side));
        EXPECT_TRUE(queuesEmpty());
        EXPECT_EQ(inFlight() - before, c.handedOver) << "flags " << c.flags;
    }
}

TEST_F(ConMonPassTest, ARefusedSubscriptionEndsTheLoopOnlyWhereTheSideChecksIt)
{
    struct Case {
        uint32_t flags;
        bool goesOn;
        aud_result lastError;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {0, true, AUD_RESULT_OK, {}},
        {CMC_SIDE_CHECKED_SUBSCRIPTIONS, false, AUD_RESULT_BAD_ARGUMENT, {"do_all_commands"}},
    };
    // Subscriptions need the monitoring option, which metering brings.
    open(3.0f, true);
    for (const Case& c : cases) {
        const CmcSide side = {c.flags, nullptr,
                              [](int, const char* function, aud_result) { reportedSteps().push_back(function); },
                              nullptr};
        reportedSteps().clear();
        context.lastError = AUD_RESULT_OK;
        // No device name: the kit refuses the request at once.
        ASSERT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, ""), 1);
        EXPECT_EQ(passOn(&side), c.goesOn) << "flags " << c.flags;
        EXPECT_EQ(context.lastError, c.lastError) << "flags " << c.flags;
        EXPECT_EQ(reportedSteps(), c.reported) << "flags " << c.flags;
        EXPECT_TRUE(queuesEmpty());
    }
}

} // namespace
