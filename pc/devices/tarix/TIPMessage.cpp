/*
 * Builds TIP frames, reads their fields at fixed offsets and cuts received bytes into frames.
 * frameOf is the one place that lays out a header: networkFrame, both TarixMessage constructors
 * and parseFrame go through it, so a change of layout has to be made there and in FrameLayout
 * together. Messages are built with both addresses 0, and the two setters overwrite them in place
 * later.
 */
#include "devices/tarix/TIPMessage.h"

#include "devices/tarix/services/TarixBytes.h"

#include <cstring>

namespace zok {

using namespace tarix;

namespace {

// The header comes to 4 + 1 + 2 + 4 + 4 + 2 = 17 bytes, which is FrameHeaderSize. The payload
// length needs a writer of its own because it is the one little-endian field, and it has 16 bits,
// so a payload must not exceed 65535 bytes.
QByteArray frameOf(char type, quint32 destination, quint32 source, const QByteArray& payload)
{
    ByteWriter writer;
    writer.writeBytes(TIPMessage::delimiter().toLatin1()).writeUInt8(quint8(type)).writeUInt16(0);
    writer.writeUInt32(destination).writeUInt32(source);
    QByteArray frame = writer.bytes();
    frame.append(ByteWriter(ByteOrder::LittleEndian).writeUInt16(quint16(payload.size())).bytes());
    frame.append(payload);
    return frame;
}

// The fixed part takes 4 + 4 + 4 + 2 = 14 bytes, so behind the 17-byte frame header the blob
// begins at offset 31.
QByteArray messagePayload(TarixObjRef source, TarixObjRef destination, quint32 method, quint16 value,
                          const QByteArray& blob)
{
    ByteWriter writer;
    writer.writeUInt32(source).writeUInt32(destination).writeUInt32(method).writeUInt16(value).writeBytes(blob);
    return writer.bytes();
}

} // namespace

TIPMessage TIPMessage::networkFrame(char code)
{
    return TIPMessage(frameOf(FrameType::Network, 0, 0, QByteArray(1, code)));
}

char TIPMessage::frameType() const
{
    return char(byteAt(frame, TypeOffset));
}

quint32 TIPMessage::destinationAddress() const
{
    return readUInt32(frame, DestinationAddressOffset);
}

quint32 TIPMessage::sourceAddress() const
{
    return readUInt32(frame, SourceAddressOffset);
}

void TIPMessage::setDestinationAddress(quint32 address)
{
    writeUInt32(frame, DestinationAddressOffset, address);
}

void TIPMessage::setSourceAddress(quint32 address)
{
    writeUInt32(frame, SourceAddressOffset, address);
}

quint16 TIPMessage::payloadLength() const
{
    return readUInt16(frame, PayloadLengthOffset, ByteOrder::LittleEndian);
}

char TIPMessage::networkCode() const
{
    return char(byteAt(frame, PayloadOffset));
}

TarixObjRef TIPMessage::sourceWord() const
{
    return readUInt32(frame, SourceWordOffset);
}

TarixObjRef TIPMessage::destinationWord() const
{
    return readUInt32(frame, DestinationWordOffset);
}

quint32 TIPMessage::methodWord() const
{
    return readUInt32(frame, MethodWordOffset);
}

DataType::ty TIPMessage::dataType() const
{
    // The method word is big-endian, so its first byte is the data type, the second the method
    // code and the last two the index: 0x05210123 splits into 0x05, 0x21 and 0x123.
    return dataTypeFromWire(byteAt(frame, MethodWordOffset));
}

MethodCode::ty TIPMessage::methodCode() const
{
    return methodCodeFromWire(byteAt(frame, MethodWordOffset + 1));
}

int TIPMessage::methodIndex() const
{
    return readUInt16(frame, MethodWordOffset + 2) & 0x7FF;
}

quint16 TIPMessage::valueField() const
{
    return readUInt16(frame, ValueOffset);
}

QByteArray TIPMessage::blob() const
{
    return frame.size() > BlobOffset ? frame.mid(BlobOffset) : QByteArray();
}

TarixMessage::TarixMessage(TarixObjRef source, TarixObjRef destination, quint32 method, const QByteArray& blob)
    : TIPMessage(frameOf(FrameType::Data, 0, 0,
                         messagePayload(source, destination, method, quint16(blob.size()), blob)))
{
}

// Without a blob the value field holds the value itself instead of a size, and the frame is 31
// bytes long.
TarixMessage::TarixMessage(TarixObjRef source, TarixObjRef destination, quint32 method, quint16 value)
    : TIPMessage(frameOf(FrameType::Data, 0, 0, messagePayload(source, destination, method, value, QByteArray())))
{
}

// Meant to be called in a loop: 1 and -1 both move the position forward, and 0 leaves it so that
// the same bytes are tried again once more have arrived.
int parseFrame(const QByteArray& buffer, int& position, TIPMsgData& frame)
{
    const int p = position;
    // With 18 bytes present, the delimiter, the type, the addresses and a network code can be read
    // without further checks.
    if (p < 0 || buffer.size() - p < MinimumFrameSize)
        return 0;
    if (std::memcmp(buffer.constData() + p, "$TIP", 4) != 0) {
        // Moves on by a single byte, so a delimiter that begins at the very next one is still
        // found.
        position = p + 1;
        return -1;
    }
    const char type = char(byteAt(buffer, p + TypeOffset));
    if (type != FrameType::Network && type != FrameType::Data) {
        // The delimiter and the bad type byte are skipped, 5 bytes in all.
        position = p + TypeOffset + 1;
        return -1;
    }
    const quint32 destination = readUInt32(buffer, p + DestinationAddressOffset);
    const quint32 source = readUInt32(buffer, p + SourceAddressOffset);
    if (type == FrameType::Network) {
        char code = char(byteAt(buffer, p + PayloadOffset));
        switch (code) {
        case NetworkCode::Connect:
        case NetworkCode::Disconnect:
        case NetworkCode::CodeE:
        case NetworkCode::Heartbeat:
        case NetworkCode::CodeX:
            break;
        default:
            // An unknown code does not reject the frame; it is consumed and passed on with code 0.
            code = 0;
        }
        frame = TIPMsgData(TIPMessage(frameOf(FrameType::Network, destination, source, QByteArray(1, code))));
        // A network frame is taken as 18 bytes whatever length its header declares.
        position = p + MinimumFrameSize;
        return 1;
    }
    const int payloadLength = readUInt16(buffer, p + PayloadLengthOffset, ByteOrder::LittleEndian);
    // With 30 bytes from the position on and a declared payload of 20, 30 - 17 = 13 is too few, so
    // the caller has to wait.
    if (buffer.size() - p - FrameHeaderSize < payloadLength)
        return 0;
    frame = TIPMsgData(
        TIPMessage(frameOf(FrameType::Data, destination, source, buffer.mid(p + PayloadOffset, payloadLength))));
    position = p + FrameHeaderSize + payloadLength;
    return 1;
}

} // namespace zok
