/*
 * Feeds hand-built parameter frames to the receiving side and checks what ends up in the maps. A
 * reply to a pending GET goes into the map named by the reply record and is taken whole or not at
 * all. A pushed value goes into the current parameters, where unknown ids are added. One test runs
 * a real download instead, to show how a bad reply ends it.
 */
#include "devices/dante/tests/upload/UploadTestSupport.h"

#include "devices/dante/YubReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <limits>

namespace zok::uploadtest {
namespace {

class CountingListener : public ParamListener
{
public:
    void paramChanged(Param*) override { ++count; }
    int count = 0;
};

// A download's reply record registered by hand under a number, so each
// reply is handled exactly as the waiting worker would see it.
class ParameterReplyTest : public UploadFixture
{
protected:
    // The base comes first, as it provides the item and the specifics used here. The record is
    // filled and the item armed before the item is registered under Seq, because from then on a
    // reply with that number can reach them.
    void SetUp() override
    {
        UploadFixture::SetUp();
        requested[3].insert(9, Param(100.0f, 100.0f, 20.0f, 20000.0f));
        requested[3].insert(10, Param(false, false, false, true));
        // Attached to the entries in the map, not to the temporaries they were copied from.
        requested[3][9].addListener(&listener);
        requested[3][10].addListener(&listener);
        record.parameterTarget = &requested;
        record.awaitedId = MANDOLIN_ID_GET_APPLICATION_PARAMETER;
        item.setReplyUserData(&record);
        item.expectMessageReply();
        QMutexLocker lock(&specifics->messaging()->replyMutex);
        specifics->messaging()->pendingReplies.insert(Seq, &item);
    }

    void TearDown() override
    {
        {
            // Unregistering comes before the record is detached and the base torn down, so no
            // reply can find an item that is already half dismantled.
            QMutexLocker lock(&specifics->messaging()->replyMutex);
            specifics->messaging()->pendingReplies.remove(Seq);
        }
        item.setReplyUserData(nullptr);
        UploadFixture::TearDown();
    }

    static constexpr quint8 Seq = 42;
    ZOKDeviceParameterInterface::TargetParameterMap requested;
    CountingListener listener;
    YubReplyMsgUserData record;
};

// Group 3 sits in bits 8 and up, 0x300; the flag says that each further value comes with its own
// id.
const quint32 Snapshot = PairAddressing | 3u << 8;

TEST_F(ParameterReplyTest, ValuesAreStoredByTypeAndClampedToTheirRange)
{
    // 30000 lies above the range of 20 to 20000 and is stored as 20000.
    receive(replyFrame(Seq, MANDOLIN_ID_GET_APPLICATION_PARAMETER, {9, Snapshot, floatBits(30000.0f), 10, 1}));
    // A wait of zero succeeds only if the reply was already handled inside receive().
    EXPECT_TRUE(item.waitForMessageReply(0));
    EXPECT_EQ(record.error, 0);
    EXPECT_FLOAT_EQ(requested[3][9].toFloat(), 20000.0f);
    EXPECT_TRUE(requested[3][10].toBool());
    EXPECT_EQ(listener.count, 2);
}

TEST_F(ParameterReplyTest, ABadReplyIsRefusedAsInvalidDataWakesTheWorkerAndStoresNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    // Where a valid 500 for id 9 stands before the bad part, a handler that stored values while
    // still checking would leave 500 behind instead of 100.
    const struct {
        const char* what;
        std::vector<uint32_t> payload;
    } cases[] = {
        {"an id without its value", {9, Snapshot, floatBits(500.0f), 10}},
        {"no value at all", {9, Snapshot}},
        {"an id not asked for", {9, Snapshot, floatBits(500.0f), 77, 1}},
        {"a group not asked for", {9, PairAddressing | 7u << 8, floatBits(500.0f), 10, 1}},
        {"a bool other than 0 or 1", {9, Snapshot, floatBits(500.0f), 10, 2}},
        {"a float that is not a number", {9, Snapshot, floatBits(nan), 10, 1}},
        {"an infinite float", {9, Snapshot, floatBits(infinite), 10, 1}},
    };
    for (const auto& c : cases) {
        // All cases share one record and one item, so the error is cleared and the item armed
        // again for each.
        record.error = 0;
        item.expectMessageReply();
        receive(replyFrame(Seq, MANDOLIN_ID_GET_APPLICATION_PARAMETER, c.payload));
        EXPECT_TRUE(item.waitForMessageReply(0)) << c.what;
        EXPECT_EQ(record.error, 12) << c.what;
        EXPECT_FLOAT_EQ(requested[3][9].toFloat(), 100.0f) << c.what;
        EXPECT_FALSE(requested[3][10].toBool()) << c.what;
        EXPECT_EQ(listener.count, 0) << c.what;
    }
}

TEST_F(ParameterReplyTest, ABadReplyFailsTheDownloadThatWaitsForIt)
{
    {
        // The download registers a reply of its own, so the one made by SetUp() is taken out.
        // TearDown() removes the number again, which does nothing when it is absent.
        QMutexLocker lock(&specifics->messaging()->replyMutex);
        specifics->messaging()->pendingReplies.remove(Seq);
    }
    item.setReplyUserData(nullptr);
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map[3].insert(9, Param(100.0f, 100.0f, 20.0f, 20000.0f));
    const int result = runAnswered([&] { return specifics->downloadParameters(map, &item); },
                                   [](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id != MANDOLIN_ID_GET_APPLICATION_PARAMETER)
                                           return std::nullopt;
                                       return replyFrame(frame.sequence, frame.id, {9, Snapshot});
                                   });
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultNack);
    EXPECT_TRUE(map.isEmpty());
    // An unusable reply counts like a refusal: the message is tried three times before the
    // download gives up and empties the map.
    EXPECT_EQ(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size(), 3u);
}

// The governor pushes values by itself, to any PC, and after a state sync
// its whole state: ids the PC's map does not hold yet are added beside the
// known ones.
class ParameterPushTest : public UploadFixture
{
protected:
    // No request is registered for the number 7, so the values are handled without anyone waiting
    // for them.
    void push(const std::vector<uint32_t>& payload)
    {
        Message message;
        buildWords(message, 7, MANDOLIN_ID_SET_APPLICATION_PARAMETER, payload, 0);
        receive(frameOf(message.message, 0x0A0B0C0D0E0F0000ull));
    }
};

TEST_F(ParameterPushTest, APushStoresKnownIdsByTypeAndAddsUnknownOnes)
{
    specifics->currentParameters[3].insert(9, Param(100.0f, 100.0f, 20.0f, 20000.0f));
    push({9, Snapshot, floatBits(500.0f)});
    EXPECT_FLOAT_EQ(specifics->currentParameters[3][9].toFloat(), 500.0f);

    // Id 9 is known as a float, so its word is read as float bits; id 99 is new, and its word 1
    // reads back as the integer 1.
    push({9, Snapshot, floatBits(600.0f), 99, 1});
    EXPECT_FLOAT_EQ(specifics->currentParameters[3][9].toFloat(), 600.0f);
    EXPECT_EQ(specifics->currentParameters[3].value(99).toInt(), 1);

    push({44, Snapshot, 3});
    EXPECT_EQ(specifics->currentParameters[3].value(44).toInt(), 3);
}

TEST_F(ParameterPushTest, AStateSyncBlockBeyondTheDictionaryReachesTheCurrentMapWhole)
{
    specifics->currentParameters[3].insert(41, Param(0.0f, 0.0f, -100.0f, 100.0f));
    // The governor's value block: the first id, the target, then one value
    // per id from there on, past the 44 the dictionary numbers.
    const uint32_t first = 41;
    const uint32_t count = 10;
    // Without the pair flag only the first id is sent and the values count up from it: ten values
    // cover ids 41 to 50.
    std::vector<uint32_t> payload{first, 3u << 8};
    for (uint32_t i = 0; i < count; ++i)
        payload.push_back(i == 0 ? floatBits(12.5f) : 1000 + i);
    push(payload);

    const ZOKDeviceParameterInterface::ParameterGroup& current = specifics->currentParameters[3];
    EXPECT_FLOAT_EQ(current.value(41).toFloat(), 12.5f);
    // The added ids are compared by their raw words: id 42 holds 1001 and id 50 holds 1009.
    for (uint32_t i = 1; i < count; ++i)
        EXPECT_EQ(current.value(int(first + i)).value().payload, 1000 + i) << first + i;
}

} // namespace
} // namespace zok::uploadtest
