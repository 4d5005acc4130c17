#include "service/InputTypeChangeWatcher.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace zok;

// What the module answers, shared by the prototype and the clone the device keeps.
struct Answers
{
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
    answers->queue = {0, 0, 1, 1, 2, -1, -1, 1};
    DanteDevice device(QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("id"));
    ScriptedSpecifics prototype(answers);
    device.setSpecifics(&prototype);
    std::vector<int> told;
    {
        InputTypeChangeWatcher watcher(&device, shortPeriodMs);
        QObject::connect(&watcher, &InputTypeChangeWatcher::inputTypeChanged, [&](int type) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            told.push_back(type);
        });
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

} // namespace
