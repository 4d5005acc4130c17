#include "devices/tarix/TIPMessage.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::tarix;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(TIPMessage, DataFrameCarriesTheBlobAndItsSize)
{
    const TarixMessage message(objRef(pcDeviceHandle, 22), objRef(0x0102, 30),
                               methodWord(DataType::Blob, MethodCode::SetParam, 5), QByteArray("abc"));
    EXPECT_EQ(message.size(), 34);
    EXPECT_EQ(message.bytes().mid(15, 2), hex("1100"));
    EXPECT_EQ(message.bytes().left(5), QByteArray("$TIPD"));
    EXPECT_EQ(message.payloadLength(), 17);
    EXPECT_EQ(message.valueField(), 3);
    EXPECT_EQ(message.blob(), QByteArray("abc"));
    EXPECT_EQ(message.sourceWord(), 0xFF000016u);
    EXPECT_EQ(message.destinationWord(), 0x0102001Eu);
    EXPECT_EQ(message.dataType(), DataType::Blob);
    EXPECT_EQ(message.methodCode(), MethodCode::SetParam);
    EXPECT_EQ(message.methodIndex(), 5);
    EXPECT_EQ(message.destinationAddress(), 0u);

    const TarixMessage value(1, 2, methodWord(DataType::dB, MethodCode::GetParam, 7), quint16(0xFB50));
    EXPECT_EQ(value.size(), 31);
    EXPECT_EQ(value.payloadLength(), 14);
    EXPECT_EQ(value.valueField(), 0xFB50);
    EXPECT_TRUE(value.blob().isEmpty());
}

TEST(TIPMessage, NetworkFrameIsEighteenBytes)
{
    TIPMessage heartbeat = TIPMessage::networkFrame(NetworkCode::Heartbeat);
    EXPECT_EQ(heartbeat.bytes(), QByteArray("$TIPN") + hex("0000" "00000000" "00000000" "0100") + "H");
    EXPECT_EQ(heartbeat.networkCode(), 'H');

    heartbeat.setDestinationAddress(0xC0A80105);
    heartbeat.setSourceAddress(0x0A000001);
    EXPECT_EQ(heartbeat.bytes().mid(7, 8), hex("c0a80105" "0a000001"));
    EXPECT_EQ(heartbeat.destinationAddress(), 0xC0A80105u);
    EXPECT_EQ(heartbeat.sourceAddress(), 0x0A000001u);
    EXPECT_EQ(heartbeat.size(), 18);

    TIPMessage empty;
    empty.setDestinationAddress(1);
    EXPECT_TRUE(empty.bytes().isEmpty());
    EXPECT_EQ(empty.networkCode(), 0);
    EXPECT_EQ(TIPMessage::delimiter(), "$TIP");
}

TEST(TIPMessage, MethodWordFields)
{
    EXPECT_EQ(methodWord(DataType::Blob, MethodCode::PlantAssign, 0x7FF), 0x3F0407FFu);
    EXPECT_EQ(methodWord(0xFF, 0xFF, 0xFFFF), 0x3F7F07FFu);

    // Bits 15..11 set on the wire are ignored; byte 26 above 98 reads as Reserved.
    TarixMessage message(0, 0, 0x3F04FFFF, quint16(0));
    EXPECT_EQ(message.dataType(), DataType::Blob);
    EXPECT_EQ(message.methodCode(), MethodCode::PlantAssign);
    EXPECT_EQ(message.methodIndex(), 0x7FF);
    EXPECT_EQ(TarixMessage(0, 0, 0x32630001, quint16(0)).methodCode(), MethodCode::Reserved);
    EXPECT_EQ(TarixMessage(0, 0, 0x14010001, quint16(0)).dataType(), DataType::Null);
}

TEST(TIPMessage, MethodCodesAndNames)
{
    EXPECT_EQ(methodCodeFromWire(0x63), MethodCode::Reserved);
    EXPECT_EQ(methodCodeFromWire(98), MethodCode::TypeIs);
    EXPECT_EQ(methodCodeFromWire(15), MethodCode::MultiMessage);
    EXPECT_EQ(methodCodeFromWire(7), MethodCode::Reserved);
    EXPECT_EQ(methodCodeFromWire(-1), MethodCode::Reserved);
    EXPECT_EQ(methodCodeName(7), "INVALID[7]");
    EXPECT_EQ(methodCodeName(MethodCode::UnknownMethodcode), "UnknownMethodcode");
    EXPECT_EQ(methodCodeName(MethodCode::RequestAck), "RequestAck");
    EXPECT_EQ(methodCodeName(0), "Reserved");
}

TEST(TIPMessage, ShortDataFrameReadsMissingFieldsAsZero)
{
    const TIPMessage message(QByteArray("$TIPD") + hex("0000" "01020304" "05060708" "0500" "ff0000"));
    EXPECT_EQ(message.frameType(), 'D');
    EXPECT_EQ(message.payloadLength(), 5);
    EXPECT_EQ(message.sourceWord(), 0u);
    EXPECT_EQ(message.destinationWord(), 0u);
    EXPECT_EQ(message.methodWord(), 0u);
    EXPECT_EQ(message.methodIndex(), 0);
    EXPECT_EQ(message.valueField(), 0);
    EXPECT_TRUE(message.blob().isEmpty());
    EXPECT_EQ(message.networkCode(), char(0xFF));
    EXPECT_EQ(TIPMessage(QByteArray("$TI")).frameType(), 0);
}

struct ParseCase
{
    const char* what;
    QByteArray buffer;
    int start;
    int result;
    int position;
    QByteArray frame;
};

const QByteArray heartbeat = QByteArray("$TIPN") + hex("0000" "0a000002" "0a000001" "0100") + "H";
const QByteArray setParam =
    QByteArray("$TIPD") + hex("0000" "0a000001" "0a000002" "0e00" "ff000016" "0102001e" "03010005" "fb50");

TEST(TarixParseFrame, CutsFramesOutOfTheStream)
{
    const ParseCase cases[] = {
        {"first 17 bytes", setParam.left(17), 0, 0, 0, {}},
        {"stray byte", "x" + heartbeat, 0, -1, 1, {}},
        {"frame after the stray byte", "x" + heartbeat, 1, 1, 19, heartbeat},
        {"wrong delimiter", "$TIX" + heartbeat, 0, -1, 1, {}},
        {"wrong type byte", QByteArray("$TIPZ") + heartbeat, 0, -1, 5, {}},
        {"unknown network code", heartbeat.left(17) + "Q" + "rest", 0, 1, 18, heartbeat.left(17) + QByteArray(1, 0)},
        {"reserved bytes cleared", heartbeat.left(5) + hex("abcd") + heartbeat.mid(7), 0, 1, 18, heartbeat},
        {"network frame ignores its length", heartbeat.left(15) + hex("0900") + "C", 0, 1, 18,
         heartbeat.left(17) + "C"},
        {"data frame", setParam + "$TIP", 0, 1, 31, setParam},
        {"data frame at a position", "ab" + setParam, 2, 1, 33, setParam},
        {"payload not all there", setParam.left(30), 0, 0, 0, {}},
        {"blob not all there", setParam.left(15) + hex("1100") + setParam.mid(17) + "ab", 0, 0, 0, {}},
        {"position past the end", setParam, 40, 0, 40, {}},
    };
    for (const ParseCase& c : cases) {
        int position = c.start;
        TIPMsgData frame;
        EXPECT_EQ(parseFrame(c.buffer, position, frame), c.result) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_EQ(frame.bytes(), c.frame) << c.what;
    }
}

} // namespace
