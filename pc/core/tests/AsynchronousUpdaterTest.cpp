#include "core/AsynchronousUpdater.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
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
        qint64 atMs;
    };

    RecordingUpdater() { clock.start(); }

    void handleAsyncUpdate(int requestId) override { record(requestId); }
    void handleAsyncUpdate() override { record(0); }

    QElapsedTimer clock;
    std::vector<Call> calls;
    int retriggers = 0;
    QThread* ranOn = nullptr;

private:
    void record(int id)
    {
        calls.push_back({id, clock.elapsed()});
        ranOn = QThread::currentThread();
        if (retriggers > 0) {
            --retriggers;
            triggerAsyncUpdate(id, 30);
        }
    }
};

// Coarse Qt timers may fire up to 5 % early.
constexpr qint64 earlyMarginMs = 5;

TEST(AsynchronousUpdater, RequestsWithinTheDelayMergeIntoOneUpdate)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(0, 50);
    runEventLoopFor(10);
    updater.triggerAsyncUpdate(0, 50);
    runEventLoopFor(10);
    updater.triggerAsyncUpdate(0, 50);

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, 2000));
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_EQ(updater.calls[0].id, 0);
    EXPECT_GE(updater.calls[0].atMs, 50 - earlyMarginMs);
}

TEST(AsynchronousUpdater, ForcedRequestStartsTheDelayAgain)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(0, 50);
    runEventLoopFor(30);
    const qint64 forcedAt = updater.clock.elapsed();
    updater.triggerAsyncUpdate(0, 50, true);

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, 2000));
    runEventLoopFor(150);
    ASSERT_EQ(updater.calls.size(), 1u);
    EXPECT_GE(updater.calls[0].atMs - forcedAt, 50 - earlyMarginMs);
}

TEST(AsynchronousUpdater, EachIdGetsItsOwnHandlerCall)
{
    RecordingUpdater updater;
    updater.triggerAsyncUpdate(7, 20);
    updater.triggerAsyncUpdate(0, 20);
    updater.triggerAsyncUpdate(7, 20);

    ASSERT_TRUE(runEventLoopUntil([&] { return updater.calls.size() >= 2; }, 2000));
    runEventLoopFor(100);
    ASSERT_EQ(updater.calls.size(), 2u);
    std::vector<int> ids{updater.calls[0].id, updater.calls[1].id};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 7}));
}

TEST(AsynchronousUpdater, RequestFromTheHandlerRunsItAgain)
{
    RecordingUpdater updater;
    updater.retriggers = 1;
    updater.triggerAsyncUpdate(3, 20);

    ASSERT_TRUE(runEventLoopUntil([&] { return updater.calls.size() >= 2; }, 2000));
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

    ASSERT_TRUE(runEventLoopUntil([&] { return !updater.calls.empty(); }, 2000));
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
