/*
 * Builds the discovery query and recognises and reads the replies, relying on the bounds-checked
 * reads of TarixBytes, so a short datagram needs no length check here.
 */
#include "devices/tarix/WexaReply.h"

#include "devices/tarix/services/TarixBytes.h"

namespace zok::tarix {

namespace {

const QByteArray queryMarker = QByteArrayLiteral("$DDPWUC");
const QByteArray replyMarker = QByteArrayLiteral("$DDPIAH");

} // namespace

WexaReply WexaReply::read(const QByteArray& datagram)
{
    WexaReply reply;
    reply.port = readUInt16(datagram, WexaPortOffset, ByteOrder::LittleEndian);
    reply.deviceAddress = readUInt32(datagram, WexaDeviceAddressOffset);
    reply.localAddress = readUInt32(datagram, WexaLocalAddressOffset);
    reply.handleWord = readUInt32(datagram, WexaHandleOffset, ByteOrder::LittleEndian);
    reply.name = readLengthPrefixedString(datagram, WexaNameOffset);
    // The family follows the name, so its offset depends on the name's length byte: a 4-character
    // name puts it at 21 + 1 + 4 = 26.
    reply.family = readLengthPrefixedString(datagram, WexaNameOffset + 1 + byteAt(datagram, WexaNameOffset));
    return reply;
}

QByteArray wexaQuery(quint32 interfaceAddress)
{
    ByteWriter writer;
    writer.writeBytes(queryMarker).writeUInt32(interfaceAddress).writeUInt32(0);
    return writer.bytes();
}

bool isWexaReply(const QByteArray& datagram)
{
    // Checks the marker alone; the length is left to the reads.
    return datagram.startsWith(replyMarker);
}

} // namespace zok::tarix
