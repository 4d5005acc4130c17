#include "SimAmplifierProcess.h"

#include "devices/haverstrand/HaverstrandDeviceConnection.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace zok {
namespace {

using testing::MessageCapture;
using testing::SimAmplifierProcess;

class HaverstrandConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        connection.setHttpPort(sim.httpPort());
        QObject::connect(&connection, &HaverstrandDeviceConnection::rxMsg,
                         [this](const HaverstrandTrackedMessage& message) { received.push_back(message); });
        QObject::connect(&connection, &HaverstrandDeviceConnection::connectionStateChanged,
                         [this](QAbstractSocket::SocketState state) { states.push_back(state); });
        connection.start();
        ASSERT_TRUE(testing::runEventLoopUntil([this] { return connection.isConnected(); }, 5000)) << sim.printed();
        // The amplifier's own note of it, so that what a test reads later is its doing.
        ASSERT_GE(sim.waitFor(QStringLiteral("accept")), 0) << sim.printed();
    }

    void TearDown() override
    {
        connection.stop();
        connection.wait(5000);
    }

    bool receive(size_t count, int timeoutMs = 5000)
    {
        return testing::runEventLoopUntil([&] { return received.size() >= count; }, timeoutMs);
    }

    SimAmplifierProcess sim;
    QObject device;
    HaverstrandDeviceConnection connection{&device, QHostAddress(QHostAddress::LocalHost), sim.linePort()};
    std::vector<HaverstrandTrackedMessage> received;
    std::vector<QAbstractSocket::SocketState> states;
};

TEST_F(HaverstrandConnection, TheSecondTextIsWrittenOnlyAfterTheFirstIsEchoed)
{
    ASSERT_TRUE(sim.control(QStringLiteral("delay 300")));
    const int get = connection.sendText(QStringLiteral("GET ZONE-1.GAIN"));
    const int set = connection.sendText(QStringLiteral("SET OUT-1.GAIN 99"));
    EXPECT_EQ(set, get + 1);
    ASSERT_TRUE(receive(2)) << sim.printed();

    const int echoed = sim.waitFor(QStringLiteral("tx"), QStringLiteral("*GET ZONE-1.GAIN"));
    const int second = sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET OUT-1.GAIN 99"));
    ASSERT_GE(echoed, 0);
    EXPECT_GT(second, echoed) << sim.printed();

    EXPECT_EQ(received[0].serial, get);
    EXPECT_EQ(received[0].command, HaverstrandTrackedMessage::commandGet);
    ASSERT_EQ(received[0].values.size(), 1);
    EXPECT_EQ(received[0].values[0].value.toFloat(), -3.5f);
    // The amplifier clamps to the parameter's range.
    EXPECT_EQ(received[1].serial, set);
    EXPECT_EQ(received[1].command, HaverstrandTrackedMessage::commandSet);
    ASSERT_EQ(received[1].values.size(), 1);
    EXPECT_EQ(received[1].values[0].value.toFloat(), 12.0f);
}

TEST_F(HaverstrandConnection, WildcardsAndRefusalsComeBackAsTheirMessages)
{
    connection.sendText(QStringLiteral("GET OUT-?.MUTE"));
    connection.sendText(QStringLiteral("GET NOPE.*"));
    connection.sendText(QStringLiteral("SET OUT-1.MUTE MAYBE"));
    const int batch = connection.sendText(QStringLiteral("SET OUT-1.GAIN 1\nSET OUT-2.GAIN 2"));
    ASSERT_TRUE(receive(5)) << sim.printed();

    ASSERT_EQ(received[0].values.size(), 4);
    for (const HaverstrandValue& value : received[0].values) {
        EXPECT_TRUE(value.key.startsWith(QLatin1String("OUT-"))) << value.key.toStdString();
        EXPECT_EQ(value.value.toString(), QStringLiteral("OFF"));
        EXPECT_EQ(value.kind, 's');
    }
    ASSERT_EQ(received[1].errors.size(), 1);
    EXPECT_EQ(received[1].errors[0].code, 12);
    EXPECT_EQ(received[1].errors[0].text, QStringLiteral("GET NOPE.*|E12 unknown parameter"));
    ASSERT_EQ(received[2].errors.size(), 1);
    EXPECT_EQ(received[2].errors[0].code, 13);
    // A batch of two lines completes on its first echo; what follows comes unasked.
    EXPECT_EQ(received[3].serial, batch);
    ASSERT_EQ(received[3].values.size(), 1);
    EXPECT_EQ(received[3].values[0].key, QStringLiteral("OUT-1.GAIN"));
    EXPECT_EQ(received[4].serial, 0);
    ASSERT_EQ(received[4].values.size(), 1);
    EXPECT_EQ(received[4].values[0].key, QStringLiteral("OUT-2.GAIN"));
}

TEST_F(HaverstrandConnection, ASilentAmplifierGetsOneRedactedResendAndTheTextIsDropped)
{
    const QString hash = QStringLiteral("$2a$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy");
    const QString secret = QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_HASH ") + hash;
    ASSERT_TRUE(sim.control(QStringLiteral("silent on")));
    MessageCapture capture;
    const int first = sim.allLines().size();
    connection.sendText(secret);
    connection.sendText(QStringLiteral("GET ZONE-1.GAIN"));
    ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("GET ZONE-1.GAIN"), 8000, first), 0) << sim.printed();

    QList<qint64> writes;
    qint64 next = -1;
    for (int i = first; i < sim.allLines().size(); ++i) {
        const auto& line = sim.allLines().at(i);
        if (line.kind == QLatin1String("rx") && line.text == secret)
            writes.append(line.time);
        if (line.kind == QLatin1String("rx") && line.text == QLatin1String("GET ZONE-1.GAIN"))
            next = line.time;
    }
    ASSERT_EQ(writes.size(), 2) << sim.printed();
    EXPECT_NEAR(double(writes[1] - writes[0]), 4000.0, 300.0);
    EXPECT_NEAR(double(next - writes[0]), 5000.0, 300.0);
    EXPECT_TRUE(received.empty());

    EXPECT_TRUE(capture.lines.contains(QStringLiteral("HvConn RETRY SET SYSTEM.SECURITY.PASSWORD_HASH <redacted>")))
        << capture.lines.join('\n').toStdString();
    for (const QString& line : capture.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("N9qo8u"))) << line.toStdString();
}

TEST_F(HaverstrandConnection, AReplySplitInsideALineIsReadOnceItsNewlineArrives)
{
    // Counted on the socket's thread, which emits the blocks.
    std::atomic<int> blocks{0};
    QObject::connect(&connection, &HaverstrandDeviceConnection::rxData, [&blocks] { ++blocks; });
    ASSERT_TRUE(sim.control(QStringLiteral("split on")));
    const int get = connection.sendText(QStringLiteral("GET ZONE-1.GAIN"));
    ASSERT_TRUE(receive(1)) << sim.printed();
    testing::runEventLoopFor(300);

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].serial, get);
    ASSERT_EQ(received[0].values.size(), 1);
    EXPECT_EQ(received[0].values[0].key, QStringLiteral("ZONE-1.GAIN"));
    EXPECT_EQ(received[0].values[0].value.toFloat(), -3.5f);
    EXPECT_GE(sim.waitFor(QStringLiteral("tx-part")), 0);
    EXPECT_GE(blocks.load(), 2);
}

TEST_F(HaverstrandConnection, ATextEndingInANewlineReachesTheAmplifierWithAnEmptyLine)
{
    const int at = sim.allLines().size();
    connection.sendText(QStringLiteral("GET ZONE-1.GAIN\n"));
    ASSERT_TRUE(receive(1)) << sim.printed();
    const int line = sim.waitFor(QStringLiteral("rx"), QStringLiteral("GET ZONE-1.GAIN"), 5000, at);
    ASSERT_GE(line, 0);
    EXPECT_EQ(sim.waitFor(QStringLiteral("rx"), QString(), 5000, line + 1), line + 1) << sim.printed();
    EXPECT_TRUE(sim.allLines().at(line + 1).text.isEmpty());
    EXPECT_EQ(received[0].command, HaverstrandTrackedMessage::commandGet);
}

TEST_F(HaverstrandConnection, AClosedSocketIsReopenedAfterFiveSecondsUntilStopped)
{
    MessageCapture capture;
    const int at = sim.allLines().size();
    ASSERT_TRUE(sim.control(QStringLiteral("close")));
    const int closed = sim.waitFor(QStringLiteral("closed"), QString(), 5000, at);
    const int reopened = sim.waitFor(QStringLiteral("accept"), QString(), 8000, at);
    ASSERT_GE(closed, 0);
    ASSERT_GE(reopened, 0) << sim.printed();
    EXPECT_NEAR(double(sim.allLines().at(reopened).time - sim.allLines().at(closed).time), 5000.0, 600.0);
    EXPECT_TRUE(capture.lines.contains(QStringLiteral("Socket disconnected unexpectedly, trying to reconnect in 5s")));
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return connection.isConnected(); }, 2000));
    EXPECT_NE(std::find(states.begin(), states.end(), QAbstractSocket::UnconnectedState), states.end());

    // Stopped, the connection closes its socket and stays away.
    const int stoppedAt = sim.allLines().size();
    connection.stop();
    ASSERT_GE(sim.waitFor(QStringLiteral("closed"), QString(), 5000, stoppedAt), 0);
    testing::runEventLoopFor(6500);
    EXPECT_EQ(sim.waitFor(QStringLiteral("accept"), QString(), 0, stoppedAt), -1) << sim.printed();
    EXPECT_FALSE(connection.isConnected());
}

struct LastFrame : HaverstrandMeterListener
{
    void metersUpdated(const HaverstrandMeterFrame& meters) override
    {
        frame = meters;
        ++calls;
    }
    HaverstrandMeterFrame frame;
    int calls = 0;
};

TEST_F(HaverstrandConnection, SubscribedMetersArriveAboutTenTimesASecondAndFallWhenTheyStop)
{
    QVector<HvMeterRange> definitions;
    for (const char* name : {"OUT-1", "OUT-2", "OUT-3", "OUT-4", "VC-2"})
        definitions.append(HvMeterRange{QString::fromLatin1(name)});
    connection.setMeterDefinitions(definitions);
    LastFrame listener;
    connection.addMeterListener(&listener);

    connection.sendText(QStringLiteral("SUBSCRIBE"));
    ASSERT_TRUE(receive(1));
    listener.calls = 0;
    testing::runEventLoopFor(1000);
    EXPECT_GE(listener.calls, 5);
    EXPECT_LE(listener.calls, 15);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(listener.frame.level(i), -60.0f) << i;
        EXPECT_LT(listener.frame.level(i), 0.0f) << i;
    }
    EXPECT_EQ(listener.frame.level(4), -10.5f);

    connection.sendText(QStringLiteral("UNSUBSCRIBE"));
    ASSERT_TRUE(receive(2));
    ASSERT_TRUE(testing::runEventLoopUntil([this] { return !connection.meterDecayRunning(); }, 5000));
    for (int i = 0; i < definitions.size(); ++i)
        EXPECT_EQ(listener.frame.level(i), -144.0f) << i;
    connection.removeMeterListener(&listener);
}

} // namespace
} // namespace zok
