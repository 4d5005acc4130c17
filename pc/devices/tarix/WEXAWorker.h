#pragma once

#include "core/HandOver.h"
#include "devices/tarix/WEXApacket.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

namespace win {
struct NetworkAdapter;
}

namespace zok {

class TovraUdpMultiSocket;

// Sends the discovery query on every interface and hands every reply on; lives on
// a thread of its own, with one socket per interface.
class WEXAWorker : public QObject
{
    Q_OBJECT

public:
    // The interfaces are the configured addresses, or every non-loopback interface
    // when there are none.
    WEXAWorker(const QHostAddress& group, quint16 port, const QStringList& configuredInterfaces);
    ~WEXAWorker() override;

    // Closes every socket; run on the worker's thread before it ends.
    void closeSockets();
    // Every value that crosses between the worker's thread and the service's.
    HandOver& handOver() { return crossing; }

public slots:
    void tick();
    void receiveDatagrams();

signals:
    void deviceDiscovered(const zok::WEXApacket& packet);

private:
    TovraUdpMultiSocket* socketFor(const win::NetworkAdapter& adapter);

    QHostAddress group;
    quint16 port;
    QStringList configuredInterfaces;
    // By the interface's hardware address text.
    QHash<QString, TovraUdpMultiSocket*> sockets;
    QStringList interfaces;
    HandOver crossing;
};

} // namespace zok
