#pragma once

#include <QByteArray>
#include <QHostAddress>

namespace zok {

// The address query of a Kestor loudspeaker's Dante module: the request is
// these nine bytes without a terminator, sent as one datagram.
extern const QByteArray kestorHostQueryRequest;

// The host address a reply names: a reply is exactly ten bytes, of which
// the last four hold the IPv4 address least significant octet first.
// Null for any other length and for 0.0.0.0, which the module sends while
// it does not know the address yet.
QHostAddress readKestorHostQueryReply(const QByteArray& datagram);

} // namespace zok
