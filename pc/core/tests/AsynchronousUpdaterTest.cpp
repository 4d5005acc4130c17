#include "core/AsynchronousUpdater.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using zok::testing::runEventLoopFor;
using zok::testing::runEventLoopUntil;

namespace {

// Records every handler call with the time since the clock was started.
class RecordingUpdater : public zok::AsynchronousUpdater
{
public:
    struct Call
    {
        int id;
        bool withArgument;
        qint64 atMs;
    };

    RecordingUpdater() { clock.start(); }

    void handleAsyncUpdate(int requestId) override { record(requestId, true); }
    void handleAsyncUpdate() override { record(0, false); }

    QElapsedTimer clock;
    std::vector<Call> calls;
    int retriggers = 0;
    QThread* ranOn = nullptr;

private:
    void record(int id, bool withArgument)
    {
        calls.push_back({id, withArgument, clock.elapsed()});
        ranOn = QThread::currentThread();
        if (retriggers > 0) {
            --retriggers;
            triggerAsyncUpdate(id, 30);
        }
    }
};

// Coarse Qt timers may fire up to 5 % early.
constexpr qint64 earlyMarginMs = 5;
// Waits for handler calls; only a machine that stalls for this long makes it fail.
constexpr int generousWaitMs = 10000;

// Between requests the thread sleeps rather than serving its event loop, so that a
// slow machine can delay the pending timer but never fire it between the requests.
void pause(unsigned long milliseconds)
{
    QThread::msleep(milliseconds);
}

TEST(AsynchronousUpdater, RequestsWithinTheDelayMergeIntoOneUpdate)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(0, 50);
    pause(10);
    updater.triggerAsyncUpdate(0, 50);
    pause(10);
    updater.triggerAsyncUpdate(0, 50);

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, generousWaitMs));
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_EQ(updater.calls[0].id, 0);
    EXPECT_FALSE(updater.calls[0].withArgument);
    EXPECT_GE(updater.calls[0].atMs, 50 - earlyMarginMs);
}

TEST(AsynchronousUpdater, ForcedRequestStartsTheDelayAgain)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(0, 50);
    pause(30);
    const qint64 forcedAt = updater.clock.elapsed();
    updater.triggerAsyncUpdate(0, 50, true);

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, generousWaitMs));
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_GE(updater.calls[0].atMs - forcedAt, 50 - earlyMarginMs);
}

TEST(AsynchronousUpdater, APendingUpdateRunsNowWhenAskedAndNotAgainLater)
{
    RecordingUpdater updater;
    updater.handleUpdateNowIfNeeded(0);
    EXPECT_TRUE(updater.calls.empty()) << "nothing pending";
    updater.triggerAsyncUpdate(0, 40);
    updater.triggerAsyncUpdate(3, 40);
    updater.handleUpdateNowIfNeeded(0);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_EQ(updater.calls[0].id, 0);
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 2u) << "only the other id was still pending";
    EXPECT_EQ(updater.calls[1].id, 3);
}

TEST(AsynchronousUpdater, EachIdGetsItsOwnHandlerCall)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(7, 20);
    updater.triggerAsyncUpdate(0, 20);
    updater.triggerAsyncUpdate(7, 20);

    ASSERT_TRUE(runEventLoopUntil([&] { return updater.calls.size() >= 2; }, generousWaitMs));
    runEventLoopFor(100);
    ASSERT_EQ(updater.calls.size(), 2u);
    std::vector<std::pair<int, bool>> heard;
    for (const auto& call : updater.calls)
        heard.emplace_back(call.id, call.withArgument);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{0, false}, {7, true}}));
}

TEST(AsynchronousUpdater, RequestWhileThePendingUpdateIsLateStartsTheDelayAgain)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(0, 50);
    // The event loop is busy well past delay + 100 ms, so the pending update is late.
    pause(200);
    const qint64 lateRequestAt = updater.clock.elapsed();
    updater.triggerAsyncUpdate(0, 50);

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, generousWaitMs));
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_GE(updater.calls[0].atMs - lateRequestAt, 50 - earlyMarginMs);
}

TEST(AsynchronousUpdater, RequestFromTheHandlerRunsItAgain)
{
    RecordingUpdater updater;
    updater.retriggers = 1;
    updater.triggerAsyncUpdate(3, 20);

    ASSERT_TRUE(runEventLoopUntil([&] { return updater.calls.size() >= 2; }, generousWaitMs));
    runEventLoopFor(100);
    ASSERT_EQ(updater.calls.size(), 2u);
    EXPECT_EQ(updater.calls[1].id, 3);
    EXPECT_GE(updater.calls[1].atMs - updater.calls[0].atMs, 30 - earlyMarginMs);
}

// Counts into a number that outlives it, so a call after its destruction shows.
class CountingUpdater : public zok::AsynchronousUpdater
{
public:
    explicit CountingUpdater(int& count)
        : count(count)
    {
    }
    void handleAsyncUpdate(int) override { ++count; }
    void handleAsyncUpdate() override { ++count; }

private:
    int& count;
};

TEST(AsynchronousUpdater, DestroyedUpdaterRunsNoHandler)
{
    int count = 0;
    auto updater = std::make_unique<CountingUpdater>(count);
    updater->triggerAsyncUpdate(0, 20);
    updater->triggerAsyncUpdate(5, 20);
    updater.reset();
    runEventLoopFor(100);
    EXPECT_EQ(count, 0);
}

TEST(AsynchronousUpdater, RequestFromAnotherThreadRunsOnTheUpdatersThread)
{
    RecordingUpdater updater;
    std::thread worker([&] {
        updater.triggerAsyncUpdate(0, 20);
        updater.triggerAsyncUpdate(0, 20);
    });
    worker.join();

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, generousWaitMs));
    runEventLoopFor(100);
    EXPECT_EQ(updater.calls.size(), 1u);
    EXPECT_EQ(updater.ranOn, QThread::currentThread());
}

TEST(AsynchronousUpdater, RequestQueuedFromAnotherThreadDiesWithTheUpdater)
{
    int count = 0;
    auto updater = std::make_unique<CountingUpdater>(count);
    std::thread worker([&] { updater->triggerAsyncUpdate(0, 10); });
    worker.join();
    updater.reset();
    runEventLoopFor(60);
    EXPECT_EQ(count, 0);
}

} // namespace
