/*
 * Checks the parts of the client that need no hub: the pacing arithmetic, the socket sets and the
 * producers' queues. The pacing tests pass both times in, so no result depends on the real clock.
 * The queue tests set the context running by hand and read its lists directly, which works without
 * the lock because no loop thread exists here. The last test checks the values a context starts
 * with.
 */
#include "ConMonTestSupport.h"

#include "conmon/ConMonClientInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using cmctest::cmcRecord;
using cmctest::ownVendor;

// Does not carry, so callers give microseconds below one million.
CmcTime at(uint32_t seconds, uint32_t microseconds)
{
    return CmcTime{seconds, microseconds};
}

TEST(ConMonPacing, TimeSumsCarryWholeSeconds)
{
    struct Case {
        CmcTime first, second, sum;
    };
    // Two valid microsecond parts add up to at most 1999998, so one carry is enough: 3.999999 +
    // 2.999999 leaves 999998 and makes 6 seconds. The last case lands on exactly 1000000, which
    // must carry as well and leave zero.
    const Case cases[] = {
        {at(1, 999999), at(0, 2), at(2, 1)},
        {at(0, 600000), at(0, 600000), at(1, 200000)},
        {at(7, 0), at(0, 999999), at(7, 999999)},
        {at(3, 999999), at(2, 999999), at(6, 999998)},
        {at(3, 500000), at(2, 500000), at(6, 0)},
    };
    for (const Case& c : cases) {
        CmcTime sum = cmc_timeval_add(c.first, c.second);
        EXPECT_EQ(sum.seconds, c.sum.seconds);
        EXPECT_EQ(sum.microseconds, c.sum.microseconds);
    }
}

TEST(ConMonPacing, IntervalAndCountFollowTheRate)
{
    struct Case {
        float rate;
        uint32_t intervalUs;
        uint32_t perPass;
    };
    // The rate is in records per millisecond. Below one the interval stretches: 0.3 gives 1000 /
    // 0.3 = 3333 us, cut to a whole number. From one upwards the interval stays at 1000 us and the
    // count grows instead, until the request table caps it: 200 becomes 116.
    const Case cases[] = {{1.0f, 1000, 1}, {0.5f, 2000, 1}, {3.0f, 1000, 3}, {0.3f, 3333, 1}, {200.0f, 1000, 116}};
    const CmcTime last = at(100, 500000);
    for (const Case& c : cases) {
        EXPECT_EQ(cmc_pass_interval_us(c.rate), c.intervalUs) << "rate " << c.rate;
        CmcTime justAfter = cmc_timeval_add(last, at(0, c.intervalUs + 1));
        // The interval must be exceeded, not just reached, so a pass at exactly last plus interval
        // sends nothing.
        CmcTime exactly = cmc_timeval_add(last, at(0, c.intervalUs));
        EXPECT_EQ(cmc_pass_count(c.rate, last, justAfter, CMC_REQUEST_TABLE, 0), c.perPass) << "rate " << c.rate;
        EXPECT_EQ(cmc_pass_count(c.rate, last, exactly, CMC_REQUEST_TABLE, 0), 0u) << "rate " << c.rate;
    }
    // A rate of zero or less has no interval, and the count must still be zero. Otherwise an
    // interval of zero would look as if it had always gone by.
    EXPECT_EQ(cmc_pass_interval_us(0.0f), 0u);
    EXPECT_EQ(cmc_pass_interval_us(-1.0f), 0u);
    EXPECT_EQ(cmc_pass_count(0.0f, at(0, 0), at(100, 0), CMC_REQUEST_TABLE, 0), 0u);
}

TEST(ConMonPacing, IntervalFollowsTheRateBelowOneMessagePerMillisecond)
{
    EXPECT_EQ(cmc_pass_interval_us(1.0f), 1000u);
    EXPECT_EQ(cmc_pass_interval_us(3.0f), 1000u);
    EXPECT_EQ(cmc_pass_interval_us(0.5f), 2000u);
    EXPECT_EQ(cmc_pass_interval_us(0.3f), 3333u);
    EXPECT_EQ(cmc_pass_interval_us(0.0f), 0u);
    EXPECT_EQ(cmc_pass_interval_us(-1.0f), 0u);
}

TEST(ConMonPacing, PassCountKeepsTheIntervalAndTwelveFreeSlots)
{
    struct Case {
        const char* what;
        float rate;
        CmcTime last;
        CmcTime now;
        uint32_t inUse;
        uint32_t expected;
    };
    const CmcTime last = at(100, 500000);
    // The count is the smaller of the rate's share and the room left: with 115 in flight, 128 - 12
    // - 115 leaves 1, although rate 3 would allow three. With 200 in flight, a plain unsigned
    // subtraction would wrap to a huge room, so that case must give zero. In the carry cases the
    // interval from 10.999500 ends at 11.000500, which is not yet past it, while 11.000501 is.
    const Case cases[] = {
        {"rate 1, interval just passed", 1.0f, last, at(100, 501001), 0, 1},
        {"rate 1, exactly one interval is not yet past it", 1.0f, last, at(100, 501000), 0, 0},
        {"rate 0.5 waits 2000 us", 0.5f, last, at(100, 501500), 0, 0},
        {"rate 0.5 after 2000 us sends one", 0.5f, last, at(100, 502001), 0, 1},
        {"rate 3 sends three", 3.0f, last, at(100, 501001), 0, 3},
        {"rate 0.3 sends one per 3333 us", 0.3f, last, at(100, 503334), 0, 1},
        {"carry into the next second", 1.0f, at(10, 999500), at(11, 500), 0, 0},
        {"carry into the next second, passed", 1.0f, at(10, 999500), at(11, 501), 0, 1},
        {"116 in flight of 128 sends nothing", 3.0f, last, at(101, 0), 116, 0},
        {"115 in flight leaves room for one", 3.0f, last, at(101, 0), 115, 1},
        {"114 in flight leaves room for two", 3.0f, last, at(101, 0), 114, 2},
        {"more in flight than the table", 1.0f, last, at(101, 0), 200, 0},
        {"a rate that is not positive sends nothing", 0.0f, last, at(200, 0), 0, 0},
        {"the first pass after start", 1.0f, at(0, 0), at(100, 0), 0, 1},
        {"a clock set back an hour does not hold the queue", 1.0f, last, at(100 - 3600, 0), 0, 1},
        {"a clock set back a little does not either", 1.0f, last, at(100, 499999), 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmc_pass_count(c.rate, c.last, c.now, CMC_REQUEST_TABLE, c.inUse), c.expected) << c.what;
}

TEST(ConMonPacing, TwelveRequestSlotsStayFree)
{
    struct Case {
        uint32_t inUse;
        uint32_t expected;
    };
    // A full second lies between the two times, so the interval never limits these cases. At 114
    // the room of two is the limit, at 0 the rate of three.
    const Case cases[] = {{116, 0}, {117, 0}, {200, 0}, {115, 1}, {114, 2}, {0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(cmc_pass_count(3.0f, at(1, 0), at(2, 0), CMC_REQUEST_TABLE, c.inUse), c.expected)
            << c.inUse << " in flight";
}

TEST(ConMonSockets, SetsTakeEachSocketOnceAndKeepOnlyReadyOnes)
{
    CmcSelectSets sets;
    cmc_sockets_clear(&sets);
    // Socket 7 is listed twice but counted once, which gives three.
    conmon_socket_list list{4, {7, 3, 7, 9}};
    cmc_sockets_merge(&list, &sets);
    EXPECT_EQ(sets.count, 3u);
    EXPECT_EQ(sets.highest, 9);
    // Descriptors below zero or from FD_SETSIZE up do not fit an fd_set, and setting them there
    // would write outside it.
    cmc_socket_add(&sets, -1);
    cmc_socket_add(&sets, FD_SETSIZE);
    EXPECT_EQ(sets.count, 3u);
    cmc_socket_remove(&sets, 7);
    // Removing a socket that is no longer in the set must not lower the count again.
    cmc_socket_remove(&sets, 7);
    EXPECT_EQ(sets.count, 2u);

    // Only 3 and 9 are left in the set, so both entries for 7 go and the rest close up in their
    // old order.
    cmc_sockets_keep_ready(&list, &sets);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.socket[0], 3);
    EXPECT_EQ(list.socket[1], 9);

    // A list that claims more than it can hold is read only as far as it goes.
    conmon_socket_list overlong{CONMON_SOCKETS_MAX + 5, {1, 2, 3, 4, 5, 6, 7, 8}};
    cmc_sockets_clear(&sets);
    // The listed values all differ, so the count tells how many entries were read.
    cmc_sockets_merge(&overlong, &sets);
    EXPECT_EQ(sets.count, uint32_t(CONMON_SOCKETS_MAX));
}

TEST(ConMonSockets, ASetHoldsAtMost1024Sockets)
{
    CmcSelectSets sets;
    cmc_sockets_clear(&sets);
    // Offers ten more than fit; these are refused and must not raise the highest socket either.
    for (int socket = 0; socket < CMC_SELECT_MAX + 10; ++socket)
        cmc_socket_add(&sets, socket);
    EXPECT_EQ(sets.count, uint32_t(CMC_SELECT_MAX));
    EXPECT_EQ(sets.highest, CMC_SELECT_MAX - 1);
}

// The queues alone, as producers see them while the loop runs: no kit.
class ConMonQueueTest : public ::testing::Test, protected cmctest::ConMonOwner {
protected:
    // Producers' records are dropped unless the context is running, so each test starts with it
    // set.
    void SetUp() override { context.running = 1; }
    void TearDown() override { cmc_free_queues(&context); }
};

TEST_F(ConMonQueueTest, ControlAndStatusRecordsQueueInOrderWithTheirOwnNameCopies)
{
    std::string name = "Loudspeaker-1";
    CmcMessage first = cmcRecord(CMC_KIND_CONTROL, ownVendor, name.c_str(), {1, 2, 3});
    CmcMessage second = cmcRecord(CMC_KIND_STATUS, ownVendor, nullptr, {4});
    EXPECT_EQ(cmc_enqueue_message(&context, &first), 1);
    EXPECT_EQ(cmc_enqueue_message(&context, &second), 1);
    // The new text is as long as the old and fits the same storage, so a record that had kept the
    // caller's pointer would now show it.
    name = "overwritten..";

    ASSERT_EQ(queuedMessages(), 2u);
    CmcMessage* head = context.messageList;
    EXPECT_STREQ(head->deviceName, "Loudspeaker-1");
    EXPECT_EQ(head->length, 3u);
    EXPECT_EQ(head->body[2], 3);
    EXPECT_EQ(head->next->kind, CMC_KIND_STATUS);
    EXPECT_EQ(head->next->deviceName, nullptr);
    // Metering has a slot of its own, which control and status records must leave alone.
    EXPECT_EQ(context.latestMetering, nullptr);
}

TEST_F(ConMonQueueTest, OnlyTheNewestMeteringRecordWaits)
{
    CmcMessage first = cmcRecord(CMC_KIND_METERING, ownVendor, nullptr, {0x11});
    CmcMessage second = cmcRecord(CMC_KIND_METERING, ownVendor, nullptr, {0x22});
    EXPECT_EQ(cmc_enqueue_message(&context, &first), 1);
    EXPECT_EQ(cmc_enqueue_message(&context, &second), 1);
    ASSERT_NE(context.latestMetering, nullptr);
    EXPECT_EQ(context.latestMetering->body[0], 0x22);
    // The newer record takes the older one's place in the slot, and neither goes into the ordered
    // list.
    EXPECT_EQ(context.messageList, nullptr);
}

TEST_F(ConMonQueueTest, RecordsOfferedWhileNotRunningOrTooLongAreDropped)
{
    // Offered while the context still runs, so the length alone can be the reason for the refusal.
    // Below, a well-formed record is offered after running is cleared, which tests the other
    // reason alone.
    CmcMessage tooLong = cmcRecord(CMC_KIND_STATUS, ownVendor, nullptr, {});
    tooLong.length = CMC_BODY_MAX + 1;
    EXPECT_EQ(cmc_enqueue_message(&context, &tooLong), 0);

    context.running = 0;
    CmcMessage fine = cmcRecord(CMC_KIND_CONTROL, ownVendor, "Device", {1});
    EXPECT_EQ(cmc_enqueue_message(&context, &fine), 0);
    EXPECT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, "Device"), 0);
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(ConMonQueueTest, SubscriptionNamesAreCutWholeCharactersWithin99Bytes)
{
    struct Case {
        std::string name;
        std::string kept;
    };
    const std::string ascii98(98, 'a');
    const std::string ascii99(99, 'b');
    // Names keep at most 99 bytes. With 98 letters before it, the two-byte character would take
    // bytes 99 and 100, and a cut at 99 would leave half of it, so it is dropped whole. After 97
    // letters it ends at byte 99 and stays.
    const Case cases[] = {
        {"Cabinet-7", "Cabinet-7"},
        {ascii99, ascii99},
        {ascii99 + "c", ascii99},
        // A two-byte character that would end past byte 99 goes whole.
        {ascii98 + "\xC3\xA9", ascii98},
        {ascii98 + "\xC3\xA9" + "x", ascii98},
        {std::string(97, 'd') + "\xC3\xA9", std::string(97, 'd') + "\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmc_enqueue_subscription(&context, CMC_UNSUBSCRIBE, c.name.c_str()), 1);
    // An unknown kind and a missing name are refused. The size check below also shows that neither
    // left an entry in the list.
    EXPECT_EQ(cmc_enqueue_subscription(&context, 2, "Cabinet-7"), 0);
    EXPECT_EQ(cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, nullptr), 0);

    std::vector<std::string> kept;
    for (CmcSubscription* s = context.subscriptionList; s; s = s->next) {
        EXPECT_EQ(s->kind, uint32_t(CMC_UNSUBSCRIBE));
        // The length is bounded by the field, so a missing terminator would not send the read past
        // it.
        kept.push_back(std::string(s->deviceName, strnlen(s->deviceName, CMC_SUBSCRIPTION_NAME_BYTES)));
    }
    ASSERT_EQ(kept.size(), std::size(cases));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], cases[i].kept) << "case " << i;
}

// The shared record, as the bridge has it: no manager fields, so no manager.
TEST(ConMonContext, TheSharedRecordStartsWithoutTheManagerClient)
{
    CmcContext context;
    // Filling the record with a nonzero pattern first makes a field that the init leaves out show
    // up, where fresh memory might happen to be zero.
    std::memset(&context, 0x5A, sizeof context);
    cmc_init_context(&context);
    cmctest::expectFreshContext(context, 0);
}

} // namespace
