#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFileSender.h"
#include "devices/quembra/QuembraFileSenderStarter.h"
#include "devices/quembra/vospa/COAPMessage.h"

#include "QuembraDeviceFixture.h"
#include "QuembraDeviceInitFile.h"

#include <QPointer>
#include <atomic>
#include <optional>

namespace zok {
namespace {

using namespace quembra_test;

QByteArray answerTo(const QByteArray& request, quint8 code)
{
    COAPMessage answer(COAPMessage::Acknowledgement, code);
    answer.setToken(COAPMessage::rawToken(request), VospaConnection::tokenLength);
    return answer.toByteArray();
}

// The answer the amplifier gives each message of a file of `blocks` blocks.
quint8 rightCode(const QByteArray& request, int blockIndex, int blocks)
{
    if (COAPMessage::rawCode(request) == COAPMessage::codePost)
        return COAPMessage::codeValid;
    return blockIndex + 1 < blocks ? COAPMessage::codeContinue : COAPMessage::codeChanged;
}

// A sender for a device without a connection, connected by hand as the starter
// does; the test plays the amplifier.
struct LocalTransfer
{
    explicit LocalTransfer(const QByteArray& data) : device(new QuembraDevice(nullptr)), sender(device, path(), data)
    {
        QObject::connect(device, &QuembraDevice::connectionChanged, &sender,
            &QuembraFileSender::onDeviceConnectionChanged, Qt::DirectConnection);
        QObject::connect(device, &QuembraDevice::messageReceived, &sender, &QuembraFileSender::onMessageReceived,
            Qt::DirectConnection);
        QObject::connect(device, &QObject::destroyed, &sender, &QuembraFileSender::onDeviceDestroyed,
            Qt::DirectConnection);
        QObject::connect(&sender, &QuembraFileSender::transferFinished, [this](int code) { result = code; });
    }
    ~LocalTransfer()
    {
        sender.wait();
        delete device.data();
    }

    static QString path() { return QString::fromLatin1(QuembraDevice::deviceInitPath); }

    void connectDevice() { emit device->connectionChanged({VospaConnection::Connected, VospaConnection::Online}); }

    QPointer<QuembraDevice> device;
    QuembraFileSender sender;
    std::atomic<int> result{-1};
};

TEST(QuembraFileSender, AnAnswerThatComesBeforeTheWaitStillCounts)
{
    LocalTransfer local(QByteArray(1300, 'x'));
    std::atomic<int> puts{0};
    // Answers inside the send, on the sender's own thread, before it can wait.
    QObject::connect(&local.sender, &QuembraFileSender::sendMessage, &local.sender,
        [&](const QByteArray& message) {
            const int index = COAPMessage::rawCode(message) == COAPMessage::codePut ? puts++ : 0;
            local.sender.onMessageReceived(answerTo(message, rightCode(message, index, 3)));
        },
        Qt::DirectConnection);
    local.sender.start();
    ASSERT_TRUE(vospa_test::waitUntil([&] { return local.sender.isRunning(); }, 1000));
    local.connectDevice();
    ASSERT_TRUE(local.sender.wait(2000));
    EXPECT_EQ(local.result, QuembraFileSender::Written);
    EXPECT_EQ(puts, 3);
}

TEST(QuembraFileSender, EmptyDataNeverStarts)
{
    LocalTransfer local{QByteArray()};
    std::atomic<int> sent{0};
    QObject::connect(&local.sender, &QuembraFileSender::sendMessage, &local.sender, [&] { ++sent; },
        Qt::DirectConnection);
    local.sender.start();
    ASSERT_TRUE(local.sender.wait(2000));
    EXPECT_EQ(local.result, QuembraFileSender::NotStarted);
    EXPECT_EQ(sent, 0);
}

TEST(QuembraFileSender, ADeviceDestroyedDuringAWaitEndsTheTransferAtOnce)
{
    LocalTransfer local(QByteArray(1300, 'x'));
    std::atomic<int> sent{0};
    QObject::connect(&local.sender, &QuembraFileSender::sendMessage, &local.sender, [&] { ++sent; },
        Qt::DirectConnection);
    local.sender.start();
    ASSERT_TRUE(vospa_test::waitUntil([&] { return local.sender.isRunning(); }, 1000));
    local.connectDevice();
    ASSERT_TRUE(vospa_test::waitUntil([&] { return sent == 1; }, 1000));
    QElapsedTimer timer;
    timer.start();
    delete local.device.data();
    ASSERT_TRUE(local.sender.wait(2000));
    EXPECT_LT(timer.elapsed(), QuembraFileSender::blockWaitMs);
    EXPECT_EQ(local.result, QuembraFileSender::BlockUnanswered);
}

// The device on a link to the simulated amplifier, its device-init transfers run by
// a starter on a clock of their own.
class QuembraFileSenderTest : public QuembraDeviceFixture
{
protected:
    void TearDown() override
    {
        QuembraDevice::setDeviceInitSender(nullptr);
        QuembraDeviceFixture::TearDown();
    }

    // Hands the file to a starter whose waits run factor times faster than real time.
    // The span counts from before the start to after the end is heard, so that it
    // holds every wait of the transfer however late either notice comes.
    void startTransfer(const QByteArray& file, int factor)
    {
        senderClock_.emplace(factor);
        starter_.emplace(&*senderClock_);
        if (!wired_) {
            wired_ = true;
            QObject::connect(device_.get(), &QuembraDevice::deviceInitTransferFinished, [this](int code) {
                result_ = code;
                finishedMs_ = senderClock_->nowMs();
            });
        }
        result_ = -1;
        startedMs_ = senderClock_->nowMs();
        starter_->startTransfer(*device_, LocalTransfer::path(), file);
    }

    bool finished(int timeoutMs) { return waitUntil([&] { return result_ >= 0; }, timeoutMs); }

    // A connected device's transfer of 1300 bytes, whose second block the amplifier
    // never hears until its link registers again.
    bool startWithLostBlock(int senderFactor)
    {
        if (!makeDevice(sim_) || !connectAndWait() || !sim_.command(QStringLiteral("lose-block 1")))
            return false;
        startTransfer(deviceInitOfSize(1300).toSetupFile(), senderFactor);
        return sim_.waitForLine(rx(QStringLiteral("^lost block path=system/dev_init num=1$")), 3000);
    }

    SimAmpProcess sim_{simArguments()};
    std::optional<ScaledClock> senderClock_;
    std::optional<QuembraFileSenderStarter> starter_;
    bool wired_ = false;
    int result_ = -1;
    qint64 startedMs_ = 0;
    qint64 finishedMs_ = 0;
};

TEST_F(QuembraFileSenderTest, EachFailureEndsWithItsCode)
{
    struct Case
    {
        const char* name;
        // Sim commands before the transfer.
        QStringList faults;
        bool connected;
        int senderFactor;
        int result;
        // The least and the most protocol time from the start to the end.
        qint64 leastMs;
        qint64 mostMs;
    };
    const Case cases[] = {
        {"2.04 while 2.31 is waited for", {"block-answer 0x44"}, true, 10, QuembraFileSender::BlockUnanswered,
            QuembraFileSender::blockWaitMs, 3 * QuembraFileSender::blockWaitMs},
        {"2.31 for the last block", {"block-answer 0x5F"}, true, 10, QuembraFileSender::BlockUnanswered,
            QuembraFileSender::blockWaitMs, 3 * QuembraFileSender::blockWaitMs},
        {"answers under an old token", {"block-token old"}, true, 10, QuembraFileSender::BlockUnanswered,
            QuembraFileSender::blockWaitMs, 3 * QuembraFileSender::blockWaitMs},
        {"closing unanswered", {"closing-answer off"}, true, 25, QuembraFileSender::ClosingUnanswered,
            QuembraFileSender::closingWaitMs, QuembraFileSender::closingWaitMs + 20000},
        {"offline", {"heartbeats off"}, false, 10, QuembraFileSender::NotConnected,
            QuembraFileSender::connectionWaits * QuembraFileSender::connectionWaitMs, 16000},
    };
    // The link's timers ten times faster, so that it notices silence soon.
    ASSERT_NE(makeDevice(sim_, 10), nullptr);
    const QByteArray file = deviceInitOfSize(1300).toSetupFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& fault : c.faults)
            ASSERT_TRUE(sim_.command(fault));
        if (c.connected)
            ASSERT_TRUE(connectAndWait());
        else
            ASSERT_TRUE(waitUntil([&] { return !device_->isConnected(); }, 5000));
        startTransfer(file, c.senderFactor);
        ASSERT_TRUE(finished(10000));
        EXPECT_EQ(result_, c.result);
        // The sender gives up only once its own clock has passed the wait.
        EXPECT_GE(finishedMs_ - startedMs_, c.leastMs);
        EXPECT_LE(finishedMs_ - startedMs_, c.mostMs);
        for (const char* reset : {"block-answer normal", "block-token right", "closing-answer on", "heartbeats on"})
            ASSERT_TRUE(sim_.command(QLatin1String(reset)));
    }
    // Nothing of it was taken as a complete file but the one whose closing went unanswered.
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^transfer path=system/dev_init bytes=1300 match=1$"))), 1);
}

TEST_F(QuembraFileSenderTest, ALinkConnectedAgainGetsTheLostBlockOnceMore)
{
    ASSERT_TRUE(startWithLostBlock(1));
    // The link goes and comes back without the block having been answered.
    VospaConnection* link = device_->connection();
    link->disconnect();
    link->netConnect();
    ASSERT_TRUE(finished(QuembraFileSender::blockWaitMs + 3000));
    EXPECT_EQ(result_, QuembraFileSender::Written);
    EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=system/dev_init bytes=1300 match=1$")), 1000));
    EXPECT_GE(sim_.count(rx(QStringLiteral("^block path=system/dev_init num=1 more=1 bytes=512$"))), 1);
}

TEST_F(QuembraFileSenderTest, ALinkGoneMidTransferEndsItWithoutAnAnswer)
{
    ASSERT_TRUE(startWithLostBlock(10));
    manager_->stopDiscovery();
    ASSERT_TRUE(waitUntil([&] { return device_->connection() == nullptr; }, 3000));
    ASSERT_TRUE(finished(3000));
    EXPECT_EQ(result_, QuembraFileSender::BlockUnanswered);
}

} // namespace
} // namespace zok
