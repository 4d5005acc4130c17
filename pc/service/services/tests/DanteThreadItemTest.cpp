/*
 * Tests how a chain of items passes work to its root: progress is rescaled on the way up, while
 * the cancel flag, the reply record and the two wait and notify pairs are shared by the whole
 * chain. The tests therefore often act on one item and check another. The waiting tests run real
 * threads and compare elapsed time with limits well below the wait's own timeout, so that a wait
 * which merely ran out cannot pass for one that was woken.
 */
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Stands at the top of a chain and keeps what arrives there, after the children have mapped it.
// The step override stores just the value and drops the other arguments.
class RecordingRoot : public DanteThreadItem
{
public:
    void reportMessage(const QString& text) override { messages.push_back(text); }
    void reportProgress(float fraction) override { progress.push_back(fraction); }
    void reportStepProgress(quint8, quint8, quint8 value, bool) override { steps.push_back(value); }

    std::vector<QString> messages;
    std::vector<float> progress;
    std::vector<int> steps;
};

TEST(DanteThreadItemTest, ProgressIsMappedThroughEveryLevelOfTheChain)
{
    RecordingRoot root;
    DanteThreadItem half(&root, 0.0f, 0.5f);
    DanteThreadItem step(&half, 0.5f, 0.75f);
    DanteThreadItem quarter(&root, 0.5f, 0.75f);

    // Mapped twice: 1.0 becomes 0.75 in step's range 0.5 to 0.75, and half of that, 0.375, in
    // half's range 0 to 0.5.
    step.reportProgress(1.0f);
    // Halfway through the range 0.5 to 0.75 is 0.625.
    quarter.reportProgress(0.5f);
    root.reportProgress(0.25f);
    step.reportMessage("writing");

    ASSERT_EQ(root.progress.size(), 3u);
    EXPECT_FLOAT_EQ(root.progress[0], 0.375f);
    EXPECT_FLOAT_EQ(root.progress[1], 0.625f);
    EXPECT_FLOAT_EQ(root.progress[2], 0.25f);
    ASSERT_EQ(root.messages.size(), 1u);
    EXPECT_EQ(root.messages[0], "writing");

    // A plain root swallows reports.
    DanteThreadItem plain;
    DanteThreadItem child(&plain, 0.0f, 1.0f);
    child.reportProgress(0.5f);
    child.reportMessage("ignored");
}

TEST(DanteThreadItemTest, StepValuesAreMappedAndTruncatedToAByte)
{
    RecordingRoot root;
    DanteThreadItem whole(&root, 0.0f, 1.0f);
    DanteThreadItem half(&root, 0.0f, 0.5f);
    DanteThreadItem above(&root, 2.0f, 3.0f);

    whole.reportStepProgress(1, 2, 255, true);
    half.reportStepProgress(1, 2, 255, true);
    above.reportStepProgress(1, 2, 255, true);

    // Half of 255 is 127.5, cut to 127. The last value agrees with 255 * (3 - 2) + 2 = 257, of
    // which one byte keeps 1; the start of the range is thus added as it is, not scaled by 255.
    EXPECT_EQ(root.steps, (std::vector<int>{255, 127, 1}));
}

TEST(DanteThreadItemTest, CancelOnAnyItemActsOnTheRoot)
{
    DanteThreadItem root;
    DanteThreadItem child(&root, 0.0f, 0.5f);
    DanteThreadItem grandchild(&child, 0.0f, 0.5f);

    grandchild.cancel();
    EXPECT_TRUE(root.isCancelled());
    EXPECT_TRUE(child.isCancelled());
    EXPECT_TRUE(grandchild.isCancelled());

    child.resetCancel();
    EXPECT_FALSE(root.isCancelled());
    EXPECT_FALSE(grandchild.isCancelled());
}

TEST(DanteThreadItemTest, ReplyRecordIsRegisteredAtTheRootAndSwappedBack)
{
    DanteThreadItem root;
    DanteThreadItem child(&root, 0.0f, 1.0f);
    zok::ReplyMsgUserData outer;
    zok::ReplyMsgUserData inner;

    EXPECT_EQ(root.replyUserData(), nullptr);
    EXPECT_EQ(root.setReplyUserData(&outer), &outer);

    // The setter returns the record just set, not the one it replaces, so a nested exchange has to
    // read the former record first to be able to put it back.
    zok::ReplyMsgUserData* former = child.replyUserData();
    EXPECT_EQ(former, &outer);
    EXPECT_EQ(child.setReplyUserData(&inner), &inner);
    EXPECT_EQ(root.replyUserData(), &inner);
    child.setReplyUserData(former);
    EXPECT_EQ(root.replyUserData(), &outer);
}

using Wait = bool (DanteThreadItem::*)(unsigned long);
using Notify = void (DanteThreadItem::*)();

// Ties a wait to the notify that ends it and to the other pair's notify, which must not.
struct WaitCase
{
    const char* name;
    Wait wait;
    Notify notify;
    Notify other;
};

const WaitCase waitCases[] = {
    {"event pair", &DanteThreadItem::waitForReply, &DanteThreadItem::notifyEvent, &DanteThreadItem::notifyReply},
    {"reply pair", &DanteThreadItem::waitForMessageReply, &DanteThreadItem::notifyReply,
     &DanteThreadItem::notifyEvent},
};

TEST(DanteThreadItemTest, WaitIsTrueOnlyWhenItsOwnPairIsWokenInTime)
{
    for (const WaitCase& c : waitCases) {
        SCOPED_TRACE(c.name);
        DanteThreadItem root;
        DanteThreadItem child(&root, 0.0f, 0.5f);

        // Woken from another thread, whether the notify comes before or
        // after the wait has begun.
        QElapsedTimer timer;
        timer.start();
        bool replied = false;
        // The wait goes through the child and the wake through the root, which works only if both
        // use the same state. The join below makes it safe to read the plain bool replied.
        std::thread waiter([&] { replied = (child.*c.wait)(10000); });
        (root.*c.notify)();
        waiter.join();
        EXPECT_TRUE(replied);
        EXPECT_LT(timer.elapsed(), 5000);

        // The other pair's wake does not end this wait.
        (root.*c.other)();
        // Also shows that the first wait used up its own wake, since a leftover one would end this
        // wait with true.
        EXPECT_FALSE((child.*c.wait)(200));
    }
}

TEST(DanteThreadItemTest, AWakeBeforeTheWaitEndsItOnceButNotAfterArming)
{
    // In the same order as waitCases, because both are indexed by i.
    const Notify arms[] = {&DanteThreadItem::expectReply, &DanteThreadItem::expectMessageReply};
    for (size_t i = 0; i < 2; ++i) {
        const WaitCase& c = waitCases[i];
        SCOPED_TRACE(c.name);
        DanteThreadItem root;
        DanteThreadItem child(&root, 0.0f, 1.0f);

        // A reply handled between the send and the wait.
        (child.*arms[i])();
        (root.*c.notify)();
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE((child.*c.wait)(20000));
        EXPECT_LT(timer.elapsed(), 5000);
        // The wake was taken by that wait.
        EXPECT_FALSE((root.*c.wait)(100));

        // A late reply to an earlier request, then the next request is armed.
        (root.*c.notify)();
        (child.*arms[i])();
        EXPECT_FALSE((root.*c.wait)(100));
    }
}

TEST(DanteThreadItemTest, CancelWakesBothWaitsWhichThenFail)
{
    DanteThreadItem root;
    DanteThreadItem child(&root, 0.0f, 1.0f);
    std::atomic<int> finished{0};
    // Both start as true, so that the checks below prove the waits really returned false.
    bool eventResult = true;
    bool messageResult = true;

    QElapsedTimer timer;
    timer.start();
    std::thread eventWaiter([&] {
        eventResult = child.waitForReply(20000);
        ++finished;
    });
    std::thread controlWaiter([&] {
        messageResult = root.waitForMessageReply(20000);
        ++finished;
    });
    // Cancelling is repeated because a waiter may not have started its wait at the first call. The
    // loop ends once both threads have stored their results.
    while (finished < 2) {
        child.cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    eventWaiter.join();
    controlWaiter.join();

    EXPECT_FALSE(eventResult);
    EXPECT_FALSE(messageResult);
    EXPECT_LT(timer.elapsed(), 10000);

    // Still cancelled: a wake now fails too.
    root.notifyEvent();
    // The flag outlasts the waits it ended; resetCancel has not been called here.
    EXPECT_FALSE(child.waitForReply(5000));
}

} // namespace
