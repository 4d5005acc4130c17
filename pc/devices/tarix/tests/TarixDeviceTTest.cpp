/*
 * Feeds hand-built frames and direct calls into a TarixDeviceT and checks what comes back out
 * through its signals. The fixture builds a connection and a device on top of it, and two
 * recorders append every rxMessage and rxAssign to one list, so a test can check content and order
 * together. No test here opens the socket or runs an event loop: messageReceived is called
 * directly and its signals have arrived by the time it returns. The later tests cover names, state
 * signals and sending when the socket or the whole connection is absent.
 */
#include "devices/tarix/TarixDeviceT.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/services/TarixBytes.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::tarix;

// Holds one emission of either signal. A value message leaves assignment at its defaults and an
// assignment leaves value empty, so the code tells which half to look at.
struct Received
{
    int code;
    TarixObjRef reference;
    int methodIndex;
    TaVal value;
    TaAssignVal assignment;
};

class TarixDeviceTDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initTarixLibrary();
        connection = new TarixConnection(0x12340000, 1, 0x7F000002, 0x7F000001, 0x0A0B0C0D, 0x0001, "Amp", "Tovra");
        device = std::make_unique<TarixDeviceT>(connection);
        // The lambda has no receiver object, so Qt calls it directly inside the emit. That is why
        // tests can read the list without waiting.
        QObject::connect(device.get(), &TarixDeviceT::rxMessage,
                         [this](MethodCode::ty code, TarixObjRef reference, uint16_t index, const TaVal& value) {
                             received.append({code, reference, index, value, {}});
                         });
        QObject::connect(device.get(), &TarixDeviceT::rxAssign,
                         [this](MethodCode::ty code, TarixObjRef reference, uint16_t index, const TaAssignVal& value) {
                             received.append({code, reference, index, {}, value});
                         });
    }

    // Builds a frame from the amplifier's object 30 to the PC's object 30. A non-empty blob
    // selects the blob constructor and value is then ignored, which is why callers that pass a
    // blob give 0 for it.
    static TIPMsgData frame(quint32 method, quint16 value, const QByteArray& blob = QByteArray())
    {
        const TarixObjRef source = objRef(0x1234, 30);
        const TarixObjRef destination = objRef(pcDeviceHandle, 30);
        return TIPMsgData(blob.isEmpty() ? TarixMessage(source, destination, method, value)
                                         : TarixMessage(source, destination, method, blob));
    }

    // The fixture must not delete this pointer: one test deletes the connection itself while the
    // device is still alive.
    TarixConnection* connection = nullptr;
    std::unique_ptr<TarixDeviceT> device;
    QVector<Received> received;
};

// Packs one ten-byte MultiMessage entry: object (2), a filler word (2), method word (4) and value
// (2), in that order.
QByteArray packedEntry(quint16 object, quint32 method, quint16 value)
{
    ByteWriter writer;
    writer.writeUInt16(object).writeUInt16(0).writeUInt32(method).writeUInt16(value);
    return writer.bytes();
}

TEST_F(TarixDeviceTDispatch, MultiMessageEntriesAreDispatchedInOrder)
{
    // The blob starts with one extra byte before the first entry, so three entries make 1 + 3 * 10
    // = 31 bytes. Without that byte every field would be read one position off.
    const QByteArray blob = QByteArray(1, 0) + packedEntry(171, methodWord(DataType::dB, MethodCode::SetParam, 2), 0xFB50) +
                            packedEntry(172, methodWord(DataType::Int16, MethodCode::Ack, 3), 7) +
                            packedEntry(173, methodWord(DataType::Bool, MethodCode::SetParam, 4), 1);
    device->messageReceived(frame(methodWord(DataType::Blob, MethodCode::MultiMessage, 0), 0, blob));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0].code, MethodCode::SetParam);
    // The reference joins the carrier's destination device handle, 0xFF00, with the entry's own
    // object, 171 = 0xAB. The carrier's object 30 plays no part.
    EXPECT_EQ(received[0].reference, 0xFF0000ABu);
    EXPECT_EQ(received[0].methodIndex, 2);
    // 0xFB50 is -1200 as a signed 16-bit number, and dB values count 200 steps per dB, which gives
    // -6.0.
    EXPECT_FLOAT_EQ(received[0].value.toFloat(), -6.0f);
    EXPECT_EQ(received[1].code, MethodCode::Ack);
    EXPECT_EQ(received[1].value.toInt16(), 7);
    EXPECT_TRUE(received[2].value.toBool());
}

TEST_F(TarixDeviceTDispatch, ValuesStatusAnswersAndAssignments)
{
    device->messageReceived(frame(methodWord(DataType::Blob, MethodCode::SetParam, 9), 0, "abc"));
    // Same blob as the SetParam above, but a Nak passes on its code with an empty value; the
    // payload is not handed to the receiver.
    device->messageReceived(frame(methodWord(DataType::Blob, MethodCode::Nak, 9), 0, "abc"));
    TaAssignVal planted;
    planted.returnWord = 0xFF000005;
    planted.methodWord = 0x03010004;
    planted.period = 500;
    planted.flags = 3;
    device->messageReceived(frame(methodWord(DataType::Blob, MethodCode::PlantAssign, 4), 0, planted.toBytes()));
    // The first eight bytes are the return word and the method word. Period and flags are cut off
    // and must read as 0, not as the 500 and 3 planted just before.
    device->messageReceived(frame(methodWord(DataType::Blob, MethodCode::FlushAssign, 4), 0, planted.toBytes().left(8)));
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[0].value.bytes(), QByteArray("abc"));
    EXPECT_EQ(received[1].code, MethodCode::Nak);
    EXPECT_TRUE(received[1].value.isEmpty());
    EXPECT_EQ(received[2].assignment, planted);
    EXPECT_EQ(received[3].code, MethodCode::FlushAssign);
    EXPECT_EQ(received[3].assignment.methodWord, 0x03010004u);
    EXPECT_EQ(received[3].assignment.period, 0);
    EXPECT_EQ(received[3].assignment.flags, 0);
}

TEST_F(TarixDeviceTDispatch, UnhandledCodesAndShortFramesOnlyLog)
{
    zok::testing::MessageCapture capture;
    // Method code 7 has no handler, so it must produce one log line and no signal. The frame after
    // it is cut to 25 bytes, which leaves 8 payload bytes after the 17-byte frame header where a
    // message header needs 14.
    device->messageReceived(frame(methodWord(DataType::Int16, 7, 1), 5));
    // A data frame whose payload is below the message header is not a message.
    device->messageReceived(TIPMsgData(TIPMessage(frame(methodWord(DataType::Int16, MethodCode::SetParam, 1), 5)
                                                      .bytes()
                                                      .left(25))));
    EXPECT_TRUE(received.isEmpty());
    // The one line belongs to the unknown code, so the short frame is dropped without logging.
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith("TarixDeviceT::handleMethodReceived: UNHANDLED METHOD"));
}

TEST_F(TarixDeviceTDispatch, NamesStatesAndAForgottenConnection)
{
    int changes = 0;
    QVector<QString> states;
    QObject::connect(device.get(), &TarixDeviceT::goChange, [&] { ++changes; });
    // Each of the four signals appends one entry, so the list counts state signals but does not
    // tell which of them fired.
    for (auto signal : {&TarixDeviceT::goConnecting, &TarixDeviceT::goConnected, &TarixDeviceT::goDisconnecting,
                        &TarixDeviceT::goDisconnected})
        QObject::connect(device.get(), signal, [&states, signal] { states.append(QString::number(states.size())); });

    // The 16-bit argument 0x0001 supplies the first two bytes of the address and the 32-bit
    // 0x0A0B0C0D the other four.
    EXPECT_EQ(device->macAddress(), "00:01:0A:0B:0C:0D");
    device->setDeviceName("Stage");
    device->setDeviceName("Stage");
    // Setting the same name again emits nothing. setDanteId below does emit on each call, even for
    // an equal id, hence 1 + 2 = 3.
    EXPECT_EQ(changes, 1);
    device->setDanteId("00:1d:c1:00:00:01");
    device->setDanteId("00:1d:c1:00:00:01");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(device->displayName(), "Stage");
    connection->identity().modelName = "KVQ7120";
    EXPECT_EQ(device->displayName(), "KVQ7120: Stage");

    // Discovered has no signal of its own, so the list stays empty until Connected arrives.
    device->connStateChanged(TarixConnection::Discovered);
    EXPECT_TRUE(states.isEmpty());
    device->connStateChanged(TarixConnection::Connected);
    EXPECT_EQ(states.size(), 1);

    int sent = 0;
    QObject::connect(device.get(), &TarixDeviceT::messageSent, [&] { ++sent; });
    // The device outlives its connection here. It has to notice the deletion, answer its getters
    // with fallback values and turn both sends below into no-ops instead of using a dangling
    // pointer.
    delete connection;
    EXPECT_EQ(device->connection(), nullptr);
    EXPECT_FALSE(device->isConnected());
    EXPECT_FALSE(device->isOnline());
    EXPECT_EQ(device->responseAge(), 1000000.0);
    EXPECT_TRUE(device->macAddress().isEmpty());
    device->txSetParam(1, 2, TaVal::fromNumber(DataType::dB, 1.0));
    device->plantAssign(5, 170, DataType::dB, 4);
    EXPECT_EQ(sent, 0);
}

TEST_F(TarixDeviceTDispatch, AMessageWithoutASocketIsLoggedAndDropped)
{
    int sent = 0;
    QObject::connect(device.get(), &TarixDeviceT::messageSent, [&] { ++sent; });
    zok::testing::MessageCapture capture;
    // The connection exists but openSocket was never called. The message is still built, as the
    // logged size shows: 17 header bytes plus 14 message bytes are 31, the dB value sitting in the
    // value field without a blob.
    device->txSetParam(1, 2, TaVal::fromNumber(DataType::dB, 1.0));
    EXPECT_EQ(sent, 0);
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith("TarixConnection::sendMessage(TarixMessage msg) FAILED TIPMessage { [size=31]"))
        << capture.lines[0].toStdString();
}

} // namespace
