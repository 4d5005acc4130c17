#include "devices/kestor/KestorInputListener.h"
#include "devices/kestor/tests/KestorLinkSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
namespace wire = sim::kestorwire;

// What a message is, without its sequence number.
struct Seen
{
    uint8_t flags;
    uint8_t id;
    std::vector<uint32_t> payload;

    bool operator==(const Seen& other) const
    {
        return flags == other.flags && id == other.id && payload == other.payload;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    out << "{flags " << int(seen.flags) << " id " << int(seen.id) << " [";
    for (uint32_t word : seen.payload)
        out << std::hex << "0x" << word << std::dec << " ";
    return out << "]}";
}

std::vector<uint32_t> range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> words;
    for (uint32_t word = first; word <= last; ++word)
        words.push_back(word);
    return words;
}

std::vector<uint32_t> readOf(uint32_t group, uint32_t count)
{
    std::vector<uint32_t> words = {1, pairs | group << 8};
    for (uint32_t id = 2; id <= count; ++id)
        words.push_back(id);
    return words;
}

using KestorHandshake = KestorLink;

// The whole introduction in the order it travels; the device's own requests
// follow the program's messages in separate blocks or, fast, in the block
// of the reply before them.
TEST_F(KestorHandshake, AFullHandshakeRunsItsStepsInOrderAgainstTheScriptedDevice)
{
    struct Case
    {
        bool fast;
        uint32_t maxWords;
        uint8_t eventFlags;
        int expectedMaxWords;
    };
    const Case cases[] = {{false, 128, 0, 128}, {true, 127, wire::NoReply, 1}, {false, 10244, 0, 1}};
    const quint64 mac = Kestor::localMacAddress();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fast " << c.fast << " words " << c.maxWords);
        kestor->deviceMaxMessageWords = 1;
        kestor->handshakeDone = false;
        wire.clear();
        SimKestorDevice::Script script;
        script.fast = c.fast;
        script.maxMessageWords = c.maxWords;
        script.eventRequestFlags = c.eventFlags;
        script.arrayStatus = {90, 4, 2, 0, 0, 0, 0};
        // The Status read says the same as the CONNECT reply: angle, index, size.
        script.values[LinkStatusGroup] = {{1, 90}, {4, 2}, {5, 4}};
        SimKestorDevice peer(script);

        EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) {
                      return kestor->handleConnect(worker, false, false, true);
                  }),
                  0);
        EXPECT_TRUE(kestor->handshakeDone);
        EXPECT_TRUE(kestor->linkLocal);
        EXPECT_FALSE(kestor->isBusy());
        EXPECT_EQ(kestor->deviceMaxMessageWords, c.expectedMaxWords);
        EXPECT_EQ(kestor->privateState()->macText, QStringLiteral("00:1d:c1:0a:0b:0c"));
        EXPECT_EQ(kestor->privateState()->arraySize, 4);
        EXPECT_EQ(kestor->privateState()->arrayIndex, 2);

        std::vector<Seen> seen;
        int acknowledgedReads = 0;
        qint64 statusAt = -1;
        qint64 pullAt = -1;
        for (const Timed& timed : wire) {
            const WireMessage& m = timed.message;
            if (m.id == wire::GetApplicationParameter && m.flags == wire::Reply) {
                ++acknowledgedReads;
                continue;
            }
            if (m.id == wire::GetApplicationParameter && m.payload.size() > 1) {
                if (m.payload[1] == (pairs | LinkStatusGroup << 8))
                    statusAt = timed.atMs;
                else if (statusAt >= 0 && pullAt < 0)
                    pullAt = timed.atMs;
            }
            seen.push_back({m.flags, m.id, m.payload});
        }
        std::vector<Seen> expected = {
            {0, wire::TriggerSystemEvent, {0, 0}},
            {wire::Reply, wire::GetHardwareInfo, {0x20410000u | uint32_t(mac >> 32 & 0xFFFF), uint32_t(mac)}},
            {wire::Reply, wire::GetSystemStatus, {2, 0x4000}},
            {0, wire::GetSystemStatus, {2}},
        };
        if (c.eventFlags == 0)
            expected.push_back({wire::Reply, wire::TriggerSystemEvent, {0}});
        const std::vector<uint32_t> listIds = range(1, 24);
        std::vector<uint32_t> list = {1};
        list.insert(list.end(), listIds.begin(), listIds.end());
        const std::vector<Seen> rest = {
            {0, wire::GetHardwareInfo, {2}},
            {0, wire::GetSoftwareInfo, {}},
            {0, wire::SetApplicationParameter, {5, pairs | LinkDeviceGroup << 8, 3}},
            {0, wire::GetApplicationParameter, {5, pairs | LinkDeviceGroup << 8}},
            {0, wire::TriggerApplicationEvent, {67, 1}},
            {0, wire::GetApplicationParameter, readOf(LinkStatusGroup, 6)},
            {0, wire::GetApplicationParameter, readOf(LinkDeviceGroup, 7)},
            {0, wire::GetApplicationParameter, readOf(LinkUserGroup, 7)},
            {0, wire::GetApplicationParameter, readOf(LinkXOverGroup, 2)},
            {0, wire::GetApplicationParameter, readOf(LinkAirlossGroup, 1)},
            {0, wire::CreateParameterList, list},
            {0, wire::SubscribeApplicationParameter, {1, 0x1F000100u, 0}},
        };
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(seen, expected);
        // The read-back of the logo mode, the Status read and the four pulled groups.
        EXPECT_EQ(acknowledgedReads, 6);
        EXPECT_GE(pullAt - statusAt, 500);
        EXPECT_LT(pullAt - statusAt, 3500);
        // The replies answer the device's own requests by their numbers.
        EXPECT_EQ(wire[1].message.sequence, 1);
        EXPECT_EQ(wire[2].message.sequence, 2);
    }
}

// A status reply with a run state before its longest message keeps the state
// and leaves the longest message alone; a reply without one keeps the last.
TEST_F(KestorHandshake, TheRunStateIsKeptFromStatusRepliesThatCarryOne)
{
    struct Case
    {
        uint32_t runState;
        int expectedRunState;
        int expectedMaxWords;
    };
    EXPECT_EQ(kestor->runState(), 0);
    for (const Case& c : {Case{2, 2, 1}, Case{1, 1, 1}, Case{0, 1, 128}}) {
        SCOPED_TRACE(::testing::Message() << "run state " << c.runState);
        kestor->deviceMaxMessageWords = 1;
        SimKestorDevice::Script script;
        script.runState = c.runState;
        SimKestorDevice peer(script);
        EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) {
                      return kestor->handleConnect(worker, false, false, false);
                  }),
                  0);
        EXPECT_EQ(kestor->runState(), c.expectedRunState);
        EXPECT_EQ(kestor->deviceMaxMessageWords, c.expectedMaxWords);
    }
    // A copy of the specifics knows what the device said of itself.
    std::unique_ptr<DanteDeviceSpecifics, void (*)(DanteDeviceSpecifics*)> copy(
        kestor->clone(), [](DanteDeviceSpecifics* made) { made->destroy(); });
    EXPECT_EQ(dynamic_cast<DanteDeviceSpecificsKestor&>(*copy).runState(), 1);
}

TEST_F(KestorHandshake, ADeviceRequestThatIsMissingOrUnexpectedEndsTheHandshake)
{
    struct Case
    {
        bool asks;
        uint32_t word;
        int result;
    };
    for (const Case& c : {Case{true, 3, 12}, Case{false, 2, 2}}) {
        SimKestorDevice::Script script;
        script.sendsStatusRequest = c.asks;
        script.statusRequestWord = c.word;
        SimKestorDevice peer(script);
        EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) {
                      return kestor->handleConnect(worker, false, false, false);
                  }),
                  c.result);
        EXPECT_FALSE(kestor->handshakeDone);
        EXPECT_FALSE(kestor->isBusy());
    }
}

TEST_F(KestorHandshake, AShortVisitAndAHeldLinkSendOnlyTheirFewMessages)
{
    SimKestorDevice peer(SimKestorDevice::Script{});
    kestor->setMissedKeepAlives(2);
    // The count as each message leaves, before the device can answer it.
    std::vector<int> missedAtSend;
    QObject::disconnect(connection);
    const QMetaObject::Connection counting = QObject::connect(
        KestorConnectionManager::instance(), &KestorConnectionManager::postGUIMessage,
        [&](const KestorConnectionManagerMessage&) { missedAtSend.push_back(kestor->missedKeepAlives()); });
    collectPosts();
    EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) {
                  return kestor->handleConnect(worker, true, false, false);
              }),
              0);
    QObject::disconnect(counting);
    ASSERT_FALSE(missedAtSend.empty());
    EXPECT_EQ(missedAtSend.front(), 3);
    // The device's replies reset the count.
    EXPECT_EQ(kestor->missedKeepAlives(), 0);
    ASSERT_EQ(wire.size(), 3u);
    EXPECT_EQ(wire[0].message.id, wire::GetSoftwareInfo);
    EXPECT_EQ(wire[1].message.payload, std::vector<uint32_t>{2});
    EXPECT_EQ(wire[2].message.payload, (std::vector<uint32_t>{0, 4, 0}));
    EXPECT_EQ(kestor->privateState()->connectSequence, wire[2].message.sequence);
    EXPECT_FALSE(kestor->handshakeDone);

    // The worker's own record is back afterwards.
    wire.clear();
    DanteThreadItem worker;
    ReplyMsgUserData own;
    worker.setReplyUserData(&own);
    EXPECT_EQ(converse(
                  peer, [this](DanteThreadItem* item) { return kestor->handleConnect(item, false, true, false); },
                  &worker),
              0);
    EXPECT_EQ(worker.replyUserData(), &own);
    EXPECT_TRUE(kestor->handshakeDone);
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(wire[0].message.id, wire::GetHardwareInfo);
    EXPECT_EQ(wire[0].message.payload, std::vector<uint32_t>{2});
}

// The manager cancels the set-up of a connection that went only as it hears of
// the drop, while the next connection's set-up may already run: the first one's
// end must not take the flags the second one set.
TEST_F(KestorHandshake, ASetUpThatOutlivesItsConnectionLeavesTheNextOnesHandshake)
{
    DanteThreadItem first;
    std::thread stale([&] { EXPECT_NE(kestor->handleConnect(&first, false, false, false), 0); });
    // Its CONNECT is out and waits for a reply that does not come.
    QElapsedTimer waited;
    waited.start();
    while (sent().empty() && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kestor->linkDropped();
    SimKestorDevice peer(SimKestorDevice::Script{});
    EXPECT_EQ(converse(peer, [this](DanteThreadItem* item) { return kestor->handleConnect(item, false, true, false); }),
              0);
    EXPECT_TRUE(kestor->heldHandshakeDone);
    first.cancel();
    stale.join();
    EXPECT_TRUE(kestor->handshakeDone);
    EXPECT_TRUE(kestor->heldHandshakeDone);
}

TEST_F(KestorHandshake, ACancelledRunOrAPendingDisposalEndsWithItsEndActions)
{
    DanteThreadItem cancelledWorker;
    cancelledWorker.cancel();
    kestor->inputListener = new KestorInputListener;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kestor->handleConnect(&cancelledWorker, false, false, false), 11);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("handleConnect => COMPLETED"), std::string::npos);
    EXPECT_FALSE(kestor->isBusy());
    EXPECT_FALSE(kestor->inputListener->connecting);
    EXPECT_TRUE(sent().empty());

    deletions = 0;
    auto* disposed = new CountedKestor(linkModel());
    disposed->setBusy();
    ::testing::internal::CaptureStderr();
    disposed->destroy();
    DanteThreadItem running;
    std::thread thread([&] { EXPECT_EQ(disposed->handleConnect(&running, false, false, false), 11); });
    thread.join();
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("handleConnect => COMPLETED"), std::string::npos) << output;
    EXPECT_NE(output.find("KesSpecs: DELETE NOW"), std::string::npos) << output;
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace zok::kestortest
