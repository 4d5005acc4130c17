/*
 * Asks for devices on each usable network interface and hands their replies on with the receiving
 * interface's address written in. A tick matches the sockets to the adapters present, drops those
 * left over, then sends one query per served adapter that has an IPv4 address. Arriving data runs
 * receiveDatagrams, which relies on the address the tick stored on the socket. The sockets are
 * kept by hardware address from one tick to the next, so the multicast group is joined once per
 * socket.
 */
#include "devices/tarix/WEXAWorker.h"

#include "devices/tarix/TovraUdpMultiSocket.h"
#include "devices/tarix/WexaReply.h"
#include "devices/tarix/services/TarixBytes.h"
#include "devices/tarix/services/TarixLog.h"
#include "win/IpHelper.h"

#include <QNetworkDatagram>

namespace zok {

WEXAWorker::WEXAWorker(const QHostAddress& group, quint16 port, const QStringList& configuredInterfaces)
    : group(group), port(port), configuredInterfaces(configuredInterfaces)
{
}

WEXAWorker::~WEXAWorker()
{
    closeSockets();
}

void WEXAWorker::closeSockets()
{
    // Deletes at once instead of through deleteLater, which needs a running event loop, as the
    // thread is about to end. A second call, from the destructor, finds the hash empty.
    for (TovraUdpMultiSocket* socket : qAsConst(sockets)) {
        socket->close();
        socket->disconnect();
        delete socket;
    }
    sockets.clear();
    interfaces.clear();
}

TovraUdpMultiSocket* WEXAWorker::socketFor(const win::NetworkAdapter& adapter)
{
    if (TovraUdpMultiSocket* socket = sockets.value(adapter.hardwareAddress)) {
        // A socket that is no longer bound is replaced within this same call, so its interface can
        // still send in the current tick.
        if (socket->state() == QAbstractSocket::BoundState)
            return socket;
        sockets.remove(adapter.hardwareAddress);
        socket->close();
        socket->deleteLater();
    }
    if (adapter.loopback)
        return nullptr;
    auto* socket = new TovraUdpMultiSocket(this);
    socket->port = port;
    // Each interface's socket binds the same port, so the sharing flags are needed for more than
    // one bind to succeed.
    if (!socket->bind(QHostAddress::AnyIPv4, port,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        delete socket;
        return nullptr;
    }
    // A unicast group is a single machine's stand-in for the real group: nothing to join.
    if (group.isMulticast()) {
        const bool joined = adapter.platformInterface.isValid()
                                ? socket->joinMulticastGroup(group, adapter.platformInterface)
                                : socket->joinMulticastGroup(group);
        if (!joined) {
            delete socket;
            return nullptr;
        }
        qCInfo(tarixLog).noquote() << "  Joined multicast group on  :" << adapter.readableName;
        if (adapter.platformInterface.isValid())
            socket->setMulticastInterface(adapter.platformInterface);
    }
    sockets.insert(adapter.hardwareAddress, socket);
    connect(socket, &QUdpSocket::readyRead, this, &WEXAWorker::receiveDatagrams);
    return socket;
}

void WEXAWorker::tick()
{
    crossing.receive();
    // Marks every socket stale; the adapters served below clear the mark, and whatever keeps it
    // belongs to an adapter that is gone and is removed.
    for (TovraUdpMultiSocket* socket : qAsConst(sockets))
        socket->stale = true;
    interfaces.clear();
    QVector<win::NetworkAdapter> adapters = win::networkAdapters(configuredInterfaces);
    QVector<win::NetworkAdapter> served;
    for (const win::NetworkAdapter& adapter : adapters) {
        if (TovraUdpMultiSocket* socket = socketFor(adapter)) {
            socket->stale = false;
            interfaces.append(adapter.hardwareAddress);
            served.append(adapter);
        }
    }
    for (auto entry = sockets.begin(); entry != sockets.end();) {
        if (entry.value()->stale) {
            entry.value()->deleteLater();
            entry = sockets.erase(entry);
        } else {
            ++entry;
        }
    }
    for (const win::NetworkAdapter& adapter : qAsConst(served)) {
        // Without an IPv4 address there is nothing to put in the query, but the socket stays for a
        // later tick.
        if (adapter.ipv4.isEmpty())
            continue;
        TovraUdpMultiSocket* socket = sockets.value(adapter.hardwareAddress);
        socket->interfaceAddress = adapter.ipv4.first();
        socket->writeDatagram(tarix::wexaQuery(socket->interfaceAddress.toIPv4Address()), group, port);
    }
}

void WEXAWorker::receiveDatagrams()
{
    auto* socket = qobject_cast<TovraUdpMultiSocket*>(sender());
    if (!socket)
        return;
    // Drains the socket, because readyRead is not emitted again while a datagram is left waiting.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        QByteArray bytes = datagram.data();
        if (!datagram.isValid() || !tarix::isWexaReply(bytes) || tarix::byteAt(bytes, tarix::WexaLocalAddressOffset) != 0)
            continue;
        // The reply may be too short to hold the field: it is made long enough.
        if (bytes.size() < tarix::WexaLocalAddressOffset + 4)
            bytes.append(QByteArray(tarix::WexaLocalAddressOffset + 4 - int(bytes.size()), '\0'));
        // A 10-byte reply has been given 7 zero bytes by now, so the address fits at offsets 13 to
        // 16; without them writeUInt32 would write nothing.
        tarix::writeUInt32(bytes, tarix::WexaLocalAddressOffset, socket->interfaceAddress.toIPv4Address());
        crossing.send([&] { emit deviceDiscovered(WEXApacket(bytes)); });
    }
}

} // namespace zok
