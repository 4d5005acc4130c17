#include "devices/dante/DanteMeterListener.h"
#include "devices/dante/DanteVersions.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "devices/kestor/tests/KestorLinkSupport.h"

#include <QtEndian>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
namespace wire = sim::kestorwire;

struct MeterRecorder : DanteMeterListener
{
    void meterValue(quint32 id, quint32 value) override { heard.push_back({id, value}); }
    std::vector<std::pair<quint32, quint32>> heard;
};

WireMessage message(uint8_t sequence, uint8_t flags, uint8_t id, std::vector<uint32_t> payload = {})
{
    WireMessage made;
    made.sequence = sequence;
    made.flags = flags;
    made.id = id;
    made.payload = std::move(payload);
    return made;
}

using KestorMessaging = KestorLink;

TEST_F(KestorMessaging, SequenceNumbersRunFromOneTo255AndWrapToOne)
{
    Kestor::Priv& priv = *kestor->privateState();
    EXPECT_EQ(priv.nextSequence(), 1);
    EXPECT_EQ(priv.nextSequence(), 2);
    priv.sequence = 255;
    EXPECT_EQ(priv.nextSequence(), 255);
    EXPECT_EQ(priv.nextSequence(), 1);
}

// A reply whose waiter gave up is taken as the device's own report, and
// acknowledged like one: the same id and sequence, flags 1, no payload.
TEST_F(KestorMessaging, AGetReplyAfterItsWaiterTimedOutUpdatesTheDeviceAndIsAcknowledged)
{
    Kestor::Priv& priv = *kestor->privateState();
    DanteThreadItem worker;
    KestorReplyMsgUserData record;
    worker.setReplyUserData(&record);
    uint32_t payload[4];
    MandolinMsg get{};
    get.payload = payload;
    const uint32_t ids[] = {5};
    priv.handlers.MandolinMsg_buildGetParameters(&get, uint8_t(priv.nextSequence()), LinkUserGroup, ids, 1);
    int result = -1;
    EXPECT_FALSE(priv.sendAndWait(&worker, &get, &result, 20));
    ASSERT_EQ(sent().size(), 1u);

    deliver(message(get.sequence, wire::Reply, wire::GetApplicationParameter, {5, pairs | LinkUserGroup << 8, 9}));
    Param gain;
    ASSERT_TRUE(kestor->getDeviceParam(&gain, Kestor::UserSection, 5));
    EXPECT_EQ(gain.toInt(), 9);
    EXPECT_TRUE(record.values.isEmpty());
    const std::vector<Bytes> acks = takeBlocks();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], (Bytes{0xAB, get.sequence, 0x00, 0x00, 0x01, 0x12, 0xFF, uint8_t(0x41 - get.sequence)}));
}

TEST_F(KestorMessaging, SetRequestsApplyThePairsBeforeAZeroIdAndMetersOnlyReachTheSubscribers)
{
    MeterRecorder meters;
    kestor->setCompactMetering(&meters, true);
    sent();
    Kestor::Priv& priv = *kestor->privateState();
    DanteThreadItem waiting;
    Kestor::Priv::RequestWaiter waiter;
    priv.expectRequest(waiter, MANDOLIN_ID_SET_APPLICATION_PARAMETER, &waiting);

    deliver(message(40, 0, wire::SetApplicationParameter, {1, pairs | 1 << 8, 77, 2, 78}));
    EXPECT_EQ(meters.heard, (std::vector<std::pair<quint32, quint32>>{{1, 77}, {2, 78}}));
    EXPECT_FALSE(kestor->deviceValues.contains(1));
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(priv.awaitRequest(waiter, MANDOLIN_ID_SET_APPLICATION_PARAMETER, 0));

    deliver(message(41, 0, wire::SetApplicationParameter, {5, pairs | LinkUserGroup << 8, 3, 0, 4, 7, 1}));
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 3);
    EXPECT_FLOAT_EQ(kestor->deviceValues[LinkUserGroup][7].toFloat(), 0.0f);
    const std::vector<WireMessage> ack = sent();
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].sequence, 41);
    EXPECT_EQ(ack[0].flags, wire::Reply);
    EXPECT_EQ(ack[0].id, wire::SetApplicationParameter);
    EXPECT_TRUE(ack[0].payload.empty());

    // No reply wanted: stored, not acknowledged.
    deliver(message(42, wire::NoReply, wire::SetApplicationParameter, {5, pairs | LinkUserGroup << 8, 6}));
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 6);
    EXPECT_TRUE(sent().empty());
}

// Only the reply with the waiter's number wakes it; one longer than the
// record holds is refused with 12.
TEST_F(KestorMessaging, AReplyTooLongForTheRecordAnswers12AndOthersWakeNobody)
{
    Kestor::Priv& priv = *kestor->privateState();
    DanteThreadItem worker;
    MandolinMsg status{};
    uint32_t payload[3];
    status.payload = payload;
    priv.handlers.MandolinMsg_buildGetMaxWords(&status, uint8_t(priv.nextSequence()));
    std::atomic<bool> replied{false};
    int result = -1;
    std::thread waiting([&] { replied = priv.sendAndWait(&worker, &status, &result, 5000); });
    while (sent().empty())
        std::this_thread::yield();
    std::vector<uint32_t> words(600, 7);
    deliver(message(uint8_t(status.sequence + 1), wire::Reply, wire::GetSystemStatus, {2, 128}));
    deliver(message(status.sequence, wire::Reply, wire::SetApplicationParameter, {}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replied);
    deliver(message(status.sequence, wire::Reply, wire::GetSystemStatus, words));
    waiting.join();
    EXPECT_TRUE(replied);
    EXPECT_EQ(result, KestorReplyMsgUserData::ErrorUnexpectedReply);
    EXPECT_TRUE(priv.sequenceWaiters.isEmpty());
}

// Reads go in even chunks of at most 98 ids: [id0, addressing, id1, ...].
TEST_F(KestorMessaging, ReadsGoInEvenChunksAndWithoutAWorkerEveryChunkIsSent)
{
    struct Case
    {
        int ids;
        std::vector<size_t> chunks;
    };
    for (const Case& c : {Case{196, {98, 98}}, Case{197, {66, 66, 65}}}) {
        TargetParameterMap request;
        for (int id = 1; id <= c.ids; ++id)
            request[9][id] = Param();
        request[LinkUserGroup][5] = Param();
        EXPECT_EQ(kestor->readParameters(request, nullptr), 2);
        const std::vector<WireMessage> gets = sent();
        ASSERT_EQ(gets.size(), c.chunks.size() + 1) << c.ids;
        EXPECT_EQ(gets[0].payload, (std::vector<uint32_t>{5, pairs | LinkUserGroup << 8}));
        uint32_t next = 1;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const std::vector<uint32_t>& words = gets[i + 1].payload;
            EXPECT_EQ(gets[i + 1].id, wire::GetApplicationParameter);
            ASSERT_EQ(words.size(), c.chunks[i] + 1);
            EXPECT_EQ(words[0], next);
            EXPECT_EQ(words[1], pairs | 9 << 8);
            for (size_t k = 2; k < words.size(); ++k)
                EXPECT_EQ(words[k], next + k - 1);
            next += uint32_t(c.chunks[i]);
        }
    }
    TargetParameterMap empty;
    empty[LinkUserGroup];
    EXPECT_EQ(kestor->readParameters(empty, nullptr), -1);
    EXPECT_EQ(kestor->privateState()->runningTransfers, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(KestorMessaging, AWorkersReadFillsTheRequestOrAnswersTheRefusal)
{
    SimKestorDevice::Script script;
    for (uint32_t id = 1; id <= 197; ++id)
        script.values[9][id] = 1000 + id;
    script.values[LinkUserGroup][5] = 4;
    script.refusedGroups = {LinkXOverGroup};
    SimKestorDevice peer(script);

    TargetParameterMap request;
    for (int id = 1; id <= 197; ++id)
        request[9][id] = Param(uint32_t(0), 0u, 0u, 0u);
    request[LinkUserGroup][5] = Param(uint32_t(0), 0u, 0u, 10u);
    EXPECT_EQ(converse(peer, [&](DanteThreadItem* worker) { return kestor->readParameters(request, worker); }), 0);
    EXPECT_EQ(request[9][197].toInt(), 1197);
    EXPECT_EQ(request[LinkUserGroup][5].toInt(), 4);
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 4);
    EXPECT_EQ(kestor->privateState()->runningTransfers, 0);

    // Three refusals of the same chunk.
    TargetParameterMap refused;
    refused[LinkXOverGroup][1] = Param();
    wire.clear();
    EXPECT_EQ(converse(peer, [&](DanteThreadItem* worker) { return kestor->readParameters(refused, worker); }), 1);
    EXPECT_EQ(wire.size(), 3u);
    EXPECT_TRUE(refused.isEmpty());
}

TEST_F(KestorMessaging, KeepAlivesCountTheSilentPeriodsOnceConnected)
{
    kestor->keepAlive();
    EXPECT_TRUE(sent().empty());
    kestor->handshakeDone = true;
    kestor->setBusy();
    kestor->keepAlive();
    EXPECT_TRUE(sent().empty());
    kestor->finishBusy();

    for (int expected : {0, 1, 2}) {
        kestor->keepAlive();
        EXPECT_EQ(kestor->missedKeepAlives(), expected);
        const std::vector<WireMessage> ping = sent();
        ASSERT_EQ(ping.size(), 1u);
        EXPECT_EQ(ping[0].id, wire::Ping);
        EXPECT_TRUE(ping[0].payload.empty());
    }
    deliver(message(9, wire::Reply, wire::Ping));
    EXPECT_EQ(kestor->missedKeepAlives(), 0);
}

TEST_F(KestorMessaging, MeteringIsSubscribedOnceForAnyNumberOfListeners)
{
    MeterRecorder first;
    MeterRecorder second;
    EXPECT_TRUE(kestor->setCompactMetering(&first, true));
    EXPECT_FALSE(kestor->setCompactMetering(&second, true));
    const std::vector<WireMessage> subscriptions = sent();
    ASSERT_EQ(subscriptions.size(), 2u);
    for (const WireMessage& subscription : subscriptions) {
        EXPECT_EQ(subscription.id, wire::SubscribeApplicationParameter);
        EXPECT_EQ(subscription.payload, (std::vector<uint32_t>{1, 0x1F000000u | 1u << 8, 90u << 16}));
    }
    EXPECT_TRUE(kestor->setCompactMetering(&first, false));
    EXPECT_EQ(sent()[0].payload[2], 0u);

    // Before the definitions are loaded the Meters group is unknown.
    DanteDevice* other = addKestor(QStringLiteral("Kestor-2"), kestorModelIds[5]);
    EXPECT_TRUE(specificsOf(other)->setCompactMetering(&first, true));
    EXPECT_EQ(sent()[0].payload[1], 0x1F00FF00u);
}

TEST_F(KestorMessaging, IdentifyGoesToTheDeviceOnceConnectedElseToItsDanteModule)
{
    acceptRecords();
    kestor->handshakeDone = true;
    kestor->identify(true);
    kestor->identify(false);
    const std::vector<WireMessage> events = sent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload, (std::vector<uint32_t>{4, 10000}));
    EXPECT_EQ(events[1].payload, (std::vector<uint32_t>{4, 0}));

    kestor->handshakeDone = false;
    DanteVersions versions;
    versions.capabilities = DanteCanIdentify;
    device->setVersions(versions);
    kestor->identify(false);
    kestor->identify(true);
    EXPECT_TRUE(sent().empty());
    QMutexLocker lock(&worker->queueMutex);
    const CmcMessage* queued = worker->context.messageList;
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->next, nullptr);
    ASSERT_EQ(queued->length, 8);
    EXPECT_EQ(qFromBigEndian<quint16>(queued->body + 2), 99);
    EXPECT_EQ(qFromBigEndian<quint32>(queued->body + 4), 1000000u);
}

// A message cut over two reads is handled once the rest comes; a message
// that cannot be one drops what follows it.
TEST_F(KestorMessaging, AMessageCutOverTwoBlocksIsKeptUntilItIsWhole)
{
    const Bytes first = sim::kestorwire::encode(message(50, 0, wire::SetApplicationParameter,
                                                        {5, pairs | LinkUserGroup << 8, 2}));
    const Bytes second = sim::kestorwire::encode(message(51, 0, wire::SetApplicationParameter,
                                                         {5, pairs | LinkUserGroup << 8, 8}));
    for (size_t cut : {size_t(3), size_t(10), first.size() - 1}) {
        kestor->applyDeviceValues(LinkUserGroup, {{5, 0}});
        deliver(Bytes(first.begin(), first.begin() + long(cut)));
        EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 0) << cut;
        deliver(Bytes(first.begin() + long(cut), first.end()));
        EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 2) << cut;
    }
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    deliver(both);
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 8);
    EXPECT_EQ(sent().size(), 5u);

    // A bad check drops the rest of the block, and the next block starts afresh.
    Bytes broken = first;
    broken[7] ^= 0x10;
    broken.insert(broken.end(), second.begin(), second.end());
    kestor->applyDeviceValues(LinkUserGroup, {{5, 0}});
    deliver(broken);
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 0);
    // A length beyond any message is no cut-off message either.
    deliver(Bytes{0xAB, 1, 0x28, 0x01, 0, 19, 0xFF, 0x17});
    deliver(second);
    EXPECT_EQ(kestor->deviceValues[LinkUserGroup][5].toInt(), 8);
    EXPECT_TRUE(kestor->privateState()->pendingBytes.isEmpty());
}

} // namespace
} // namespace zok::kestortest
