/*
 * Checks when the client's loop wakes and when it sleeps. The first fixture has no loop: it gives
 * the context an eventfd and polls it after each enqueue. The second runs cmc_run on its own
 * thread against a hub and steers it through atomics that the context's callbacks read. A test
 * must wait for startLoop before it queues, because records offered while the context is not
 * running are dropped.
 */
#include "ConMonTestSupport.h"

#include "conmon/ConMonClientInternal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

using cmctest::cmcRecord;
using cmctest::ownVendor;
using cmctest::peerName;
using cmctest::waitUntil;

const std::string idleOwnName = "CmcIdle";

bool eventReadable(int descriptor)
{
    // A zero timeout makes this a plain look at the event: it neither waits nor takes the count,
    // so the event stays readable until someone reads it.
    pollfd wait = {descriptor, POLLIN, 0};
    return poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN);
}

class ConMonWakeTest : public ::testing::Test, protected cmctest::ConMonOwner {
protected:
    void SetUp() override
    {
        // Without EFD_NONBLOCK, reading an event whose count is zero would block the test.
        context.wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ASSERT_GE(context.wakeDescriptor, 0);
    }
    void TearDown() override
    {
        cmc_free_queues(&context);
        close(context.wakeDescriptor);
    }
};

// Whatever a producer queues wakes the loop; what is dropped does not.
TEST_F(ConMonWakeTest, EveryQueuedRecordSignalsTheLoopsEvent)
{
    CmcMessage control = cmcRecord(CMC_KIND_CONTROL, ownVendor, peerName.c_str(), {0xC0, 1});
    EXPECT_EQ(cmc_enqueue_message(&context, &control), 0);
    EXPECT_FALSE(eventReadable(context.wakeDescriptor)) << "a record dropped while not running woke the loop";

    context.running = 1;
    CmcMessage metering = cmcRecord(CMC_KIND_METERING, ownVendor, nullptr, {0x3E, 1});
    const struct {
        const char* what;
        std::function<int()> queue;
    } producers[] = {
        {"control", [&] { return cmc_enqueue_message(&context, &control); }},
        {"metering", [&] { return cmc_enqueue_message(&context, &metering); }},
        {"subscription", [&] { return cmc_enqueue_subscription(&context, CMC_SUBSCRIBE, peerName.c_str()); }},
    };
    for (const auto& producer : producers) {
        ASSERT_EQ(producer.queue(), 1) << producer.what;
        EXPECT_TRUE(eventReadable(context.wakeDescriptor)) << producer.what;
        eventfd_t count;
        // Reading resets the count to zero. Otherwise the first producer's signal would still be
        // there and the next two checks would pass without a signal of their own.
        eventfd_read(context.wakeDescriptor, &count);
    }
    CmcMessage tooLong = control;
    tooLong.length = CMC_BODY_MAX + 1;
    EXPECT_EQ(cmc_enqueue_message(&context, &tooLong), 0);
    EXPECT_FALSE(eventReadable(context.wakeDescriptor)) << "a refused record woke the loop";
}

// The loop of a side that says when its periodic work is due, run on its
// own thread against a hub in this process.
class ConMonIdleLoopTest : public ::testing::Test,
                           protected cmctest::ConMonOwner,
                           protected cmctest::ConMonHubWithPeer {
protected:
    void SetUp() override
    {
        startHub(idleOwnName);
        context.vendorId = ownVendor;
        // These lambdas capture nothing, as plain function pointers require, so they reach the
        // test through the context's owner pointer.
        context.callbackPeriodic = [](CmcContext* c) { static_cast<ConMonIdleLoopTest*>(of(c))->periodic(); };
        context.callbackPeriodicDueUs = [](CmcContext* c) {
            return static_cast<ConMonIdleLoopTest*>(of(c))->dueUs.load();
        };
        context.callbackShouldStop = [](CmcContext* c) {
            return int(static_cast<ConMonIdleLoopTest*>(of(c))->stop.load());
        };
    }

    void TearDown() override
    {
        if (loop_.joinable()) {
            // The stop must be set before the record is queued, or the woken loop could look at it
            // too early and go back to sleep.
            stop = true;
            // Queued records wake the idle loop, which then sees the stop.
            CmcMessage record = cmcRecord(CMC_KIND_CONTROL, ownVendor, peerName.c_str(), {0xC0, 0xFF});
            cmc_enqueue_message(&context, &record);
            // Destroying a std::thread that is still joinable ends the process, so the join comes
            // before the fixture goes away.
            loop_.join();
        }
        stopHub();
    }

    void periodic() { ++periodicCalls; }

    void startLoop()
    {
        loop_ = std::thread([this] { cmc_run(&context, nullptr, nullptr); });
        ASSERT_TRUE(waitUntil([this] { return cmc_running(&context) && context.client; }));
    }

    // Counts only two-byte control messages from this client with the given tag, so the 0xFF
    // record from TearDown is never taken for a test's own.
    size_t controlReceived(uint8_t tag)
    {
        size_t count = 0;
        for (const sim::SimDanteMessage& m : peer_->received())
            if (m.source == idleOwnName && m.channel == CONMON_CHANNEL_CONTROL && m.body.size() == 2 && m.body[1] == tag)
                ++count;
        return count;
    }

    // Sixty seconds in microseconds, far longer than a test runs, so periodic work does not fall
    // due unless a test lowers it.
    std::atomic<long long> dueUs{60000000};
    std::atomic<bool> stop{false};
    std::atomic<int> periodicCalls{0};
    std::thread loop_;
};

TEST_F(ConMonIdleLoopTest, AnIdleLoopSleepsUntilARecordIsQueued)
{
    startLoop();
    int before = periodicCalls;
    usleep(500000);
    // At the millisecond pace that would be hundreds of passes; the kit's
    // own timer and the hub's traffic wake it only now and then.
    EXPECT_LT(periodicCalls - before, 25);

    CmcMessage record = cmcRecord(CMC_KIND_CONTROL, ownVendor, peerName.c_str(), {0xC0, 7});
    ASSERT_EQ(cmc_enqueue_message(&context, &record), 1);
    ASSERT_TRUE(waitUntil([this] { return controlReceived(7) == 1; }));
}

TEST_F(ConMonIdleLoopTest, PeriodicWorkDueNowKeepsThePassesGoing)
{
    // Set before the thread starts, so the loop's first question already gets zero.
    dueUs = 0;
    startLoop();
    int before = periodicCalls;
    EXPECT_TRUE(waitUntil([&] { return periodicCalls - before >= 50; }));
}

} // namespace
