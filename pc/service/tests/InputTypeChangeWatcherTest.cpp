/*
 * Checks that the watcher polls a Dante device's specifics away from the GUI thread, signals only
 * when the answer changes, and never lets two checks overlap. ScriptedSpecifics plays back a list
 * of answers and SlowSpecifics blocks inside its read. Both share their state with the clone the
 * device keeps, so the tests can follow the polling through atomic counters while the watcher
 * works.
 */
#include "service/InputTypeChangeWatcher.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace zok;

// What the module answers, shared by the prototype and the clone the device keeps.
struct Answers
{
    // Guards queue and last; the two atomics are used without it.
    std::mutex lock;
    std::vector<int> queue;
    int last = 0;
    std::atomic<bool> readOnGuiThread{false};
    std::atomic<int> reads{0};
};

class ScriptedSpecifics : public recordtest::BareSpecifics
{
public:
    explicit ScriptedSpecifics(std::shared_ptr<Answers> answers) : answers(std::move(answers)) {}
    DanteDeviceSpecifics* clone() const override { return new ScriptedSpecifics(answers); }
    // Takes the next scripted answer, and once the list is used up repeats the last one, so that
    // further polls bring no change.
    int inputSource() override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            answers->readOnGuiThread = true;
        ++answers->reads;
        std::lock_guard<std::mutex> hold(answers->lock);
        if (!answers->queue.empty()) {
            answers->last = answers->queue.front();
            answers->queue.erase(answers->queue.begin());
        }
        return answers->last;
    }
    std::shared_ptr<Answers> answers;
};

constexpr int shortPeriodMs = 20;

TEST(InputTypeChangeWatcher, TellsEachChangeOfTheAnswerFromItsOwnThread)
{
    auto answers = std::make_shared<Answers>();
    // Traced through: 0 0 gives nothing, 1 1 gives one signal, 2 gives one, -1 -1 gives one, and
    // the final 1 gives one more. An answer of -1 counts as a change like any other.
    answers->queue = {0, 0, 1, 1, 2, -1, -1, 1};
    DanteDevice device(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    ScriptedSpecifics prototype(answers);
    device.setSpecifics(&prototype);
    std::vector<int> told;
    {
        // The inner scope destroys the watcher before the results are compared, so nothing is
        // added meanwhile.
        InputTypeChangeWatcher watcher(&device, shortPeriodMs);
        QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int type) {
            // The lambda is connected without a context object and so runs on the emitting thread.
            // That this is the GUI thread is what lets told do without a lock.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            told.push_back(type);
        });
        // Ten reads are more than the eight scripted answers, so the whole list has been played.
        // The two further periods let the last signal arrive.
        ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return answers->reads >= 10; }, 10000));
        zok::testing::runEventLoopFor(2 * shortPeriodMs);
    }
    // A first answer of 0 is the start and tells nothing.
    EXPECT_EQ(told, (std::vector<int>{1, 2, -1, 1}));
    EXPECT_FALSE(answers->readOnGuiThread);
}

TEST(InputTypeChangeWatcher, ADeviceWithoutSpecificsNeverTells)
{
    DanteDevice device(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    InputTypeChangeWatcher watcher(&device, shortPeriodMs);
    int told = 0;
    QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int) { ++told; });
    zok::testing::runEventLoopFor(10 * shortPeriodMs);
    EXPECT_EQ(told, 0);
}

// A module that takes its time: each read waits on the worker's item, as a
// read of the device does, and counts how many run at once.
struct SlowAnswers
{
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> reads{0};
    std::atomic<int> answered{0};
    // Set by the test before the device gets its specifics, and not changed after that, so it need
    // not be atomic.
    unsigned long waitMs = 0;
};

class SlowSpecifics : public recordtest::BareSpecifics
{
public:
    explicit SlowSpecifics(std::shared_ptr<SlowAnswers> answers) : answers(std::move(answers)) {}
    DanteDeviceSpecifics* clone() const override { return new SlowSpecifics(answers); }
    int inputSource() override { return -1; }
    // No reply is sent, so running out of time is the normal path here and counts as answered.
    // Being woken or cancelled gives -1 and is not counted.
    int readInputType(DanteThreadItem* worker) override
    {
        const int now = ++answers->running;
        answers->mostAtOnce = std::max(answers->mostAtOnce.load(), now);
        const int read = ++answers->reads;
        worker->expectMessageReply();
        const bool woken = worker->waitForMessageReply(answers->waitMs);
        --answers->running;
        if (woken || worker->isCancelled())
            return -1;
        ++answers->answered;
        // The first read gives 2, the second 3 and so on, so every answered check is a change the
        // watcher has to tell.
        return read + 1;
    }
    std::shared_ptr<SlowAnswers> answers;
};

TEST(InputTypeChangeWatcher, ASlowReplyDelaysTheNextCheckInsteadOfOverlapping)
{
    auto answers = std::make_shared<SlowAnswers>();
    // 100 ms, or five polling periods: a watcher that began a check each period regardless would
    // have several running at once.
    answers->waitMs = 5 * shortPeriodMs;
    DanteDevice device(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    SlowSpecifics prototype(answers);
    device.setSpecifics(&prototype);
    int told = 0;
    {
        InputTypeChangeWatcher watcher(&device, shortPeriodMs);
        QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int) { ++told; });
        ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return told >= 3; }, 20000));
    }
    EXPECT_EQ(answers->mostAtOnce, 1);
}

TEST(InputTypeChangeWatcher, DestroyingItDuringAPendingCheckEndsTheCheckWithoutASignal)
{
    auto answers = std::make_shared<SlowAnswers>();
    // Two minutes, far longer than the test allows, so the read cannot finish by itself.
    answers->waitMs = 120000;
    DanteDevice device(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    SlowSpecifics prototype(answers);
    device.setSpecifics(&prototype);
    int told = 0;
    QElapsedTimer destruction;
    {
        InputTypeChangeWatcher watcher(&device, shortPeriodMs);
        QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int) { ++told; });
        // The watcher must be destroyed while a read is blocked, so the test first waits until one
        // is running.
        ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return answers->running > 0; }, 10000));
        // The last statement of the scope, so the clock measures the watcher's destructor alone.
        destruction.start();
    }
    // Far below the read's own wait: the cancel woke it.
    EXPECT_LT(destruction.elapsed(), 10000);
    // Gives a signal that was still queued the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(answers->answered, 0);
}

} // namespace
