#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <QtGlobal>

namespace zok {

// A UDP socket of the Vospa workers, with what the discovery worker keeps of it
// while it refreshes its interface list.
class UdpMultiSocket : public QUdpSocket
{
    Q_OBJECT

public:
    explicit UdpMultiSocket(QObject* parent = nullptr) : QUdpSocket(parent) {}
    ~UdpMultiSocket() override;

    // The group at creation, then the interface's own IPv4 address before each send.
    QHostAddress address;
    quint16 boundPort = 0;
    // Set on every socket before the interfaces are listed again; still set
    // afterwards for an interface that went away.
    bool stale = false;
};

} // namespace zok
