/*
 * Builds and takes apart the frames of the simulated link. frame() puts a 17-byte header before a
 * payload, and message() builds the payload that readMessage() later reads at fixed offsets in the
 * whole frame. cutFrames() comes first on the receiving side, since readMessage() expects its
 * bytes to start at a frame's delimiter.
 */
#include "sim/tarix/SimTarixWire.h"

namespace sim::tarix {

quint32 bigEndian32(const QByteArray& bytes, int offset)
{
    // Each half is checked on its own: with only two bytes left, they become the high half and the
    // low half is 0.
    return quint32(bigEndian16(bytes, offset)) << 16 | bigEndian16(bytes, offset + 2);
}

quint16 bigEndian16(const QByteArray& bytes, int offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    // Without the quint8 casts, a byte of 0x80 or more could be sign-extended and spoil the high
    // byte.
    return quint16(quint8(bytes[offset]) << 8 | quint8(bytes[offset + 1]));
}

void appendBigEndian(QByteArray& bytes, quint32 value, int size)
{
    // Highest byte first: 0x1234 with size 2 appends 0x12, then 0x34. Bits above the given size
    // are dropped; size may be 4 at most.
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.append(char(value >> shift & 0xFF));
}

QByteArray frame(char type, quint32 destination, quint32 source, const QByteArray& payload)
{
    QByteArray bytes("$TIP");
    bytes.append(type);
    appendBigEndian(bytes, 0, 2);
    appendBigEndian(bytes, destination, 4);
    appendBigEndian(bytes, source, 4);
    // The payload length is the one little-endian field.
    bytes.append(char(payload.size() & 0xFF));
    // A payload of 300 bytes (0x012C) is written as 2C 01. The field holds 16 bits, so a payload
    // must stay below 65536 bytes.
    bytes.append(char(payload.size() >> 8 & 0xFF));
    return bytes + payload;
}

QByteArray message(quint32 sourceWord, quint32 destinationWord, quint32 methodWord, quint16 value,
                   const QByteArray& blob)
{
    QByteArray payload;
    appendBigEndian(payload, sourceWord, 4);
    appendBigEndian(payload, destinationWord, 4);
    appendBigEndian(payload, methodWord, 4);
    // With a blob, the last header field carries its length and value is ignored.
    appendBigEndian(payload, blob.isEmpty() ? value : quint32(blob.size()), 2);
    return payload + blob;
}

bool readMessage(const QByteArray& bytes, Message& message)
{
    if (bytes.size() < headerSize + messageHeaderSize || bytes[4] != dataFrame)
        return false;
    // Payload offsets 0, 4, 8 and 12 from message() plus the 17-byte frame header.
    message.sourceWord = bigEndian32(bytes, 17);
    message.destinationWord = bigEndian32(bytes, 21);
    const quint32 method = bigEndian32(bytes, 25);
    // The method word 0x32010003 splits into data type 50, code 1 and method index 3.
    message.dataType = int(method >> 24 & 0x3F);
    message.code = int(method >> 16 & 0x7F);
    message.methodIndex = int(method & 0x7FF);
    message.value = bigEndian16(bytes, 29);
    message.blob = bytes.mid(31);
    return true;
}

QList<QByteArray> cutFrames(QByteArray& buffer)
{
    QList<QByteArray> frames;
    for (;;) {
        const int start = int(buffer.indexOf("$TIP"));
        if (start < 0) {
            // Keep what could still become a delimiter.
            buffer = buffer.right(3);
            return frames;
        }
        buffer.remove(0, start);
        // The type and both length bytes must have arrived before they are read.
        if (buffer.size() < headerSize + 1)
            return frames;
        const int length = quint8(buffer[15]) | quint8(buffer[16]) << 8;
        // A network frame is 18 bytes whatever its length field says; a data frame with length 14
        // is 31.
        const int size = buffer[4] == networkFrame ? headerSize + 1 : headerSize + length;
        if (buffer.size() < size)
            return frames;
        frames.append(buffer.left(size));
        buffer.remove(0, size);
    }
}

} // namespace sim::tarix
