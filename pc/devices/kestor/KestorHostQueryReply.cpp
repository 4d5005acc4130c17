#include "devices/kestor/KestorHostQueryReply.h"

namespace zok {

namespace {

enum { ReplyLength = 10, AddressOffset = 6 };

} // namespace

const QByteArray kestorHostQueryRequest = QByteArrayLiteral("GetHostIP");

QHostAddress readKestorHostQueryReply(const QByteArray& datagram)
{
    if (datagram.size() != ReplyLength)
        return QHostAddress();
    quint32 address = 0;
    for (int i = ReplyLength - 1; i >= AddressOffset; --i)
        address = address << 8 | quint8(datagram.at(i));
    return address == 0 ? QHostAddress() : QHostAddress(address);
}

} // namespace zok
