/*
 * Sends discovery requests and collects the replies through a set of UDP sockets kept from one
 * request to the next. sendMessage is the entry: under the unicast policy it uses a single
 * loopback socket, otherwise it first brings the sockets in line with the present network
 * interfaces and then sends one multicast per interface. Both kinds of socket live in sockets_ and
 * deliver through receiveDatagrams, which emits replyMessage. destroyThread closes them all before
 * it emits finished.
 */
#include "devices/quembra/vospa/VospaDiscoveryWorker.h"

#include "devices/quembra/vospa/UdpMultiSocket.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaScramble.h"

#include <QNetworkDatagram>

namespace zok {

namespace {

// The key of the loopback socket in sockets_, where the other keys are interface names.
const QString unicastSocketName = QStringLiteral("<unicast>");

QHostAddress firstIPv4(const QNetworkInterface& interface)
{
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    }
    // A null address, which makes sendMessage skip the interface.
    return {};
}

} // namespace

VospaDiscoveryWorker::VospaDiscoveryWorker(const VospaDiscoveryConfig& config) : config_(config) {}

VospaDiscoveryWorker::~VospaDiscoveryWorker()
{
    closeAll();
}

// The socket has no parent: the caller owns it until it is stored in sockets_, and must delete it
// if a later step fails. Null when binding fails.
UdpMultiSocket* VospaDiscoveryWorker::bindSocket(const QHostAddress& address)
{
    auto* socket = new UdpMultiSocket;
    socket->address = config_.group;
    // The address is shared because in multicast mode every interface has its own socket on the
    // same port.
    if (!socket->bind(address, config_.bindPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qCDebug(vospaLog) << "Vospa Discovery: cannot bind:" << socket->errorString();
        delete socket;
        return nullptr;
    }
    // Read back from the socket, since a bindPort of 0 lets the system choose the port.
    socket->boundPort = socket->localPort();
    return socket;
}

// Returns the interface's bound socket or makes a new one that has joined the group. Null for a
// loopback interface, and when binding or joining fails; then nothing is stored, and the next
// request tries again.
UdpMultiSocket* VospaDiscoveryWorker::socketFor(const QNetworkInterface& interface)
{
    const QString name = interface.name();
    if (UdpMultiSocket* existing = sockets_.value(name)) {
        // A socket that has lost its binding is taken out of the map here and replaced below.
        if (existing->state() == QAbstractSocket::BoundState)
            return existing;
        existing->close();
        sockets_.remove(name);
        existing->deleteLater();
    }
    if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
        return nullptr;
    UdpMultiSocket* socket = bindSocket(QHostAddress::AnyIPv4);
    if (!socket)
        return nullptr;
    // Comes after the bind, because Qt joins a group only on a bound socket.
    if (!socket->joinMulticastGroup(config_.group, interface)) {
        delete socket;
        return nullptr;
    }
    qCDebug(vospaLog).noquote() << "Vospa Discovery joined multicast group on:" << interface.humanReadableName()
                                << QStringLiteral("[%1]").arg(interface.hardwareAddress());
    // The socket is bound to any IPv4 address, so without this the system would choose the
    // outgoing interface, and several sockets could send through the same one.
    socket->setMulticastInterface(interface);
    sockets_.insert(name, socket);
    connect(socket, &QUdpSocket::readyRead, this, &VospaDiscoveryWorker::receiveDatagrams);
    return socket;
}

UdpMultiSocket* VospaDiscoveryWorker::unicastSocket()
{
    if (UdpMultiSocket* existing = sockets_.value(unicastSocketName)) {
        if (existing->state() == QAbstractSocket::BoundState)
            return existing;
        sockets_.remove(unicastSocketName);
        delete existing;
    }
    UdpMultiSocket* socket = bindSocket(QHostAddress::LocalHost);
    if (!socket)
        return nullptr;
    sockets_.insert(unicastSocketName, socket);
    connect(socket, &QUdpSocket::readyRead, this, &VospaDiscoveryWorker::receiveDatagrams);
    return socket;
}

// Mark and sweep: every socket is marked stale, each interface that still yields one clears its
// mark, and the rest are dropped. If eth0 and wlan0 had sockets and wlan0 is gone, only the wlan0
// socket keeps its mark and is removed.
void VospaDiscoveryWorker::refreshSockets()
{
    for (UdpMultiSocket* socket : qAsConst(sockets_))
        socket->stale = true;
    interfacesWithSockets_.clear();
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (UdpMultiSocket* socket = socketFor(interface)) {
            socket->stale = false;
            interfacesWithSockets_.append(interface.name());
        }
    }
    for (auto it = sockets_.begin(); it != sockets_.end();) {
        if (it.value()->stale) {
            it.value()->deleteLater();
            // erase returns the following entry, so only the other branch advances.
            it = sockets_.erase(it);
        } else {
            ++it;
        }
    }
}

void VospaDiscoveryWorker::sendMessage(QByteArray msg)
{
    const QByteArray datagram = vospa::scrambledCopy(msg);
    if (config_.interfacePolicy == VospaDiscoveryConfig::InterfacePolicy::UnicastTargets) {
        UdpMultiSocket* socket = unicastSocket();
        if (!socket)
            return;
        for (const auto& target : config_.unicastTargets)
            socket->writeDatagram(datagram, target.first, target.second);
        return;
    }
    // Done for each request, so that interfaces added or removed since the last one are taken into
    // account.
    refreshSockets();
    for (const QString& name : qAsConst(interfacesWithSockets_)) {
        // Looked up anew by name; an interface without an IPv4 address sends nothing.
        const QHostAddress own = firstIPv4(QNetworkInterface::interfaceFromName(name));
        UdpMultiSocket* socket = sockets_.value(name);
        if (own.isNull() || !socket)
            continue;
        // Replaces the group address that bindSocket put here with the interface's own.
        socket->address = own;
        socket->writeDatagram(datagram, config_.group, config_.port);
    }
}

void VospaDiscoveryWorker::receiveDatagrams()
{
    auto* socket = qobject_cast<UdpMultiSocket*>(sender());
    if (!socket)
        return;
    // Emptied completely, as readyRead does not come again for datagrams left unread.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // The group's own traffic, the PC's requests looped back among it, is never a reply.
        if (!datagram.isValid() || datagram.destinationAddress() == config_.group)
            continue;
        QByteArray bytes = datagram.data();
        vospa::scrambleBytes(bytes);
        emit replyMessage(datagram.interfaceIndex(), datagram.senderAddress().toIPv4Address(), datagram.senderPort(),
            bytes);
    }
}

// Deletes the sockets, which have no other owner. A second call, as from the destructor after
// destroyThread, finds the map empty and does nothing.
void VospaDiscoveryWorker::closeAll()
{
    for (UdpMultiSocket* socket : qAsConst(sockets_)) {
        socket->disconnect(this);
        socket->close();
        delete socket;
    }
    sockets_.clear();
    interfacesWithSockets_.clear();
}

void VospaDiscoveryWorker::destroyThread()
{
    closeAll();
    emit finished();
}

} // namespace zok
