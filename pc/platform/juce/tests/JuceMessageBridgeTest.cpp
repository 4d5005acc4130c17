/*
 * Tests that JUCE timers, change messages and calls from other threads arrive through the Qt event
 * loop. A test starts something on the JUCE side, runs the loop until a counter or flag shows the
 * delivery or a time limit ends the wait, then checks how often or on which thread it ran.
 */
#include "testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class CountingTimer : public juce::Timer
{
public:
    void timerCallback() override
    {
        ++calls;
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // Stopping at the third call keeps the count at 3, so the wait for exactly 3 cannot miss
        // it.
        if (calls == 3)
            stopTimer();
    }
    int calls = 0;
    bool onGuiThread = false;
};

TEST(JuceMessageBridge, JuceTimerFiresInsideTheQtEventLoop)
{
    CountingTimer timer;
    QElapsedTimer clock;
    clock.start();
    timer.startTimer(50);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return timer.calls == 3; }, 5000));
    EXPECT_TRUE(timer.onGuiThread);
    // Three periods of 50 ms: not early, and not held back by a sleeping loop.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_LT(clock.elapsed(), 2000);
}

class CountingChangeListener : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

TEST(JuceMessageBridge, ChangeMessagesAreCoalescedAndDelivered)
{
    juce::ChangeBroadcaster broadcaster;
    CountingChangeListener listener;
    broadcaster.addChangeListener(&listener);
    broadcaster.sendChangeMessage();
    broadcaster.sendChangeMessage();
    // Sending just posts a message, so nothing has arrived before the loop runs.
    EXPECT_EQ(listener.calls, 0);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return listener.calls > 0; }, 2000));
    // A second delivery would show up in this extra time.
    zok::testing::runEventLoopFor(50);
    EXPECT_EQ(listener.calls, 1);
    broadcaster.removeChangeListener(&listener);
}

TEST(JuceMessageBridge, CallsFromOtherThreadsRunOnTheGuiThread)
{
    std::atomic<bool> ranOnGuiThread{false};
    std::atomic<bool> ran{false};
    QThread* gui = QCoreApplication::instance()->thread();
    std::thread worker([&] {
        juce::MessageManager::callAsync([&] {
            ranOnGuiThread = QThread::currentThread() == gui;
            ran = true;
        });
    });
    // The worker posts the call without waiting for it, so it can end before the loop runs it.
    worker.join();
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return ran.load(); }, 2000));
    EXPECT_TRUE(ranOnGuiThread);
    EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
}

} // namespace
