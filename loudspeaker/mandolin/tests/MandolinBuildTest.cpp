#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "mandolin/tests/MandolinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A message over a payload store of the largest size.
struct Built {
    Built() { message.payload = store.data(); }
    std::vector<uint32_t> words() const { return std::vector<uint32_t>(store.begin(), store.begin() + message.length); }
    std::vector<uint32_t> store = std::vector<uint32_t>(MANDOLIN_PAYLOAD_BUFFER_WORDS);
    MandolinMsg message{};
};

TEST(MandolinBuildTest, SetParametersWithOnePairGivesNumberTargetWordAndValue)
{
    Built set;
    const uint32_t number = 12, value = 0x3F800000;
    ASSERT_EQ(MANDOLIN_BuildSetParameters(&set.message, 7, 2, &number, &value, 1, false), 1);
    EXPECT_EQ(set.message.id, MANDOLIN_MSG_SET_APPLICATION_PARAMETER);
    EXPECT_EQ(set.message.length, 3);
    EXPECT_EQ(set.words(), (std::vector<uint32_t>{12, 0x20000000u | (2u << 8), value}));
    EXPECT_EQ(set.message.flags, 0);
    EXPECT_EQ(set.message.sequence, 7);

    const uint32_t numbers[2] = {12, 40}, values[2] = {1, 2};
    ASSERT_EQ(MANDOLIN_BuildSetParameters(&set.message, 8, 0, numbers, values, 2, true), 1);
    EXPECT_EQ(set.words(), (std::vector<uint32_t>{12, 0x20000000u, 1, 40, 2}));
    EXPECT_EQ(set.message.flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(MANDOLIN_BuildSetParameters(&set.message, 8, 0, numbers, values, 0, false), 0);
}

TEST(MandolinBuildTest, NestedPutsInnerIdAboveTheNode)
{
    Built inner;
    inner.store[0] = 0xAAAA;
    inner.store[1] = 0xBBBB;
    inner.message.length = 2;
    inner.message.id = MANDOLIN_MSG_GET_APPLICATION_PARAMETER;
    Built nested;
    ASSERT_EQ(MANDOLIN_BuildNested(&nested.message, 3, MANDOLIN_NODE_DSP1, &inner.message), 1);
    EXPECT_EQ(nested.message.id, MANDOLIN_MSG_NESTED);
    EXPECT_EQ(nested.words(), (std::vector<uint32_t>{(18u << 16) + 3, 0xAAAA, 0xBBBB}));
}

TEST(MandolinBuildTest, AckOfANoReplyRequestBuildsNothing)
{
    Built request;
    request.store[0] = MANDOLIN_CUSTOM_TIME;
    request.message.length = 1;
    request.message.id = MANDOLIN_MSG_CUSTOM;
    request.message.sequence = 9;
    request.message.flags = MANDOLIN_FLAG_NO_REPLY;
    Built reply;
    reply.message.id = 0x55;
    EXPECT_EQ(MANDOLIN_MakeAck(&reply.message, &request.message), 0);
    EXPECT_EQ(reply.message.id, 0x55);

    request.message.flags = MANDOLIN_FLAG_CARRIED;
    ASSERT_EQ(MANDOLIN_MakeAck(&reply.message, &request.message), 1);
    EXPECT_EQ(reply.message.flags, MANDOLIN_FLAG_CARRIED | MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(reply.message.sequence, 9);
    EXPECT_EQ(reply.words(), (std::vector<uint32_t>{MANDOLIN_CUSTOM_TIME}));
}

TEST(MandolinBuildTest, NamesAndBytesArePaddedToWholeWords)
{
    Built open;
    // Without data the file is opened for reading, which a negative word 0 asks for.
    ASSERT_EQ(MANDOLIN_SetStringPayload(&open.message, 1, 0x01020304, "a.bin", nullptr), 1);
    EXPECT_EQ(open.words(), (std::vector<uint32_t>{0x80020304, 0x612E6269, 0x6E000000}));
    const uint8_t data[1] = {0};
    ASSERT_EQ(MANDOLIN_SetStringPayload(&open.message, 1, 0x01020304, "a.bin", data), 1);
    EXPECT_EQ(open.store[0], 0x00020304u);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    Built post;
    ASSERT_EQ(MANDOLIN_BuildPostFile(&post.message, 1, 6, 100, 0, bytes, 5), 1);
    EXPECT_EQ(post.words(), (std::vector<uint32_t>{6, 100, 0, 5, 0x01020304, 0x05000000}));
}

TEST(MandolinBuildTest, FixedFormsCarryTheirIdAndWords)
{
    struct Case {
        const char* name;
        int (*build)(MandolinMsg*);
        uint8_t id;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"ping", [](MandolinMsg* m) { return MANDOLIN_BuildPing(m, 1); }, MANDOLIN_MSG_PING, {}},
        {"identify", [](MandolinMsg* m) { return MANDOLIN_BuildIdentify(m, 1, 30); }, 6, {4, 30}},
        {"end update", [](MandolinMsg* m) { return MANDOLIN_BuildEndUpdate(m, 1); }, 6, {9}},
        {"file info", [](MandolinMsg* m) { return MANDOLIN_BuildGetFileInfo(m, 1, 5); }, 9, {2, 5}},
        {"get", [](MandolinMsg* m) { const uint32_t n[2] = {3, 9}; return MANDOLIN_BuildGetParameters(m, 1, 1, n, 2); },
         18, {3, 1u << 8, 9}},
        {"get pairs", [](MandolinMsg* m) { const uint32_t n[3] = {3, 9, 4}; return MANDOLIN_BuildGetParameterPairs(m, 1, 3, n, 3); },
         18, {3, 0x20000300u, 9, 4}},
        {"subscribe", [](MandolinMsg* m) { return MANDOLIN_BuildSubscribe(m, 1, 4, 1, 100); }, 21,
         {4, 0x1F000100u, 100u << 16}},
        {"empty list", [](MandolinMsg* m) { return MANDOLIN_BuildCreateParameterList(m, 1, 4, nullptr, 0); }, 22, {4, 0}},
        {"sweep stop", [](MandolinMsg* m) { return MANDOLIN_BuildSweepDspStop(m, 1); }, 112, {7, 9}},
        {"product sweep start", [](MandolinMsg* m) { return MANDOLIN_BuildMicsweepDspStart(m, 1, 3, 0x3F000000u, 48); },
         112, {7, 7, 3, 0x3F000000u, 48}},
        {"irda 3", [](MandolinMsg* m) { return MANDOLIN_BuildIrdaCommand(m, 1, 3, 77); }, 112, {10, 3, 77}},
        {"test 77", [](MandolinMsg* m) { const uint32_t a[6] = {1, 2, 3, 4, 5, 6}; return MANDOLIN_BuildTest(m, 1, 77, a); },
         8, {77, 1, 2, 3, 4, 5, 6}},
        {"test 4", [](MandolinMsg* m) { return MANDOLIN_BuildTest(m, 1, 4, nullptr); }, 8, {4}},
    };
    for (const Case& c : cases) {
        Built built;
        ASSERT_EQ(c.build(&built.message), 1) << c.name;
        EXPECT_EQ(built.message.id, c.id) << c.name;
        EXPECT_EQ(built.words(), c.words) << c.name;
        EXPECT_EQ(built.message.start, MANDOLIN_START) << c.name;
    }
    Built unknown;
    EXPECT_EQ(MANDOLIN_BuildTest(&unknown.message, 1, 11, nullptr), 0);
    MandolinMsg roomless{};
    EXPECT_EQ(MANDOLIN_BuildReboot(&roomless, 1, 2), 0);
    EXPECT_EQ(MANDOLIN_BuildMicsweepDspStart(&roomless, 1, 3, 0, 48), 0);
}

TEST(MandolinBuildTest, QueuedSetTakesTheNewerValuesInPairForm)
{
    Built queued;
    const uint32_t values[3] = {10, 11, 12};
    queued.store[0] = 5;
    queued.store[1] = 0x00000203;
    std::copy(values, values + 3, queued.store.begin() + 2);
    queued.message.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    queued.message.length = 5;
    Built newer;
    const uint32_t numbers[2] = {6, 9}, newValues[2] = {21, 29};
    ASSERT_EQ(MANDOLIN_BuildSetParameters(&newer.message, 4, 2, numbers, newValues, 2, false), 1);
    uint32_t size = MANDOLIN_MergeSetMessages(&queued.message, &newer.message, 8 + 4 * 2049);
    EXPECT_EQ(size, 4u * (9 + 3));
    EXPECT_EQ(queued.words(), (std::vector<uint32_t>{5, 0x20000203u, 10, 6, 21, 7, 12, 9, 29}));
    newer.store[1] = 0x20000100;
    EXPECT_EQ(MANDOLIN_MergeSetMessages(&queued.message, &newer.message, 8 + 4 * 2049), 0u);
}

TEST(MandolinBuildTest, MergeThatWouldPassTheLongestMessageIsRefused)
{
    // 1100 consecutive values take 1102 words; in pair form they would take
    // 2201, although the store has room for them.
    std::vector<uint32_t> store(4 * MANDOLIN_PAYLOAD_BUFFER_WORDS);
    store[0] = 1;
    store[1] = 0x00000200;
    MandolinMsg queued{};
    queued.payload = store.data();
    queued.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    queued.length = 1102;
    Built newer;
    const uint32_t number = 1, value = 5;
    ASSERT_EQ(MANDOLIN_BuildSetParameters(&newer.message, 4, 2, &number, &value, 1, false), 1);
    EXPECT_EQ(MANDOLIN_MergeSetMessages(&queued, &newer.message, uint32_t(4 * store.size())), 0u);
    EXPECT_EQ(queued.length, 1102);
}

TEST(MandolinBuildTest, RingCopyAndPeekKeepTheWireForm)
{
    std::vector<uint8_t> storage(64);
    RingBuffer ring;
    RingBuffer_Init(&ring, 64, storage.data());
    Built message;
    ASSERT_EQ(MANDOLIN_BuildReboot(&message.message, 3, 1), 1);
    ASSERT_EQ(MANDOLIN_SerializeToRing(&ring, &message.message), 1);
    EXPECT_EQ(RingBuffer_Used(&ring), 16u);
    Built peeked;
    EXPECT_EQ(MANDOLIN_PeekRingMessage(&ring, &peeked.message), 16u);
    EXPECT_EQ(RingBuffer_Used(&ring), 16u);
    EXPECT_EQ(peeked.message.headerCheck, message.message.headerCheck);
    EXPECT_EQ(peeked.store[1], message.store[1]);
    RingBuffer_Skip(&ring, 20);
    RingBuffer_Init(&ring, 16, storage.data());
    EXPECT_EQ(MANDOLIN_SerializeToRing(&ring, &message.message), 0);
    Built copy;
    EXPECT_EQ(MANDOLIN_CopyMsg(&copy.message, &message.message, 15), 0u);
    EXPECT_EQ(MANDOLIN_CopyMsg(&copy.message, &message.message, 16), 16u);
    EXPECT_EQ(copy.store[1], message.store[1]);
}

} // namespace
