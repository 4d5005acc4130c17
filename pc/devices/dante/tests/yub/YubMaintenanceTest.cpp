#include "devices/dante/tests/yub/YubRequestFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace zok::yubtest {
namespace {

using YubMaintenanceTest = YubRequestFixture;

TEST_F(YubMaintenanceTest, SnapshotsAndUpdateEventsAreTrueOnlyWhenAnsweredWithoutError)
{
    shape([](ShapedProduct&) {});
    EXPECT_FALSE(shaped->beginUpdate(nullptr));
    EXPECT_FALSE(shaped->endUpdate(nullptr));
    EXPECT_FALSE(shaped->reboot(nullptr, 1));
    EXPECT_FALSE(shaped->ping(nullptr));
    EXPECT_TRUE(shaped->loadSnapshot(nullptr, 0));
    std::vector<SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{MANDOLIN_APP_LOAD_SNAPSHOT, 1}));

    struct Row
    {
        const char* what;
        std::function<bool(DanteThreadItem*)> request;
        std::vector<uint32_t> payload;
        quint8 flags;
        bool result;
    };
    const Row rows[] = {
        {"store 4", [this](DanteThreadItem* item) { return shaped->storeSnapshot(item, 4); },
         {MANDOLIN_APP_STORE_SNAPSHOT, 4}, MANDOLIN_FLAG_REPLY, true},
        {"begin", [this](DanteThreadItem* item) { return shaped->beginUpdate(item); },
         {MANDOLIN_EVENT_BEGIN_UPDATE}, MANDOLIN_FLAG_REPLY, true},
        // Another PC's update runs: the governor refuses with 2.
        {"begin refused", [this](DanteThreadItem* item) { return shaped->beginUpdate(item); },
         {MANDOLIN_EVENT_BEGIN_UPDATE}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, false},
        {"end", [this](DanteThreadItem* item) { return shaped->endUpdate(item); },
         {MANDOLIN_EVENT_END_UPDATE}, MANDOLIN_FLAG_REPLY, true},
        {"reboot type 1", [this](DanteThreadItem* item) { return shaped->reboot(item, 1); }, {4},
         MANDOLIN_FLAG_REPLY, true},
    };
    size_t count = sent().size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunningRequest request([&](DanteThreadItem* item) { return row.request(item) ? 1 : 0; });
        frames = sentAfter(count, 1);
        ASSERT_EQ(frames.size(), 1u);
        ++count;
        EXPECT_EQ(frames[0].payload, row.payload);
        const std::vector<uint32_t> answer =
            row.flags & MANDOLIN_FLAG_NACK ? std::vector<uint32_t>{row.payload[0], 2} : std::vector<uint32_t>{};
        receiveShaped(replyFrame(answer, frames[0].id, frames[0].sequence, row.flags));
        EXPECT_EQ(request.finish(), row.result ? 1 : 0);
    }
}

class YubDspStartTest : public YubRequestFixture
{
protected:
    void SetUp() override
    {
        YubRequestFixture::SetUp();
        shape([](ShapedProduct& product) {
            product.mask = DanteDeviceSpecificsYub::GovernorBit | DanteDeviceSpecificsYub::Dsp1Bit;
        });
        shaped->dspStartTiming.startDelayMs = 200;
        shaped->dspStartTiming.stepMs = 20;
        shaped->dspStartTiming.budgetMs = 100;
    }

    // Answers every software request of DSP1 with the kind as its second
    // entry until the request ends.
    int answeredWith(quint32 kind)
    {
        RunningRequest wait([this](DanteThreadItem* item) { return shaped->waitForDsps(item) ? 1 : 0; });
        size_t handled = 0;
        zok::testing::runEventLoopUntil(
            [&] {
                const std::vector<SentFrame> frames = sent();
                for (; handled < frames.size(); ++handled) {
                    EXPECT_EQ(nestedNode(frames[handled]), 3u);
                    receiveShaped(nestedReply(3, MANDOLIN_ID_GET_SOFTWARE_INFO, {3, kind, 0x10000, 5, 0x10000},
                                              frames[handled].sequence));
                }
                return wait.done.load();
            },
            10000);
        asked = handled;
        return wait.finish();
    }

    size_t asked = 0;
};

TEST_F(YubDspStartTest, TheDspsRunOnceTheirApplicationAnswers)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(answeredWith(5), 1);
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_EQ(asked, 1u);
}

TEST_F(YubDspStartTest, ABootLoaderAnsweringSpendsTheBudget)
{
    EXPECT_EQ(answeredWith(4), 0);
    // 100 ms of budget at 20 ms an answer.
    EXPECT_EQ(asked, 5u);
}

TEST_F(YubDspStartTest, ProductsWithoutDspsNeedNoWaitAndCancellingEndsIt)
{
    ShapedProduct governorOnly;
    governorOnly.mask = DanteDeviceSpecificsYub::GovernorBit;
    EXPECT_TRUE(governorOnly.waitForDsps(nullptr));
    shaped->dspStartTiming.startDelayMs = 60000;
    RunningRequest wait([this](DanteThreadItem* item) { return shaped->waitForDsps(item) ? 1 : 0; });
    zok::testing::runEventLoopFor(50);
    wait.item.cancel();
    EXPECT_EQ(wait.finish(), 0);
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace zok::yubtest
