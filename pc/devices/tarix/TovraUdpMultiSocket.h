#pragma once

#include <QHostAddress>
#include <QUdpSocket>

namespace zok {

// The discovery socket of one network interface.
class TovraUdpMultiSocket : public QUdpSocket
{
    Q_OBJECT

public:
    using QUdpSocket::QUdpSocket;

    // The IPv4 address of its interface, set before each query.
    QHostAddress interfaceAddress;
    quint16 port = 0;
    // Set while the sockets are matched to the interfaces.
    bool stale = false;
};

} // namespace zok
