#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/COAPSender.h"
#include "devices/quembra/vospa/VospaClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace zok {
namespace {

// Protocol time that jumps: every span a timer is started for passes the moment
// the sender next looks at the clock, and the Qt timer itself runs at once. The
// intervals the sender chooses are then read exactly, and seconds of
// retransmission take a few event-loop turns.
class JumpingClock : public VospaClock
{
public:
    qint64 nowMs() const override
    {
        now_ += pending_;
        pending_ = 0;
        return now_;
    }
    int timerIntervalFor(qint64 spanMs) const override
    {
        pending_ = qMax<qint64>(spanMs, 0);
        return 0;
    }
    // The time as the last step saw it, without moving on.
    qint64 seen() const { return now_; }

private:
    mutable qint64 now_ = 1000000;
    mutable qint64 pending_ = 0;
};

QByteArray message(COAPMessage::Type type, quint16 id)
{
    COAPMessage built(type, COAPMessage::codeGet);
    built.messageId = id;
    return built.toByteArray();
}

struct Recorder
{
    explicit Recorder(COAPSender& sender, const JumpingClock& clock)
    {
        QObject::connect(&sender, &COAPSender::sendMessage, [this, &clock](const QByteArray& bytes) {
            sent.push_back(COAPMessage::rawMessageId(bytes));
            sentAt.push_back(clock.seen());
        });
        QObject::connect(&sender, &COAPSender::failedToSend, [this, &clock](uint16_t id) {
            failed.push_back(id);
            failedAt.push_back(clock.seen());
        });
    }
    std::vector<quint16> sent;
    std::vector<qint64> sentAt;
    std::vector<quint16> failed;
    std::vector<qint64> failedAt;
};

// Turns the event loop until the condition holds or a real second has gone.
template <typename Condition>
bool runUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

void settle()
{
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
}

TEST(COAPSenderTest, RepeatsAnUnansweredConfirmableFourTimesThenReportsIt)
{
    JumpingClock clock;
    COAPSender sender;
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.send(message(COAPMessage::Confirmable, 0x1234));
    ASSERT_TRUE(runUntil([&] { return !record.failed.empty(); }));
    settle();

    EXPECT_EQ(record.sent, (std::vector<quint16>(COAPSender::transmissionCount, 0x1234)));
    ASSERT_EQ(record.sentAt.size(), 4u);
    const qint64 first = record.sentAt[0];
    const qint64 t0 = record.sentAt[1] - first;
    const qint64 t1 = record.sentAt[2] - record.sentAt[1];
    const qint64 t2 = record.sentAt[3] - record.sentAt[2];
    EXPECT_GE(t0, 250);
    EXPECT_LE(t0, 300);
    EXPECT_GE(t1, 2 * t0 + 50);
    EXPECT_LE(t1, 2 * t0 + 100);
    EXPECT_GE(t2, 2 * t1 + 50);
    EXPECT_LE(t2, 2 * t1 + 100);
    EXPECT_EQ(record.failed, std::vector<quint16>{0x1234});
    // The wait after the last transmission doubles like the others.
    const qint64 t3 = record.failedAt[0] - record.sentAt[3];
    EXPECT_GE(t3, 2 * t2 + 50);
    EXPECT_LE(t3, 2 * t2 + 100);
    EXPECT_GE(record.failedAt[0] - first, 4300);
    EXPECT_LE(record.failedAt[0] - first, 5600);
    EXPECT_EQ(sender.state(), COAPSender::Failed);
}

TEST(COAPSenderTest, OnlyItsOwnAcknowledgementEndsARetransmission)
{
    JumpingClock clock;
    COAPSender sender;
    sender.setClock(clock);
    Recorder record(sender, clock);
    // The device answers as the transmissions arrive: another id after the
    // second one, the right id after the third.
    QObject::connect(&sender, &COAPSender::sendMessage, [&](const QByteArray& bytes) {
        const auto repeats = std::count(record.sent.begin(), record.sent.end(), 7);
        if (COAPMessage::rawMessageId(bytes) == 7 && repeats == 2)
            sender.acknowledge(9);
        if (COAPMessage::rawMessageId(bytes) == 7 && repeats == 3)
            sender.acknowledge(7);
        if (COAPMessage::rawMessageId(bytes) == 8)
            sender.acknowledge(8);
    });
    sender.send(message(COAPMessage::Confirmable, 7));
    sender.send(message(COAPMessage::Confirmable, 8));
    ASSERT_TRUE(runUntil([&] { return record.sent.size() >= 4; }));
    settle();
    EXPECT_EQ(record.sent, (std::vector<quint16>{7, 7, 7, 8}));
    EXPECT_TRUE(record.failed.empty());
    EXPECT_EQ(sender.state(), COAPSender::Idle);
}

TEST(COAPSenderTest, SendsNonConfirmableAndAcknowledgementsOnceEach)
{
    JumpingClock clock;
    COAPSender sender;
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.send(message(COAPMessage::NonConfirmable, 1));
    sender.send(message(COAPMessage::Acknowledgement, 2));
    sender.send(message(COAPMessage::NonConfirmable, 3));
    // The first goes out at once; each next one on a later timer step.
    EXPECT_EQ(record.sent, std::vector<quint16>{1});
    EXPECT_EQ(sender.queuedCount(), 1);
    ASSERT_TRUE(runUntil([&] { return record.sent.size() >= 3; }));
    settle();
    EXPECT_EQ(record.sent, (std::vector<quint16>{1, 2, 3}));
    EXPECT_TRUE(record.failed.empty());
    EXPECT_EQ(sender.state(), COAPSender::Idle);
}

TEST(COAPSenderTest, SilentModeGoesOnWithoutReporting)
{
    JumpingClock clock;
    COAPSender sender(true, true);
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.send(message(COAPMessage::Confirmable, 1));
    sender.send(message(COAPMessage::NonConfirmable, 2));
    ASSERT_TRUE(runUntil([&] { return record.sent.size() >= 5; }));
    settle();
    EXPECT_EQ(record.sent, (std::vector<quint16>{1, 1, 1, 1, 2}));
    EXPECT_TRUE(record.failed.empty());
    EXPECT_EQ(sender.state(), COAPSender::Idle);
}

TEST(COAPSenderTest, ReplacingModeAbandonsTheMessageInFlight)
{
    JumpingClock clock;
    COAPSender sender(true, false);
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.send(message(COAPMessage::Confirmable, 1));
    sender.send(message(COAPMessage::Confirmable, 2));
    EXPECT_EQ(sender.queuedCount(), 0);
    ASSERT_TRUE(runUntil([&] { return record.sent.size() >= 5; }));
    settle();
    EXPECT_EQ(record.sent, (std::vector<quint16>{1, 2, 2, 2, 2}));
    EXPECT_TRUE(record.failed.empty());
}

TEST(COAPSenderTest, BlockedDropsEverything)
{
    JumpingClock clock;
    COAPSender sender;
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.setBlocked(true);
    sender.send(message(COAPMessage::Confirmable, 1));
    sender.send(message(COAPMessage::NonConfirmable, 2));
    settle();
    EXPECT_TRUE(record.sent.empty());
    EXPECT_EQ(sender.queuedCount(), 0);
    EXPECT_EQ(sender.state(), COAPSender::Idle);

    sender.setBlocked(false);
    sender.send(message(COAPMessage::NonConfirmable, 3));
    EXPECT_EQ(record.sent, std::vector<quint16>{3});
}

TEST(COAPSenderTest, AFailedSenderQueuesUntilTheFailureIsCleared)
{
    JumpingClock clock;
    COAPSender sender;
    sender.setClock(clock);
    Recorder record(sender, clock);
    sender.send(message(COAPMessage::Confirmable, 1));
    ASSERT_TRUE(runUntil([&] { return !record.failed.empty(); }));
    sender.send(message(COAPMessage::NonConfirmable, 2));
    sender.send(message(COAPMessage::NonConfirmable, 3));
    settle();
    EXPECT_EQ(record.sent.size(), 4u);
    EXPECT_EQ(sender.queuedCount(), 2);

    sender.clearFailure();
    EXPECT_EQ(record.sent.size(), 5u);
    EXPECT_EQ(record.sent.back(), 2);
    // Clearing in another state does nothing.
    sender.clearFailure();
    EXPECT_EQ(record.sent.size(), 5u);
    ASSERT_TRUE(runUntil([&] { return record.sent.size() >= 6; }));
    EXPECT_EQ(record.sent.back(), 3);

    sender.send(message(COAPMessage::Confirmable, 4));
    sender.send(message(COAPMessage::Confirmable, 5));
    sender.clear();
    EXPECT_EQ(sender.queuedCount(), 0);
    EXPECT_EQ(sender.state(), COAPSender::Idle);
    settle();
    EXPECT_EQ(record.sent.back(), 4);
    EXPECT_EQ(record.failed.size(), 1u);
}

} // namespace
} // namespace zok
