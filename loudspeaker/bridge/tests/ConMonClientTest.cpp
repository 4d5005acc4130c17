/*
 * Runs cmc_thread_func against a simulated hub and checks what the module sends, refuses, drops
 * and reports. Most tests park the module's thread in its periodic callback, queue records through
 * the cmc_send functions, release the thread and compare what the controller on the same hub
 * received. Samples of the queue lengths, taken at the start of each recorded pass, show what the
 * pass before handed over. queueLock_ guards the queues and the samples, and the module takes it
 * through its lock callbacks; seenLock_ guards what the other callbacks leave for the test.
 */
#include "bridge/ConMonClient.h"

#include "conmon/tests/ConMonTestSupport.h"
#include "platform/PlatClock.h"
#include "sim/dante/SimDanteController.h"
#include "sim/dante/SimDanteHub.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimHubPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Zeros pad the id to its full length, and the tests compare all eight bytes, so the padding
// counts as well.
const uint8_t ownVendor[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};
const std::string pcName = "SonoplexisPC";

// What the module's thread saw at the start of one loop pass.
struct PassSample {
    // Queue lengths, not amounts sent: what a pass handed over is the difference between its
    // sample and the next one.
    size_t messages;
    size_t subscriptions;
    // Copied before the pass sends, so the time of a send in pass k first shows in sample k + 1.
    CmcTime lastSend;
};

// The module on a thread of this test process, connected to a hub process of
// its own; a controller on the same hub plays the PC.
class ConMonClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/sonoplexis-cmc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Port 0 lets the system pick a free port; the number in use is then learned from the
        // running hub process.
        hub_ = std::make_unique<sim::DaemonProcess>(SIM_DANTE_HUB_APP, root_, std::vector<std::string>{"--port=0"},
                                                    true);
        ASSERT_TRUE(hub_->started());
        hubPort_ = sim::SimHubPort(*hub_);
        ASSERT_NE(hubPort_, 0) << hub_->printed();
        // Set before the module's thread exists, because changing the environment while another
        // thread reads it is a data race.
        setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hubPort_)).c_str(), 1);
        setenv("SONOPLEXIS_DANTE_NAME", moduleName_.c_str(), 1);

        pc_ = std::make_unique<sim::SimDanteController>(hubPort_, pcName);
        ASSERT_TRUE(pc_->connected()) << hub_->printed();
        // Initialised here and not in startModule, so that a test can call the send functions on a
        // module that was never started.
        cmc_init_context(&context_);
    }

    // The module's thread is joined before anything else goes, since its callbacks use this
    // fixture and its client talks to the hub. The manual clock and the environment belong to the
    // whole process and would otherwise carry over into the next test.
    void TearDown() override
    {
        stopModule();
        PLAT_ClockSetManual(0);
        pc_.reset();
        hub_.reset();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        // With an error code the removal reports failure without throwing, so a leftover directory
        // cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Configured as the bridge configures its module.
    void startModule(float rate = 1.0f)
    {
        context_.vendorId = ownVendor;
        context_.transmitMetering = 1;
        context_.rate = rate;
        // The callbacks are plain function pointers and can capture nothing, so self() finds the
        // fixture through this pointer.
        context_.owner = this;
        context_.callbackShouldStop = [](CmcContext* c) { return int(self(c)->stop_.load()); };
        context_.callbackPeriodic = [](CmcContext* c) { self(c)->pass(); };
        context_.callbackLock = [](CmcContext* c) {
            ConMonClientTest* test = self(c);
            // Acts only for a producer: the module's own thread also comes through here and cannot
            // join itself. The stop happens before the lock is taken, because the ending thread
            // may need the same lock and the join would then never return.
            if (test->stopWhileQueuing_ && std::this_thread::get_id() != test->thread_.get_id()) {
                // Cleared before the stop, so the hook fires once; the test also reads the cleared
                // flag as proof that it did fire.
                test->stopWhileQueuing_ = false;
                test->stopModule();
            }
            test->queueLock_.lock();
        };
        context_.callbackUnlock = [](CmcContext* c) { self(c)->queueLock_.unlock(); };
        context_.callbackSleep = [](CmcContext*, uint32_t ms) { usleep(ms * 1000); };
        context_.callbackControlMessage = [](conmon_client* client, const conmon_message_info* head,
                                             const conmon_message_data* body) {
            // This callback is given the client and not the context, so the way back to the
            // fixture leads through the context attached to the client.
            ConMonClientTest* test = self(static_cast<CmcContext*>(conmon_client_attached_context(client)));
            std::lock_guard<std::mutex> hold(test->seenLock_);
            // Name, vendor id and body are copied into the fixture, so the test can compare them
            // after the callback has returned.
            test->controls_.push_back({head->sourceName, head->channel,
                                       std::vector<uint8_t>(head->vendorId, head->vendorId + 8),
                                       std::vector<uint8_t>(body->data, body->data + head->bodySize)});
        };
        context_.callbackNetworksChanged = [](conmon_client* client) {
            ConMonClientTest* test = self(static_cast<CmcContext*>(conmon_client_attached_context(client)));
            const conmon_interface_list* networks = conmon_client_interfaces(client);
            std::lock_guard<std::mutex> hold(test->seenLock_);
            ++test->networksCalls_;
            // Without a listed interface firstMac_ keeps its zeros.
            if (networks && networks->count > 0)
                std::memcpy(test->firstMac_, networks->interfaces[0].mac, 6);
        };
        context_.callbackNameChanged = [](conmon_client* client) {
            ConMonClientTest* test = self(static_cast<CmcContext*>(conmon_client_attached_context(client)));
            std::lock_guard<std::mutex> hold(test->seenLock_);
            ++test->nameCalls_;
            test->nameSeen_ = conmon_client_device_name(client);
        };
        thread_ = std::thread([this] { cmc_thread_func(&context_); });
        // Returns only once the first pass is counted, so the tests that follow find an open
        // client and a module that accepts records. Opening gets ten seconds before the start
        // counts as failed.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (passes_ == 0 && std::chrono::steady_clock::now() < deadline)
            usleep(1000);
        ASSERT_GT(passes_.load(), 0u) << "the module never reached its loop, error " << context_.lastError;
    }

    // stop_ is set before hold_ is cleared, so a thread parked in pass() finds the stop request as
    // soon as it comes out. Can be called again, as TearDown does after tests that stopped the
    // module themselves, because a joined thread is no longer joinable.
    void stopModule()
    {
        stop_ = true;
        hold_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    // Holds the module's thread at the start of its next pass, so that what
    // the test queues meanwhile is all waiting when the pass goes on. False
    // when the thread does not come round within the time.
    bool hold(int timeoutMs = 5000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Cleared before the request is made; a true left over from an earlier hold would end the
        // wait while the thread is still running.
        held_ = false;
        hold_ = true;
        // After a timeout hold_ stays set, so the thread still parks when it comes round, until
        // release() or stopModule() lets it go.
        while (!held_) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            usleep(100);
        }
        return true;
    }

    // The parked thread looks at the flag about every 100 microseconds, so the pass goes on
    // shortly after this call and not within it.
    void release() { hold_ = false; }

    // The sample is taken after the hold, so it shows what the pass found.
    // With the clock stepped, every pass sees the time one interval on.
    void pass()
    {
        // Runs on the module's thread as its periodic callback. held_ is set again on every turn
        // of the loop, so it also answers a hold() that clears it while the thread is already
        // parked here.
        while (hold_) {
            held_ = true;
            usleep(100);
        }
        // One microsecond more than the 1000 microsecond interval at rate 1, so each pass finds
        // the interval since the last send gone by.
        if (stepClock_)
            PLAT_ClockAdvanceUs(1001);
        // Counted after the hold, so the count stands still while the thread is parked.
        ++passes_;
        if (recording_) {
            PassSample sample{0, 0, context_.lastSendTime};
            // Producers add to these lists from the test's thread, so they are walked under the
            // queue lock; the same lock covers samples_.
            std::lock_guard<std::mutex> hold(queueLock_);
            for (CmcMessage* m = context_.messageList; m; m = m->next)
                ++sample.messages;
            for (CmcSubscription* s = context_.subscriptionList; s; s = s->next)
                ++sample.subscriptions;
            samples_.push_back(sample);
        }
    }

    // Looks at records not yet handed over. A request already given to the client but still
    // unanswered does not count here.
    bool queuesEmpty()
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        return !context_.messageList && !context_.latestMetering && !context_.subscriptionList;
    }

    // Waits until the module's thread has handed every queued record over
    // and one more pass has begun.
    bool waitQueuesEmpty(int timeoutMs = 5000)
    {
        // One deadline covers both waits, for the queues and for the passes after them.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!queuesEmpty()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            usleep(500);
        }
        unsigned seen = passes_;
        // Waits for two more counts. If the queues are seen empty at count 7, pass 8 starts
        // afterwards and samples them empty; count 9 then shows that pass 8 has stored its sample.
        // Stopping at 8 could miss it, as a pass is counted before it is sampled.
        while (passes_ <= seen + 1) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            usleep(500);
        }
        return true;
    }

    // The module's messages the controller got on a channel, in order.
    std::vector<sim::SimDanteMessage> fromModule(uint16_t channel) const
    {
        std::vector<sim::SimDanteMessage> found;
        for (const sim::SimDanteMessage& m : pc_->received())
            if (m.source == moduleName_ && m.channel == channel)
                found.push_back(m);
        return found;
    }

    // Source, channel and the whole body must match, so another message on the same channel does
    // not end the wait.
    bool waitFromModule(uint16_t channel, const std::vector<uint8_t>& body, int timeoutMs = 5000)
    {
        return pc_->waitFor(
            [&](const sim::SimDanteMessage& m) {
                return m.source == moduleName_ && m.channel == channel && m.body == body;
            },
            timeoutMs);
    }

    // Valid once startModule has set the owner.
    static ConMonClientTest* self(CmcContext* context) { return static_cast<ConMonClientTest*>(context->owner); }

    std::string root_;
    // Handed to the module through the environment, and later the source name by which its
    // messages are picked out.
    std::string moduleName_ = "CmcModule";
    uint16_t hubPort_ = 0;
    std::unique_ptr<sim::DaemonProcess> hub_;
    std::unique_ptr<sim::SimDanteController> pc_;

    // The module's thread works on this object directly, so it has to live until that thread is
    // joined.
    CmcContext context_;
    std::thread thread_;
    // Guards the context's three queues and samples_. A test must not hold it while it waits for
    // the module, which needs it to go on.
    std::mutex queueLock_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hold_{false};
    // Set by the module's thread in pass(), cleared by the test in hold().
    std::atomic<bool> held_{false};
    std::atomic<bool> recording_{false};
    std::atomic<bool> stepClock_{false};
    // The next queue lock a producer takes first stops the module.
    std::atomic<bool> stopWhileQueuing_{false};
    std::atomic<unsigned> passes_{0};
    std::vector<PassSample> samples_;

    // Guards the fields below, which the module's thread writes in its callbacks.
    std::mutex seenLock_;
    std::vector<sim::SimDanteMessage> controls_;
    int networksCalls_ = 0;
    int nameCalls_ = 0;
    std::string nameSeen_;
    uint8_t firstMac_[6] = {};
};

TEST_F(ConMonClientTest, OpeningReportsTheModuleAndTakesControlMessages)
{
    startModule();
    {
        std::lock_guard<std::mutex> hold(seenLock_);
        // startModule has seen the first pass, so both reports must already have come during
        // opening, once each.
        EXPECT_EQ(networksCalls_, 1);
        EXPECT_EQ(nameCalls_, 1);
        EXPECT_EQ(nameSeen_, moduleName_);
        EXPECT_EQ(std::memcmp(context_.localMac, firstMac_, 6), 0);
    }
    // firstMac_ starts as zeros, so the comparison above would also hold if neither address had
    // ever been filled in. This rules that out.
    EXPECT_NE(std::vector<uint8_t>(context_.localMac, context_.localMac + 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(context_.lastError, AUD_RESULT_OK);
    EXPECT_EQ(context_.running, 1u);

    const std::vector<uint8_t> frame = {0x00, 0x01, 0x00, 0x00, 0xAB, 0xCD};
    ASSERT_TRUE(pc_->sendControl(moduleName_, frame));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The lock is taken anew for each look and let go before the sleep, otherwise the callback
    // could never store the message.
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(seenLock_);
            if (!controls_.empty())
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no control message reached the module";
        usleep(1000);
    }
    std::lock_guard<std::mutex> hold(seenLock_);
    ASSERT_EQ(controls_.size(), 1u);
    EXPECT_EQ(controls_[0].source, pcName);
    EXPECT_EQ(controls_[0].vendorId, std::vector<uint8_t>(ownVendor, ownVendor + 8));
    EXPECT_EQ(controls_[0].body, frame);
}

// perPass is the number of messages a sending pass hands over, and intervalUs the time that must
// be exceeded between two sending passes.
struct RateCase {
    float rate;
    int records;
    size_t perPass;
    uint32_t intervalUs;
};

// Lets the test framework name a failing case in words in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RateCase& c)
{
    return out << "rate " << c.rate << ", " << c.records << " records";
}

class ConMonClientRateTest : public ConMonClientTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ConMonClientRateTest, EachPassHandsOverItsShareInQueueOrder)
{
    const RateCase& c = GetParam();
    startModule(c.rate);
    ASSERT_TRUE(hold());
    // Switched on while the thread is parked, so the first sample already shows every record
    // waiting.
    recording_ = true;
    for (int i = 0; i < c.records; ++i) {
        const uint8_t body[] = {0xC0, uint8_t(i), 0x55};
        ASSERT_EQ(cmc_send_status_message(&context_, body, sizeof body), 1);
    }
    release();
    const uint8_t last[] = {0xC0, uint8_t(c.records - 1), 0x55};
    ASSERT_TRUE(waitFromModule(CONMON_CHANNEL_STATUS, std::vector<uint8_t>(last, last + 3)));
    // Makes sure a sample with empty queues follows the last send; without it the last share would
    // be missing from the differences below.
    ASSERT_TRUE(waitQueuesEmpty());
    recording_ = false;

    std::vector<sim::SimDanteMessage> got = fromModule(CONMON_CHANNEL_STATUS);
    ASSERT_EQ(got.size(), size_t(c.records));
    for (int i = 0; i < c.records; ++i)
        EXPECT_EQ(got[i].body[1], uint8_t(i)) << "record " << i << " out of order";

    // A pass that saw recording_ still set may be storing its sample, hence the lock.
    std::lock_guard<std::mutex> hold(queueLock_);
    ASSERT_GE(samples_.size(), 2u);
    EXPECT_EQ(samples_.front().messages, size_t(c.records));
    std::vector<CmcTime> sendTimes;
    // Nothing is queued while recording, so the length only falls and the unsigned difference
    // cannot wrap. Nine records at rate 3 give lengths 9, 6, 3, 0, with repeats for passes that
    // came too early: three sending passes of three records each.
    for (size_t k = 0; k + 1 < samples_.size(); ++k) {
        size_t sent = samples_[k].messages - samples_[k + 1].messages;
        EXPECT_TRUE(sent == 0 || sent == c.perPass) << "pass " << k << " sent " << sent;
        // The send time of pass k is taken from the next sample, as each sample is made before its
        // pass sends.
        if (sent)
            sendTimes.push_back(samples_[k + 1].lastSend);
    }
    EXPECT_EQ(sendTimes.size() * c.perPass, size_t(c.records));
    for (size_t k = 1; k < sendTimes.size(); ++k) {
        // Widened to signed 64 bits because the microseconds can run backwards over a full second:
        // from 5 s 999500 to 6 s 600 gives 1000000 - 998900 = 1100.
        int64_t gap = (int64_t(sendTimes[k].seconds) - sendTimes[k - 1].seconds) * 1000000 +
                      (int64_t(sendTimes[k].microseconds) - sendTimes[k - 1].microseconds);
        EXPECT_GT(gap, int64_t(c.intervalUs)) << "send passes " << k - 1 << " and " << k;
    }
}

// Rate 3 raises the share of a pass and keeps the 1000 microsecond interval, while rate 0.5 keeps
// one record a pass and doubles the interval. Each record count is a multiple of its share, so no
// sending pass is left with a part.
INSTANTIATE_TEST_SUITE_P(ConMonRates, ConMonClientRateTest,
                         ::testing::Values(RateCase{1.0f, 5, 1, 1000}, RateCase{0.5f, 4, 1, 2000},
                                           RateCase{3.0f, 9, 3, 1000}));

TEST_F(ConMonClientTest, OnlyTheNewestMeteringRecordLeaves)
{
    ASSERT_TRUE(pc_->subscribeMetering(moduleName_));
    startModule();
    const std::vector<uint8_t> first = {0x4D, 0x01, 0x02, 0x03};
    const std::vector<uint8_t> second = {0x4D, 0x04, 0x05, 0x06};
    // Both records must be queued before a pass can run, or the first could leave before the
    // second replaces it.
    ASSERT_TRUE(hold());
    EXPECT_EQ(cmc_send_metering_message(&context_, first.data(), uint32_t(first.size())), 1);
    EXPECT_EQ(cmc_send_metering_message(&context_, second.data(), uint32_t(second.size())), 1);
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        ASSERT_NE(context_.latestMetering, nullptr);
        // The byte comes from the second record: a new metering record takes the place of the
        // waiting one, and it never enters the message list.
        EXPECT_EQ(context_.latestMetering->body[1], 0x04);
        EXPECT_EQ(context_.messageList, nullptr);
    }
    release();
    ASSERT_TRUE(waitFromModule(CONMON_CHANNEL_METERING, second));

    // A status message sent after it marks the end of what the module sent.
    const std::vector<uint8_t> marker = {0xEE};
    ASSERT_EQ(cmc_send_status_message(&context_, marker.data(), 1), 1);
    ASSERT_TRUE(waitFromModule(CONMON_CHANNEL_STATUS, marker));
    std::vector<sim::SimDanteMessage> metering = fromModule(CONMON_CHANNEL_METERING);
    ASSERT_EQ(metering.size(), 1u);
    EXPECT_EQ(metering[0].body, second);
    EXPECT_EQ(metering[0].vendorId, std::vector<uint8_t>(ownVendor, ownVendor + 8));
}

TEST_F(ConMonClientTest, BodiesUpToTheLimitAreQueuedLongerOnesRefused)
{
    startModule();
    std::vector<uint8_t> full(CMC_BODY_MAX);
    // Bytes run 1, 8, 15 and so on modulo 256, so a body that was shifted or cut would not compare
    // equal.
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> over(CMC_BODY_MAX + 1, 0x11);

    ASSERT_TRUE(hold());
    // With the thread parked, a record accepted by mistake would still be in a queue when
    // queuesEmpty() looks. One byte over the limit is enough for each of the six operations to
    // refuse.
    EXPECT_EQ(cmc_send_status_message(&context_, over.data(), uint32_t(over.size())), 0);
    EXPECT_EQ(cmc_send_metering_message(&context_, over.data(), uint32_t(over.size())), 0);
    EXPECT_EQ(cmc_send_local_message(&context_, over.data(), uint32_t(over.size())), 0);
    EXPECT_EQ(cmc_send_local_message_audinate(&context_, over.data(), uint32_t(over.size())), 0);
    EXPECT_EQ(cmc_send_control_message(&context_, pcName.c_str(), over.data(), uint32_t(over.size())), 0);
    EXPECT_EQ(cmc_send_control_message_audinate(&context_, pcName.c_str(), over.data(), uint32_t(over.size())), 0);
    EXPECT_TRUE(queuesEmpty());
    EXPECT_EQ(cmc_send_status_message(&context_, full.data(), uint32_t(full.size())), 1);
    release();

    ASSERT_TRUE(waitFromModule(CONMON_CHANNEL_STATUS, full));
    EXPECT_EQ(fromModule(CONMON_CHANNEL_STATUS).size(), 1u);
}

TEST_F(ConMonClientTest, EachSendOperationUsesItsChannelAndVendor)
{
    ASSERT_TRUE(pc_->subscribeMetering(moduleName_));
    startModule();
    const std::vector<uint8_t> own(ownVendor, ownVendor + 8);
    const std::vector<uint8_t> audinate(CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_AUDINATE + 8);
    const std::vector<uint8_t> control = {0x01, 0x02};
    const std::vector<uint8_t> controlAudinate = {0x07, 0x37, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> status = {0x02, 0x02};
    const std::vector<uint8_t> metering = {0x03, 0x03};
    const std::vector<uint8_t> local = {0x04, 0xA1, 0xB2};
    const std::vector<uint8_t> localAudinate = {0x07, 0x37, 0x00, 0x73, 0x00, 0x00, 0x00, 0x00,
                                                0x01, 0x00, 0x00, 0x00};

    EXPECT_EQ(cmc_send_control_message(&context_, pcName.c_str(), control.data(), 2), 1);
    EXPECT_EQ(cmc_send_control_message_audinate(&context_, pcName.c_str(), controlAudinate.data(), 8), 1);
    EXPECT_EQ(cmc_send_status_message(&context_, status.data(), 2), 1);
    EXPECT_EQ(cmc_send_metering_message(&context_, metering.data(), 2), 1);
    EXPECT_EQ(cmc_send_local_message(&context_, local.data(), 3), 1);
    EXPECT_EQ(cmc_send_local_message_audinate(&context_, localAudinate.data(), 12), 1);
    ASSERT_TRUE(waitQueuesEmpty());

    struct Expected {
        uint16_t channel;
        // References to the vectors above, which live until the end of the test.
        const std::vector<uint8_t>& vendor;
        const std::vector<uint8_t>& body;
    };
    const Expected expected[] = {
        {CONMON_CHANNEL_CONTROL, own, control},
        {CONMON_CHANNEL_CONTROL, audinate, controlAudinate},
        {CONMON_CHANNEL_STATUS, own, status},
        {CONMON_CHANNEL_METERING, own, metering},
    };
    for (const Expected& e : expected) {
        sim::SimDanteMessage got;
        // Searched by source and body alone, so a wrong channel or vendor id fails its own check
        // below and not as a timeout.
        ASSERT_TRUE(pc_->waitFor(
            [&](const sim::SimDanteMessage& m) { return m.source == moduleName_ && m.body == e.body; }, 5000, 0,
            &got))
            << "channel " << e.channel;
        EXPECT_EQ(got.channel, e.channel);
        EXPECT_EQ(got.vendorId, e.vendor);
    }

    // Local messages stay with the hub, which lists them in hex.
    auto hex = [](const std::vector<uint8_t>& bytes) {
        std::string text;
        // Two digits and the terminating zero that snprintf writes.
        char two[3];
        for (uint8_t b : bytes) {
            snprintf(two, sizeof two, "%02x", b);
            text += two;
        }
        return text;
    };
    std::string locals = pc_->command("locals " + moduleName_);
    // Lower case on both sides, so the search does not depend on how the hub writes its hex
    // digits.
    for (char& ch : locals)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(locals.find(hex(local)), std::string::npos) << locals;
    EXPECT_NE(locals.find(hex(localAudinate)), std::string::npos) << locals;
    for (const sim::SimDanteMessage& m : pc_->received())
        EXPECT_NE(m.body, local) << "a local message reached the controller";
}

TEST_F(ConMonClientTest, SubscriptionsGoOutOnlyInPassesThatSentNoMessage)
{
    startModule();
    ASSERT_TRUE(hold());
    // Both send passes of a loop pass read the clock; held still within the
    // pass, they see one time, as on a module that is never preempted.
    PLAT_ClockSetManual(1);
    // The manual clock moves only when pass() advances it, so every pass may send and the order
    // shows nothing but the choice between messages and subscriptions.
    stepClock_ = true;
    recording_ = true;
    for (int i = 0; i < 3; ++i) {
        const uint8_t body[] = {0x5B, uint8_t(i)};
        ASSERT_EQ(cmc_send_status_message(&context_, body, 2), 1);
    }
    {
        // As the owner queues them: under the lock, at the tail.
        std::lock_guard<std::mutex> hold(queueLock_);
        CmcSubscription** tail = &context_.subscriptionList;
        for (uint32_t kind : {uint32_t(CMC_SUBSCRIBE), uint32_t(CMC_UNSUBSCRIBE)}) {
            // calloc leaves next null, so the list ends at the newest record. The module takes the
            // record over; the test does not free it.
            CmcSubscription* s = static_cast<CmcSubscription*>(std::calloc(1, sizeof(CmcSubscription)));
            s->kind = kind;
            std::strcpy(s->deviceName, pcName.c_str());
            *tail = s;
            tail = &s->next;
        }
    }
    release();
    ASSERT_TRUE(waitQueuesEmpty());
    recording_ = false;

    std::lock_guard<std::mutex> hold(queueLock_);
    // What each pass that sent handed over: M a message, S a subscription.
    std::string order;
    // The samples read 3, 2, 1, 0, 0, 0 messages and 2, 2, 2, 2, 1, 0 subscriptions. A pass that
    // sent nothing adds nothing, and one that sent both kinds would show as "MS".
    for (size_t k = 0; k + 1 < samples_.size(); ++k) {
        order += std::string(samples_[k].messages - samples_[k + 1].messages, 'M');
        order += std::string(samples_[k].subscriptions - samples_[k + 1].subscriptions, 'S');
        if (order.size() && order.back() != ' ')
            order += ' ';
    }
    EXPECT_EQ(order, "M M M S S ");
    EXPECT_EQ(context_.lastError, AUD_RESULT_OK);
}

TEST_F(ConMonClientTest, ARefusedSubscriptionEndsTheModule)
{
    startModule();
    ::testing::internal::CaptureStdout();
    {
        // No device name: the platform refuses the request at once.
        std::lock_guard<std::mutex> hold(queueLock_);
        context_.subscriptionList = static_cast<CmcSubscription*>(std::calloc(1, sizeof(CmcSubscription)));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The module's own thread ends it.
    while (__atomic_load_n(&context_.running, __ATOMIC_ACQUIRE) && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    // The module's thread writes this field while the test reads it, so the read is atomic.
    bool ended = !__atomic_load_n(&context_.running, __ATOMIC_ACQUIRE);
    // Joins the thread, so everything it prints is in the capture and the plain fields can be read
    // below.
    stopModule();
    std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(ended) << "the module kept running";
    EXPECT_EQ(context_.lastError, AUD_RESULT_BAD_ARGUMENT);
    EXPECT_EQ(context_.client, nullptr);
    EXPECT_TRUE(queuesEmpty());
    EXPECT_NE(printed.find("AUD_FALSE ConMonClient:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("do_all_commands"), std::string::npos) << printed;
}

TEST_F(ConMonClientTest, RecordsAreDroppedWhileTheModuleIsNotRunning)
{
    const uint8_t body[] = {0x0D, 0x0E};
    // The module has not been started, so records are refused and not kept for later.
    EXPECT_EQ(cmc_send_status_message(&context_, body, 2), 0);
    EXPECT_EQ(cmc_send_control_message(&context_, pcName.c_str(), body, 2), 0);
    EXPECT_TRUE(queuesEmpty());

    startModule();
    // Records still waiting when the loop ends are freed with it.
    ASSERT_TRUE(hold());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cmc_send_status_message(&context_, body, 2), 1);
    EXPECT_EQ(cmc_send_metering_message(&context_, body, 2), 1);
    // The parked pass goes on once, and at rate 1 it hands over no more than one message, so
    // others are still waiting when the loop ends.
    stopModule();

    EXPECT_EQ(context_.running, 0u);
    EXPECT_EQ(context_.client, nullptr);
    EXPECT_EQ(context_.environment, nullptr);
    EXPECT_TRUE(queuesEmpty());
    EXPECT_EQ(cmc_send_status_message(&context_, body, 2), 0);
    EXPECT_EQ(cmc_send_metering_message(&context_, body, 2), 0);
    EXPECT_TRUE(queuesEmpty());
}

TEST_F(ConMonClientTest, ARecordOfferedAsTheModuleStopsIsNotLeftQueued)
{
    startModule();
    const uint8_t body[] = {0x0A, 0x0B};
    // The producer saw the module running; it stops before the record is in.
    stopWhileQueuing_ = true;
    // The call reaches the lock callback, which stops and joins the module before granting the
    // lock. The result 0 and the empty queues show that running is taken into account again after
    // that point.
    EXPECT_EQ(cmc_send_status_message(&context_, body, 2), 0);
    EXPECT_FALSE(stopWhileQueuing_.load());
    EXPECT_EQ(context_.running, 0u);
    EXPECT_TRUE(queuesEmpty());
}

// The module on a hub inside this test process, which the test can stop
// answering and start again; every pass notes the requests in flight.
struct SlotProbe : cmctest::ConMonOwner {
    std::atomic<bool> stop{false};
    std::atomic<unsigned> passes{0};
    std::atomic<uint32_t> tableSize{0};
    std::atomic<uint32_t> inFlight{0};
    // Only the module's thread writes this, so comparing and then storing loses no higher value.
    std::atomic<uint32_t> mostInFlight{0};

    // The cast holds only for a context that belongs to a SlotProbe.
    static SlotProbe* of(CmcContext* c) { return static_cast<SlotProbe*>(cmctest::ConMonOwner::of(c)); }
};

TEST(ConMonClientSlots, TwelveRequestSlotsStayFreeWhileTheHubDoesNotAnswer)
{
    sim::SimDanteHub hub;
    ASSERT_TRUE(hub.listening());
    hub.start();
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(hub.port())).c_str(), 1);
    setenv("SONOPLEXIS_DANTE_NAME", "CmcSlots", 1);

    SlotProbe probe;
    probe.context.vendorId = ownVendor;
    probe.context.transmitMetering = 1;
    // Far more per pass than the table has room for.
    probe.context.rate = 200.0f;
    probe.context.callbackShouldStop = [](CmcContext* c) { return int(SlotProbe::of(c)->stop.load()); };
    probe.context.callbackPeriodic = [](CmcContext* c) {
        SlotProbe* probe = SlotProbe::of(c);
        uint32_t inUse = conmon_client_requests_in_flight(c->client);
        probe->tableSize = conmon_client_request_limit(c->client);
        probe->inFlight = inUse;
        if (inUse > probe->mostInFlight)
            probe->mostInFlight = inUse;
        ++probe->passes;
    };
    std::thread module([&] { cmc_thread_func(&probe.context); });
    auto waitUntil = [](const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            usleep(500);
        }
        return true;
    };
    // An EXPECT and the condition below, not an ASSERT: returning early would destroy a joinable
    // std::thread, which ends the process.
    EXPECT_TRUE(waitUntil([&] { return probe.passes > 0; })) << "error " << probe.context.lastError;

    const uint32_t records = 150;
    const uint32_t room = CMC_REQUEST_TABLE - CMC_FREE_SLOTS;
    if (probe.passes > 0) {
        // From here on no request is answered, so each one sent keeps its slot in the table.
        hub.stop();
        for (uint32_t i = 0; i < records; ++i) {
            const uint8_t body[] = {0x5E, uint8_t(i)};
            EXPECT_EQ(cmc_send_status_message(&probe.context, body, 2), 1);
        }
        EXPECT_TRUE(waitUntil([&] { return probe.queuedMessages() == records - room; }));
        unsigned seen = probe.passes;
        // Twenty more passes give the module ample chance to send again; the numbers have to stay
        // as they are.
        EXPECT_TRUE(waitUntil([&] { return probe.passes > seen + 20; }));
        EXPECT_EQ(probe.tableSize.load(), uint32_t(CMC_REQUEST_TABLE));
        EXPECT_EQ(probe.inFlight.load(), room);
        EXPECT_EQ(probe.queuedMessages(), records - room) << "sent while only twelve slots were free";

        // Answers free the slots, and the records that waited can leave.
        hub.start();
        EXPECT_TRUE(waitUntil([&] { return probe.queuedMessages() == 0 && probe.inFlight == 0; }));
        // The peak was noted over all passes, so the limit also held while the queue drained.
        EXPECT_EQ(probe.mostInFlight.load(), room);
    }
    probe.stop = true;
    // Joined before probe and hub leave scope, as the thread uses both.
    module.join();
    unsetenv("SONOPLEXIS_DANTE_HUB");
    unsetenv("SONOPLEXIS_DANTE_NAME");
    EXPECT_EQ(probe.context.lastError, AUD_RESULT_OK);
}

// A hub address where nothing ever answers.
class SilentHub {
public:
    // Port 0 in the address lets the system choose, and getsockname tells which it was. If a step
    // fails port_ stays 0, which the test checks. The socket stays open because a closed port can
    // be reported back to the sender at once, and the wait would not run its full time.
    SilentHub()
    {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentHub()
    {
        if (socket_ >= 0)
            close(socket_);
    }
    uint16_t port() const { return port_; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

TEST(ConMonClientOpening, AConnectThatIsNeverAnsweredEndsTheThreadWithTimedOut)
{
    SilentHub silent;
    ASSERT_NE(silent.port(), 0);
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(silent.port())).c_str(), 1);
    setenv("SONOPLEXIS_DANTE_NAME", "CmcSilent", 1);

    CmcContext context;
    cmc_init_context(&context);
    context.vendorId = ownVendor;
    context.transmitMetering = 1;
    context.callbackSleep = [](CmcContext*, uint32_t ms) { usleep(ms * 1000); };
    std::atomic<int> passes{0};
    // The owner is the bare counter here, not a fixture, so the callback casts it to that type.
    context.owner = &passes;
    context.callbackPeriodic = [](CmcContext* c) { ++*static_cast<std::atomic<int>*>(c->owner); };

    ::testing::internal::CaptureStdout();
    auto started = std::chrono::steady_clock::now();
    // Called on the test's own thread, so its return value and duration can be measured directly.
    int result = cmc_thread_func(&context);
    auto took = std::chrono::steady_clock::now() - started;
    fflush(stdout);
    std::string printed = ::testing::internal::GetCapturedStdout();
    unsetenv("SONOPLEXIS_DANTE_HUB");
    unsetenv("SONOPLEXIS_DANTE_NAME");

    // The failure shows in lastError; the return value is 0 all the same.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(context.lastError, AUD_RESULT_TIMED_OUT);
    // The 50 ms allow for a wait that ends slightly early.
    EXPECT_GE(took, std::chrono::milliseconds(CMC_OPEN_WAIT_MS - 50));
    EXPECT_EQ(passes.load(), 0);
    EXPECT_EQ(context.running, 0u);
    EXPECT_EQ(context.client, nullptr);
    EXPECT_NE(printed.find("AUD_FALSE ConMonClient:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("initialize_conmon"), std::string::npos) << printed;
}

} // namespace
