// The link to the measurement program against the simulated one as a process
// on loopback: the request bytes it reads, the replies it gives, and its
// failures.
#include "measurement/SmaartConnection.h"

#include "measurement/SmaartFrames.h"
#include "measurement/tests/SimDelayMeterProcess.h"
#include "testing/TestSupport.h"

#include <QAbstractSocket>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// Well above the link's own bounds, for a loaded machine.
constexpr int answeredWithinMs = 10000;

// Each test has a meter process of its own, so the counts of its rx, tx and connection lines start
// at nothing. The link works on its own thread and its signals are queued to this one, so the two
// lists change only while an event loop runs here, as in answers(), and need no lock.
class SmaartLink : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so connect() can rely on the port
    // read from the ready line.
    void SetUp() override { ASSERT_TRUE(meter.start()); }

    std::unique_ptr<SmaartConnection> connect(const QString& name = QStringLiteral("Internal"))
    {
        auto link = std::make_unique<SmaartConnection>(nullptr, QStringLiteral("127.0.0.1"), name, meter.apiPort);
        // Queued to this thread, as the dialog takes them.
        QObject::connect(link.get(), &SmaartConnection::result, &receiver,
                         [this](const double& value) { results << value; });
        QObject::connect(link.get(), &SmaartConnection::error, &receiver,
                         [this](int code, const QString&) { errors << code; });
        return link;
    }

    // Counts what both lists hold, not what is new since the call: after one error, two further
    // values need answers(3). An error ends the wait as well as a value does, so the tests check
    // both lists.
    bool answers(int count)
    {
        return runEventLoopUntil([&] { return results.size() + errors.size() >= count; }, answeredWithinMs);
    }

    testing::SimDelayMeterProcess meter;
    QObject receiver;
    QList<double> results;
    QList<int> errors;
};

TEST_F(SmaartLink, RequestsCarryTheFrameTheCounterAndAFreshConnectionEach)
{
    ASSERT_TRUE(meter.command(QStringLiteral("delay 12.34")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 7")));
    auto link = connect();
    link->start();
    link->requestDelay();
    ASSERT_TRUE(answers(1));
    link->requestDelay();
    ASSERT_TRUE(answers(2));
    EXPECT_EQ(results, (QList<double>{12.34, 7.0}));
    EXPECT_TRUE(errors.isEmpty());

    const QStringList requests = meter.requests();
    ASSERT_EQ(requests.size(), 2);
    const QByteArray first = QByteArray::fromHex(requests.at(0).toLatin1());
    // The header's words travel low byte first. Byte 28 holds the length of the text, 20
    // characters and the closing null, so 21 or 0x15. Byte 4 holds what follows the first eight
    // bytes, 24 + 21 = 45 or 0x2D. A header of 32 and a text of 21 make the 53.
    QByteArray expected = QByteArray::fromHex("6D6164412D000000010000000100000001000000910100000000000015000000");
    expected += QByteArray("meas:Internal\nauto:4") + '\0';
    EXPECT_EQ(first.size(), 53);
    EXPECT_EQ(first.toHex(), expected.toHex());
    QByteArray second = expected;
    // The counter is the one difference between the frames, and it goes on to 2 although the
    // second request has a new connection.
    second[16] = 2;
    EXPECT_EQ(QByteArray::fromHex(requests.at(1).toLatin1()).toHex(), second.toHex());
    EXPECT_EQ(meter.lines(QStringLiteral("connection")).size(), 2);
}

TEST_F(SmaartLink, AnEmptyNameStillSendsTheWholeText)
{
    ASSERT_TRUE(meter.command(QStringLiteral("delay 1")));
    auto link = connect(QString());
    link->start();
    link->requestDelay();
    ASSERT_TRUE(answers(1));
    const QByteArray request = QByteArray::fromHex(meter.requests().value(0).toLatin1());
    // The closing null counts too: 5 for "meas:", 1 for the newline, 6 for "auto:4" and 1 for the
    // null make 13.
    ASSERT_EQ(request.size(), 32 + 13);
    EXPECT_EQ(quint8(request[28]), 13);
    EXPECT_EQ(quint8(request[4]), 24 + 13);
    EXPECT_EQ(request.mid(32), QByteArray("meas:\nauto:4") + '\0');
}

// Each reply as the meter sends it, and the value that comes of it.
TEST_F(SmaartLink, RepliesGiveTheNumberAfterTheLastLetterOfDelay)
{
    // A text whose number cannot be found this way still gives a value, 0, and no error: in "delay
    // 3.5 ms done" letters of the word come again after the number, and nothing follows the last
    // one.
    const struct {
        const char* fault;
        const char* queued;
        double value;
    } cases[] = {
        {"none", "delay 12.34", 12.34},
        {"none", "delay 3.5", 3.5},
        {"none", "delay 3.5 ms done", 0.0},
        {"none", "text 1234", 0.0},
        {"split", "delay 21.5", 21.5},
        {"big", "delay 8.25", 8.25},
        // Its text-length word names 100 bytes more than came: only what came is read.
        {"long-text", "delay 4.75", 4.75},
    };
    auto link = connect();
    link->start();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.queued);
        // Without this the value of the case before would already satisfy answers(1).
        results.clear();
        ASSERT_TRUE(meter.command(QStringLiteral("fault ") + QLatin1String(entry.fault)));
        ASSERT_TRUE(meter.command(QLatin1String(entry.queued)));
        link->requestDelay();
        ASSERT_TRUE(answers(1));
        ASSERT_TRUE(errors.isEmpty());
        EXPECT_DOUBLE_EQ(results.value(0), entry.value);
    }
    // The big reply was 2048 bytes in all.
    EXPECT_GE(meter.lines(QStringLiteral("tx")).at(5).text.size(), 2 * 2048);
}

TEST_F(SmaartLink, BadMagicOrAShortLengthWordGivesNoSignal)
{
    auto link = connect();
    link->start();
    for (const char* fault : {"bad-magic", "short-length"}) {
        SCOPED_TRACE(fault);
        results.clear();
        // No signal tells that the bad reply has gone out, so the meter's own tx lines are counted
        // from before the request. Lifting the fault any sooner could give this request a good
        // reply.
        const int sent = meter.lines(QStringLiteral("tx")).size();
        ASSERT_TRUE(meter.command(QStringLiteral("fault ") + QLatin1String(fault)));
        ASSERT_TRUE(meter.command(QStringLiteral("delay 9")));
        link->requestDelay();
        ASSERT_TRUE(runEventLoopUntil([&] { return meter.lines(QStringLiteral("tx")).size() > sent; },
                                      answeredWithinMs));
        // The thread goes on: the next good reply is the first value that comes.
        ASSERT_TRUE(meter.command(QStringLiteral("fault none")));
        ASSERT_TRUE(meter.command(QStringLiteral("delay 5")));
        link->requestDelay();
        ASSERT_TRUE(answers(1));
        EXPECT_EQ(results, QList<double>{5.0});
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SmaartLink, AReplyTrickledByteByByteIsCutOffAtTheCollectionDeadline)
{
    // 41 bytes at 100 ms each take longer than the collection may.
    ASSERT_TRUE(meter.command(QStringLiteral("fault trickle")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 6")));
    auto link = connect();
    link->start();
    link->requestDelay();
    // The cut-off gives neither a value nor an error, so the test waits for the meter's own line
    // instead of the link.
    ASSERT_GE(meter.waitFor(QStringLiteral("trickle"), QString(), answeredWithinMs), 0);
    ASSERT_TRUE(meter.command(QStringLiteral("fault none")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 5")));
    link->requestDelay();
    ASSERT_TRUE(answers(1));
    EXPECT_EQ(results, QList<double>{5.0});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SmaartLink, ARefusedConnectEndsTheThreadWithAnErrorAtOnce)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault refuse")));
    auto link = connect();
    link->start();
    QElapsedTimer clock;
    clock.start();
    link->requestDelay();
    ASSERT_TRUE(answers(1));
    // Below the connect timeout, so the error came from the refusal itself and not from waiting it
    // out.
    EXPECT_LT(clock.elapsed(), SmaartConnection::ConnectTimeoutMs);
    EXPECT_EQ(errors, QList<int>{int(QAbstractSocket::ConnectionRefusedError)});
    EXPECT_TRUE(link->wait(answeredWithinMs));
}

TEST_F(SmaartLink, SilenceIsAnErrorAfterTheReplyTimeAndLaterRequestsWaitForTheRestart)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault silent")));
    auto link = connect();
    link->start();
    QElapsedTimer clock;
    clock.start();
    link->requestDelay();
    ASSERT_TRUE(answers(1));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), SmaartConnection::ReplyTimeoutMs * 95 / 100);
    EXPECT_EQ(errors, QList<int>{int(QAbstractSocket::SocketTimeoutError)});
    // The thread must have ended before the next requests, or the run that is ending could still
    // see them.
    ASSERT_TRUE(link->wait(answeredWithinMs));

    // Counted while the thread was down, served once it runs again.
    link->requestDelay();
    link->requestDelay();
    ASSERT_TRUE(meter.command(QStringLiteral("fault none")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 1.5")));
    // One delay for each waiting request, queued before the restart in the order the values must
    // come.
    ASSERT_TRUE(meter.command(QStringLiteral("delay 2.5")));
    link->start();
    // The error from before and the two new values make three.
    ASSERT_TRUE(answers(3));
    EXPECT_EQ(results, (QList<double>{1.5, 2.5}));
}

TEST(SmaartFrames, TheDiscoveryDatagramNamesTheListenPort)
{
    // 25000 is 0x61A8 and its low byte goes first, so bytes 4 and 5 are a8 61.
    EXPECT_EQ(smaart::discoveryDatagram(25000).toHex(), QByteArray("676e6970a8610000"));
    quint16 port = 0;
    // Six bytes are refused although the port in them is whole; the same bytes with two more
    // behind them are taken.
    EXPECT_FALSE(smaart::handshakePort(QByteArray::fromHex("736d7274a861"), port));
    ASSERT_TRUE(smaart::handshakePort(QByteArray::fromHex("736d7274a8610100"), port));
    EXPECT_EQ(port, 25000);
}

} // namespace
} // namespace zok
