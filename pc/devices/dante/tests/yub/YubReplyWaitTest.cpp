#include "devices/dante/tests/yub/YubTestSupport.h"

#include "devices/dante/DanteVersions.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace zok::yubtest {
namespace {

// One worker on its own thread: registers its reply record, sends the
// request and waits for it.
class WaitingSender
{
public:
    using Builder = std::function<void(const MandolinHandlers&, MandolinMsg*, quint8)>;

    WaitingSender(DanteDeviceSpecificsYub::PrivateImpl* impl, Builder builder, int waitMs)
    {
        item.setReplyUserData(&record);
        thread = std::thread([this, impl, builder, waitMs] {
            Message request;
            const quint8 seq = impl->nextSequence();
            build(request, seq, [&](const MandolinHandlers& codec, MandolinMsg* message) {
                builder(codec, message, seq);
            });
            result = impl->sendAndWait(&request.message, &item, waitMs);
            done = true;
        });
    }
    ~WaitingSender()
    {
        item.cancel();
        if (thread.joinable())
            thread.join();
    }

    bool finish()
    {
        thread.join();
        return result;
    }

    DanteThreadItem item;
    YubReplyMsgUserData record;
    std::atomic<bool> done{false};
    bool result = false;

private:
    std::thread thread;
};

using YubReplyWaitTest = YubFixture;

Bytes reply(const std::vector<uint32_t>& payload, quint8 id, quint8 seq)
{
    Message message;
    buildWords(message, seq, id, payload, MANDOLIN_FLAG_REPLY);
    return frameOf(message.message, DanteDeviceSpecificsYub::mandolinClientId());
}

TEST_F(YubReplyWaitTest, AReplyWakesOnlyTheWorkerWaitingOnItsNumberAndAwaitedId)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    WaitingSender ping(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        codec.MandolinMsg_buildPing(message, seq);
    }, 10000);
    ASSERT_EQ(sentWhenQueued(1).size(), 1u);
    WaitingSender nested(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        Message inner;
        codec.MandolinMsg_buildGetSystemStatus10(&inner.message, seq);
        codec.MandolinMsg_buildNested(message, seq, &inner.message, 3);
    }, 10000);
    const std::vector<SentFrame> frames = sentWhenQueued(2);
    ASSERT_EQ(frames.size(), 2u);
    const quint8 pingSeq = frames[0].sequence;
    const quint8 nestedSeq = frames[1].sequence;
    EXPECT_EQ(frames[1].id, MANDOLIN_ID_NESTED);
    ASSERT_NE(pingSeq, nestedSeq);

    // The nested request's number with a plain PING reply: stored, not woken.
    receive(reply({}, MANDOLIN_ID_PING, nestedSeq));
    receive(reply({}, MANDOLIN_ID_PING, pingSeq));
    EXPECT_TRUE(ping.finish());
    EXPECT_EQ(ping.record.error, 0);
    EXPECT_EQ(ping.record.replyMessage.id, MANDOLIN_ID_PING);
    zok::testing::runEventLoopFor(100);
    EXPECT_FALSE(nested.done);

    // DSP1's status reply, nested back from node 3.
    receive(reply({3u | uint32_t(MANDOLIN_ID_GET_SYSTEM_STATUS) << 16, MANDOLIN_STATUS_10, 0xC0FFEE11u},
                  MANDOLIN_ID_NESTED, nestedSeq));
    EXPECT_TRUE(nested.finish());
    EXPECT_EQ(nested.record.awaitedId, MANDOLIN_ID_GET_SYSTEM_STATUS);
    EXPECT_EQ(nested.record.softwareVersions, (std::vector<quint32>{0xC0FFEE11u}));
    EXPECT_EQ(specifics->messaging()->dspCrc[0], 0xC0FFEE11u);
    EXPECT_TRUE(specifics->messaging()->pendingReplies.isEmpty());
}

TEST_F(YubReplyWaitTest, AWaitWithoutReplyEndsAfterItsTimeWithNoReply)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    QElapsedTimer timer;
    timer.start();
    WaitingSender ping(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        codec.MandolinMsg_buildPing(message, seq);
    }, 300);
    EXPECT_FALSE(ping.finish());
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_TRUE(impl->pendingReplies.isEmpty());

    // Too late: found no waiter, changes nothing.
    receive(reply({}, MANDOLIN_ID_PING, sent().at(0).sequence));
    EXPECT_EQ(ping.record.replyMessage.id, 0);
}

TEST_F(YubReplyWaitTest, ACloneDoesNotTakeOverTheWorkersWaitingOnTheOriginal)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    WaitingSender ping(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        codec.MandolinMsg_buildPing(message, seq);
    }, 300);
    const std::vector<SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    auto* copy = static_cast<YubTestProduct*>(specifics->clone());
    EXPECT_FALSE(ping.finish());

    // The worker has left its wait; the clone must not write into it.
    const Bytes late = reply({}, MANDOLIN_ID_PING, frames[0].sequence);
    copy->handleVendorMessage(late.data(), int(late.size()));
    EXPECT_EQ(ping.record.replyMessage.id, 0);
    EXPECT_TRUE(copy->messaging()->pendingReplies.isEmpty());
    copy->destroy();
}

TEST_F(YubReplyWaitTest, NegativeAndOversizedRepliesSetTheRecordsError)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    WaitingSender refused(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        codec.MandolinMsg_buildReboot(message, seq, 2);
    }, 10000);
    Message nack;
    buildWords(nack, sentWhenQueued(1).at(0).sequence, MANDOLIN_ID_REBOOT, {5},
               MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    MandolinHandlers codec;
    const int refusal = int(codec.MandolinMsg_nackCode(&nack.message));
    receive(frameOf(nack.message, 0));
    EXPECT_TRUE(refused.finish());
    EXPECT_EQ(refused.record.error, refusal);

    WaitingSender large(impl, [](const MandolinHandlers& codec, MandolinMsg* message, quint8 seq) {
        codec.MandolinMsg_buildGetSoftwareInfo(message, seq);
    }, 10000);
    const quint8 seq = sentWhenQueued(2).at(1).sequence;
    receive(reply(std::vector<uint32_t>(513, 1), MANDOLIN_ID_GET_HARDWARE_INFO, seq));
    receive(reply(std::vector<uint32_t>(513, 1), MANDOLIN_ID_GET_SOFTWARE_INFO, seq));
    EXPECT_TRUE(large.finish());
    EXPECT_EQ(large.record.error, int(YubReplyMsgUserData::ErrorReplyTooLarge));
}

TEST_F(YubReplyWaitTest, AControlReplyWakesTheWorkerAwaitingItsKey)
{
    DanteThreadItem item;
    ReplyMsgUserData record;
    item.setReplyUserData(&record);
    bool result = false;
    std::thread waiter([&] { result = specifics->awaitControlReply(&item, 0x1234, 10000); });
    const quint8 other[] = {0x12, 0x35, 1};
    const quint8 body[] = {0x12, 0x34, 0xAA, 0xBB};
    EXPECT_TRUE(zok::testing::runEventLoopUntil([&] {
        specifics->handleDeviceControlReply(other, sizeof other);
        specifics->handleDeviceControlReply(body, sizeof body);
        return record.length != 0;
    }, 5000));
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(record.code, 0x1234);
    EXPECT_EQ(record.length, sizeof body);
    EXPECT_EQ(record.reply[3], 0xBB);
}

struct MeteringCase
{
    const char* what;
    quint32 capabilities;
    bool manufacturerVersions;
    bool supported;
};

TEST_F(YubReplyWaitTest, MeteringNeedsTheCapabilityAndManufacturerVersionsWhenAnnounced)
{
    const MeteringCase cases[] = {
        {"no capability", 0, false, false},
        {"meters", DanteHasMetering, false, true},
        {"meters, versions announced but missing", DanteHasMetering | DanteHasManufacturerVersions, false, false},
        {"meters, versions known", DanteHasMetering | DanteHasManufacturerVersions, true, true},
    };
    for (const MeteringCase& c : cases) {
        SCOPED_TRACE(c.what);
        DanteDevice record(QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("00:1d:c1:00:00:0a"));
        DanteVersions versions;
        versions.capabilities = c.capabilities;
        record.setVersions(versions);
        if (c.manufacturerVersions)
            record.setManfVersions(DanteManfVersions());
        const YubTestProduct prototype;
        record.setSpecifics(&prototype);
        ASSERT_NE(record.specifics(), nullptr);
        EXPECT_EQ(record.specifics()->supportsMetering(), c.supported);
    }
}

} // namespace
} // namespace zok::yubtest
