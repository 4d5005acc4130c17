/*
 * Pins down the text that tipFrameDump makes from raw frame bytes, for whole, damaged, short and
 * overlong input. Most tests build a message or network frame, change or cut its bytes where
 * needed, and search the dump for the expected lines. Failed text checks mostly print the whole
 * dump. The last two tests cover the address names used in decoded assignments and the QDebug
 * operator, which must give the same text.
 */
#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TaAssignVal.h"
#include "testing/MessageCapture.h"

#include <QDebug>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::tarix;

// Makes a message whose blob is an assignment for object 175. A blobSize of 8 drops period and
// flags, which is the FlushAssign form.
TarixMessage assignment(MethodCode::ty code, quint16 period, int blobSize = 12)
{
    TaAssignVal value;
    // The shift binds tighter than the |, so this is 0xFF000000 | 0xAF = 0xFF0000AF, the Ass
    // Handle the dump tests look for. The cast keeps the shift unsigned, as the handle reaches the
    // top bit.
    value.returnWord = quint32(pcDeviceHandle) << 16 | 175;
    value.methodWord = methodWord(DataType::dB, MethodCode::SetParam, 3);
    value.period = period;
    value.flags = 2;
    return TarixMessage(objRef(pcDeviceHandle, 22), objRef(0x0102, 175), methodWord(DataType::Blob, code, 3),
                        value.toBytes().left(blobSize));
}

TEST(TarixMessageDump, EmptyFrameIsTruncatedAtTheDelimiter)
{
    EXPECT_EQ(tipFrameDump(QByteArray()), "TIPMessage { [size=0]\n    delimiter: <<truncated>>");
    // The explicit length 6 is needed because the string form would stop at the zero byte. The
    // reserved field is two bytes wide, so one of them is shown before the truncation mark.
    const QString partial = tipFrameDump(QByteArray("$TIPD\x00", 6));
    EXPECT_TRUE(partial.endsWith("\n    reserved : 00 <<truncated>>")) << partial.toStdString();
}

TEST(TarixMessageDump, BadDelimiterIsMarkedAndTheDumpGoesOn)
{
    QByteArray frame = TIPMessage::networkFrame(NetworkCode::Heartbeat).bytes();
    // Index 3 is the last byte of the delimiter, so "$TIP" becomes "$TIX" while the rest of the
    // frame stays valid.
    frame[3] = 'X';
    const QString text = tipFrameDump(frame);
    EXPECT_TRUE(text.contains("delimiter: 24 54 49 58    \"$TIX\" <<ERROR>>\n    type     : 4e    'N'\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n    blob     : 48    'H'\n}")) << text.toStdString();

    // A bad type byte is shown and the rest read as a message.
    frame[4] = 'Q';
    const QString badType = tipFrameDump(frame);
    EXPECT_TRUE(badType.contains("type     : 51    'Q' <<ERROR>>\n    reserved : 00 00\n")) << badType.toStdString();
    // Read as a message, the one payload byte 'H' (48) becomes the first half of the two-byte
    // source device handle, and the dump ends there.
    EXPECT_TRUE(badType.contains("Src Dev Handle: 48 <<truncated>>")) << badType.toStdString();
}

TEST(TarixMessageDump, NetworkFrame)
{
    TIPMessage frame = TIPMessage::networkFrame(NetworkCode::Connect);
    frame.setDestinationAddress(0xC0A80105);
    const QString text = tipFrameDump(frame.bytes());
    EXPECT_TRUE(text.startsWith("TIPMessage { [size=18]")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n    dest ip  : c0 a8 01 05    192.168.1.5")) << text.toStdString();
    // The payload length is little-endian: 01 00 means 1. The addresses above it are written high
    // byte first, so the two must not be read the same way.
    EXPECT_TRUE(text.contains("\n    pay len  : 01 00    1")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n    blob     : 43    'C'")) << text.toStdString();
    EXPECT_FALSE(text.contains("TarixMessage {"));
    EXPECT_FALSE(text.contains("extra bytes"));
}

TEST(TarixMessageDump, GetParamShowsNamesAndValueWithoutBlob)
{
    const TarixMessage message(objRef(pcDeviceHandle, 22), objRef(0x0102, 30),
                               methodWord(DataType::Int16, MethodCode::GetParam, 7), quint16(300));
    const QString text = tipFrameDump(message.bytes());
    EXPECT_TRUE(text.contains("\n        TarixMessage {")) << text.toStdString();
    EXPECT_TRUE(text.contains("Src Dev Handle: ff 00    65280")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dst Obj Handle: 00 1e    30")) << text.toStdString();
    // The method word holds the data type (32), the method code (02) and a 16-bit index (00 07).
    // The value 300 below it is 0x012C.
    EXPECT_TRUE(text.contains("Method        : 32 02 00 07    GetParam Int16")) << text.toStdString();
    EXPECT_TRUE(text.contains("Param Value   : 01 2c    300")) << text.toStdString();
    EXPECT_FALSE(text.contains("Blob          :"));
    EXPECT_TRUE(text.endsWith("\n        }\n}")) << text.toStdString();
}

TEST(TarixMessageDump, AssignmentsAreDecoded)
{
    const QString onChange = tipFrameDump(assignment(MethodCode::PlantAssign, 0).bytes());
    // For a Blob message the 16-bit field that otherwise holds the value carries the blob's
    // length, here 12.
    EXPECT_TRUE(onChange.contains("Blob Size     : 00 0c    12")) << onChange.toStdString();
    // Object 175 shows up as af in the handle and as Out1/Obj5 in the address, since Out1 starts
    // at object 170. A period of 0 is printed as OnChange, any other one tested here in
    // milliseconds.
    EXPECT_TRUE(onChange.contains(": Ass Handle=ff0000af")) << onChange.toStdString();
    EXPECT_TRUE(onChange.contains(": => Out1/Obj5/Mtd3/dB")) << onChange.toStdString();
    EXPECT_TRUE(onChange.contains(": with Period=OnChange Flags=2")) << onChange.toStdString();

    const QString periodic = tipFrameDump(assignment(MethodCode::PlantAssign, 500).bytes());
    EXPECT_TRUE(periodic.contains(": with Period=500ms Flags=2")) << periodic.toStdString();

    const QString flush = tipFrameDump(assignment(MethodCode::FlushAssign, 0, 8).bytes());
    EXPECT_TRUE(flush.contains("FlushAssign Blob")) << flush.toStdString();
    EXPECT_TRUE(flush.contains(": => Out1/Obj5/Mtd3/dB")) << flush.toStdString();
    EXPECT_FALSE(flush.contains("Period"));
}

TEST(TarixMessageDump, ShortBlobIsTruncatedAndLeftoverBytesReported)
{
    QByteArray claimsMore = assignment(MethodCode::PlantAssign, 0).bytes();
    // Removes period and flags but leaves the size field at 12. Although the eight bytes left
    // include the handle, nothing of the assignment may be decoded from a blob that is shorter
    // than it claims.
    claimsMore.chop(4);
    const QString cut = tipFrameDump(claimsMore);
    EXPECT_TRUE(cut.endsWith("<<truncated>>")) << cut.toStdString();
    EXPECT_FALSE(cut.contains("Ass Handle"));

    const QByteArray frame = TarixMessage(1, 2, methodWord(DataType::dB, MethodCode::SetParam, 1), quint16(5)).bytes();
    const QString extra = tipFrameDump(frame + "xyz");
    // The message takes 17 + 14 = 31 bytes, so three appended ones are reported as position 31 of
    // 34. They are listed after the message block closes, inside the frame's own block.
    EXPECT_TRUE(extra.contains("\n        }\n    <<extra bytes: 3>> 31/34\n}")) << extra.toStdString();
}

TEST(TarixMessageDump, AddressNamesFollowTheObjectLayout)
{
    // Objects below 10 belong to the device. Inputs follow in blocks of 20, so 52 lies in the
    // third block, which starts at 50, and gives InC/Obj2; 169 is the last object of InH. Outputs
    // start at 170 in blocks of 25, so 220 = 170 + 2 * 25 is Out3/Obj0.
    EXPECT_EQ(addressName(4, 1, DataType::Int16), "Dev/Obj4/Mtd1/Int16");
    EXPECT_EQ(addressName(10, 0, DataType::dB), "InA/Obj0/Mtd0/dB");
    EXPECT_EQ(addressName(52, 2, DataType::Bool), "InC/Obj2/Mtd2/Bool");
    EXPECT_EQ(addressName(169, 2, DataType::Bool), "InH/Obj19/Mtd2/Bool");
    EXPECT_EQ(addressName(170, 8, DataType::Blob), "Out1/Obj0/Mtd8/Blob");
    // Type 20 has no name; the slash stays and nothing follows it.
    EXPECT_EQ(addressName(220, 8, 20), "Out3/Obj0/Mtd8/");
}

TEST(TarixMessageDump, DebugStreamWritesTheDumpInOnePiece)
{
    const TarixMessage message(1, 2, methodWord(DataType::Bool, MethodCode::Ack, 1), quint16(1));
    zok::testing::MessageCapture capture;
    // The text is sent when the temporary QDebug dies at the end of this statement, so the
    // multi-line dump counts as one captured message.
    qDebug() << message;
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith(tipFrameDump(message.bytes()))) << capture.lines[0].toStdString();
}

} // namespace
