/*
 * Runs a real TarixConnection and TarixDeviceT over TCP against the simulated amplifier process.
 * Each test gets its own simulator, opens the link through connectLink or openSocket, and compares
 * three records: the state changes, the frames the connection delivered and the frames the
 * simulator says it received. Most waits go through sim.waitFor, which runs the event loop that
 * the socket, the heartbeat and the simulator's output all depend on.
 */
#include "SimTarixProcess.h"

#include "devices/tarix/TarixClock.h"
#include "devices/tarix/TarixConnection.h"
#include "devices/tarix/TarixDeviceT.h"
#include "devices/tarix/TarixLibrary.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::tarix;
using zok::testing::SimTarixProcess;

constexpr quint32 ampAddress = 0x7F000002;
constexpr quint32 pcAddress = 0x7F000001;

// Builds what the amplifier would send to the PC: 31 bytes, 17 of frame header and 14 of message,
// as the value needs no blob.
QByteArray setParamFrame(quint16 object, quint16 value)
{
    TarixMessage message(objRef(0x1234, object), objRef(pcDeviceHandle, object),
                         methodWord(DataType::Int16, MethodCode::SetParam, 1), value);
    message.setDestinationAddress(pcAddress);
    message.setSourceAddress(ampAddress);
    return message.bytes();
}

class TarixLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initTarixLibrary();
        // A fatal failure here keeps the test body from running, so no test goes on with null
        // pointers. TearDown still runs, and resetting an empty device does nothing.
        ASSERT_TRUE(sim.started()) << sim.printed().join('\n').toStdString();
        connection = new TarixConnection(0x12340000, sim.tcpPort(0), ampAddress, pcAddress, 0, 0, "Amp1", "Tovra");
        device = std::make_unique<TarixDeviceT>(connection);
        QObject::connect(connection, &TarixConnection::stateChanged,
                         [this](TarixConnection::ConnState state) { states.append(state); });
        QObject::connect(connection, &TarixConnection::messageReceived,
                         [this](const TIPMsgData& frame) { frames.append(frame.bytes()); });
    }

    // The endpoint closes its link while the recorders still exist.
    void TearDown() override { device.reset(); }

    bool connectLink()
    {
        // Opening does not wait for the connection, so the state is polled while events are
        // processed.
        connection->openSocket();
        return sim.waitFor([&] { return connection->state() == TarixConnection::Connected; });
    }

    // The data frames the amplifier received, in order.
    QVector<QByteArray> dataFramesAtSim() const
    {
        QVector<QByteArray> data;
        for (const QByteArray& frame : sim.received(0)) {
            // Byte 4, right after "$TIP", is the frame type. Network frames such as heartbeats
            // have 'N' there and would upset the counts of data frames.
            if (frame.at(4) == 'D')
                data.append(frame);
        }
        return data;
    }

    // As the first member, it is started before SetUp runs and destroyed after all the others, so
    // the simulator outlives the link.
    SimTarixProcess sim{{QStringLiteral("address=127.0.0.2;name=Amp1")}};
    TarixConnection* connection = nullptr;
    std::unique_ptr<TarixDeviceT> device;
    // This vector and the next are declared after device and so are destroyed before it. Without
    // the reset in TearDown, states emitted while closing would be appended to a dead vector.
    QVector<TarixConnection::ConnState> states;
    QVector<QByteArray> frames;
};

TEST_F(TarixLink, ConnectsOnTheDevicesFirstHeartbeatAndClosesOnce)
{
    ASSERT_TRUE(connectLink());
    ASSERT_FALSE(sim.received(0).isEmpty());
    // After the type come two reserved bytes, destination, source and the little-endian length 01
    // 00. The payload 'C' announces the connect; 'D' at the end of this test announces the
    // disconnect.
    EXPECT_EQ(sim.received(0).first(), QByteArray("$TIPN") + QByteArray::fromHex("0000" "7f000002" "7f000001" "0100") + "C");
    // The sim answers every heartbeat; the connection reports Connected only once.
    ASSERT_TRUE(sim.waitFor([&] { return sim.received(0).size() >= 2; }, 4000));
    zok::testing::runEventLoopFor(300);
    EXPECT_EQ(states, (QVector<TarixConnection::ConnState>{TarixConnection::Connecting, TarixConnection::Connected}));
    EXPECT_TRUE(device->isConnected());

    connection->socketDisconnect();
    // The second call must be silent: no further states, and one "closed 0" from the simulator.
    connection->socketDisconnect();
    EXPECT_EQ(states, (QVector<TarixConnection::ConnState>{TarixConnection::Connecting, TarixConnection::Connected,
                                                          TarixConnection::Disconnecting,
                                                          TarixConnection::Disconnected}));
    // The last state signalled is Disconnected, yet after a requested close the connection rests
    // in Discovered.
    EXPECT_EQ(connection->state(), TarixConnection::Discovered);
    EXPECT_TRUE(sim.waitFor([&] { return sim.count("closed 0") == 1; }));
    EXPECT_EQ(sim.received(0).last(), QByteArray("$TIPN") + QByteArray::fromHex("0000" "7f000002" "7f000001" "0100") + "D");
}

TEST_F(TarixLink, ADeviceThatNeverAnswersStaysConnectingWhileHeartbeatsGoOut)
{
    // Opening the socket does not by itself make the link Connected; that takes a heartbeat from
    // the device, which is switched off here.
    ASSERT_TRUE(sim.command("heartbeat off"));
    connection->openSocket();
    ASSERT_TRUE(sim.waitFor([&] { return sim.received(0).size() >= 3; }, 5500));
    const QVector<QByteArray> sent = sim.received(0);
    // Index 17 is the first payload byte: one 'C' for the connect, then 'H' for each heartbeat.
    EXPECT_EQ(sent[0].at(17), 'C');
    EXPECT_EQ(sent[1].at(17), 'H');
    EXPECT_EQ(sent[2].at(17), 'H');
    EXPECT_EQ(connection->state(), TarixConnection::Connecting);
    EXPECT_EQ(states, QVector<TarixConnection::ConnState>{TarixConnection::Connecting});
}

TEST_F(TarixLink, ResponseAgeDecidesWhenTheLinkCountsAsLost)
{
    ASSERT_TRUE(connectLink());
    // Sets the age to zero. Nothing below runs the event loop, so no heartbeat can refresh it
    // between the steps.
    connection->updateResponseTime();
    advanceClock(5.9);
    connection->checkResponseTime();
    EXPECT_EQ(connection->state(), TarixConnection::Connected);
    EXPECT_TRUE(connection->isResponsive());
    // Brings the age from 5.9 to 6.0 seconds, the point where the link counts as lost. The clock
    // is moved by hand, so the test does not have to wait.
    advanceClock(0.1);
    connection->checkResponseTime();
    EXPECT_EQ(connection->state(), TarixConnection::Disconnected);
    EXPECT_FALSE(connection->isResponsive());
    EXPECT_FALSE(device->isConnected());
    EXPECT_GE(device->responseAge(), 6.0);
}

TEST_F(TarixLink, TheStreamIsCutIntoFramesWhateverTheReads)
{
    ASSERT_TRUE(connectLink());
    const QByteArray first = setParamFrame(30, 1);
    const QByteArray second = setParamFrame(31, 2);
    zok::testing::MessageCapture capture;
    auto hex = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };

    // Two frames in one read.
    ASSERT_TRUE(sim.command("send 0 " + hex(first + second)));
    ASSERT_TRUE(sim.waitFor([&] { return frames.size() == 2; }));
    EXPECT_EQ(frames, (QVector<QByteArray>{first, second}));
    // One frame over two reads, and a read that ends with "$TI".
    ASSERT_TRUE(sim.command("split 0 " + hex(first.left(20)) + " " + hex(first.mid(20) + "$TI") + " " +
                            hex(second.mid(3))));
    ASSERT_TRUE(sim.waitFor([&] { return frames.size() == 4; }));
    EXPECT_EQ(frames.mid(2), (QVector<QByteArray>{first, second}));
    // Checked before the stray bytes are sent, since those are meant to log a loss.
    EXPECT_FALSE(capture.lines.join('\n').contains("LOST DATA"));

    // Stray bytes in front of a frame.
    ASSERT_TRUE(sim.command("send 0 " + hex("xyz" + first)));
    ASSERT_TRUE(sim.waitFor([&] { return frames.size() == 5; }));
    EXPECT_EQ(frames.last(), first);
    const QStringList lost = capture.lines.filter("LOST DATA");
    ASSERT_EQ(lost.size(), 1);
    // Three bytes are skipped, from offset 0 to 3, out of 3 + 31 = 34 pending ones, and 78 79 7a
    // is "xyz".
    EXPECT_EQ(lost[0], "TarixSocket::readMessages(): LOST DATA?? old 0 new 3 pendingMessage.size() 34 78 79 7a");
}

TEST_F(TarixLink, AFrameCutOffByABrokenConnectionTakesNothingOfTheNextOne)
{
    ASSERT_TRUE(connectLink());
    auto hex = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };
    // Fifteen bytes end just before the payload length. If they were kept, the next frame's "$T"
    // (24 54) would be read as the length 0x5424 = 21540, and that frame would not be delivered.
    const QByteArray cut = setParamFrame(30, 1).left(15);
    ASSERT_TRUE(sim.command("send 0 " + hex(cut)));
    ASSERT_TRUE(sim.command("close 0"));
    ASSERT_TRUE(sim.waitFor([&] { return sim.count("closed 0") == 1; }));
    // The heartbeat connects again on its own.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count("connected 0") == 2; }, 5000));
    zok::testing::runEventLoopFor(300);

    const QByteArray next = setParamFrame(31, 2);
    ASSERT_TRUE(sim.command("send 0 " + hex(next)));
    ASSERT_TRUE(sim.waitFor([&] { return !frames.isEmpty(); }, 3000));
    EXPECT_EQ(frames, QVector<QByteArray>{next});
}

TEST_F(TarixLink, EndpointMessagesOnTheWire)
{
    ASSERT_TRUE(connectLink());
    device->plantAssign(5, 170, DataType::dB, 4);
    device->flushAssign(5, 170, DataType::dB, 4);
    device->honorAssign(5, 170, DataType::dB, 4);
    device->txGetParam(DataType::Blob, 1, 20);
    device->txGetParam(DataType::Int16, 2, 0);
    ASSERT_TRUE(sim.waitFor([&] { return dataFramesAtSim().size() == 5; }));
    const QVector<QByteArray> sent = dataFramesAtSim();
    // Bytes 7 to 14 are the destination and the source address, here amplifier first and PC
    // second.
    for (const QByteArray& frame : sent)
        EXPECT_EQ(frame.mid(7, 8), QByteArray::fromHex("7f000002" "7f000001"));
    const QByteArray assignment = QByteArray::fromHex("ff000005" "03010004" "0000" "0000");
    // The message goes from the PC's object 22 (0x16) to object 170 (0xAA). The caller's object 5
    // appears in the assignment's return word, ff000005.
    EXPECT_EQ(sent[0].mid(17), QByteArray::fromHex("ff000016" "123400aa" "3f040004" "000c") + assignment);
    EXPECT_EQ(sent[1].mid(17), QByteArray::fromHex("ff000016" "123400aa" "3f050004" "0008") + assignment.left(8));
    // honorAssign differs from the two above: the source is object 170 itself, the type is dB and
    // there is no blob.
    EXPECT_EQ(sent[2].mid(17), QByteArray::fromHex("ff0000aa" "123400aa" "03030004" "0000"));
    // A Blob GetParam carries a one-byte blob holding 0, with its size in the value field. The
    // Int16 one after it has value 0 and no blob.
    EXPECT_EQ(sent[3].mid(17), QByteArray::fromHex("ff000001" "12340001" "3f020014" "0001" "00"));
    EXPECT_EQ(sent[4].mid(17), QByteArray::fromHex("ff000002" "12340002" "32020000" "0000"));
}

TEST_F(TarixLink, ClosingDoesNotWaitForADeviceThatStoppedReading)
{
    ASSERT_TRUE(connectLink());
    ASSERT_TRUE(sim.command("reading off"));
    const QByteArray blob(60000, 'x');
    // Queues 150 * 60000 = 9,000,000 blob bytes that the simulator does not read. Each payload is
    // 60014 bytes and so still fits the 16-bit length field.
    for (int i = 0; i < 150; ++i)
        connection->sendMessage(TarixMessage(objRef(pcDeviceHandle, 1), objRef(0x1234, 1),
                                             methodWord(DataType::Blob, MethodCode::SetParam, 1), blob));
    zok::testing::runEventLoopFor(500);
    QElapsedTimer elapsed;
    elapsed.start();
    connection->socketDisconnect();
    EXPECT_LT(elapsed.elapsed(), 1000);
    // Read without running the event loop again, so Disconnected has to be signalled before
    // socketDisconnect returns.
    EXPECT_EQ(states.last(), TarixConnection::Disconnected);
}

} // namespace
