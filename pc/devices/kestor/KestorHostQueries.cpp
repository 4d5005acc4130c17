#include "devices/kestor/KestorConnectionManager.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteInterface.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorHostQueryReply.h"

#include <QNetworkDatagram>
#include <QtEndian>
#include <QTcpSocket>
#include <QUdpSocket>

namespace zok {

QHostAddress KestorConnectionManager::interfaceAddress(const DanteDevice& device)
{
    const DanteInterface* networkInterface = device.networkInterface();
    if (!networkInterface)
        return QHostAddress();
    for (const DantePort* port : networkInterface->ports()) {
        // The kit keeps the first octet in the least significant byte.
        if (port && port->address != 0)
            return QHostAddress(qbswap(port->address));
    }
    return QHostAddress();
}

void KestorConnectionManager::startQueryFor(DanteDevice* device)
{
    if (!kestorOf(device))
        return;
    const QHostAddress target = interfaceAddress(*device);
    if (target.isNull())
        return;
    const auto link = links.constFind(device->id());
    if (link == links.constEnd() || link->hostAddress.isNull())
        queryHostAddress(device->id(), target, false);
}

void KestorConnectionManager::queryHostAddress(const QString& name, const QHostAddress& target, bool resend)
{
    const auto running = queries.find(name);
    if (running != queries.end()) {
        if (!resend)
            return;
        running->socket->write(kestorHostQueryRequest);
        restartTimer(running->replyTimer, timing_.replyMs);
        return;
    }
    KestorHostQuery query;
    query.name = name;
    query.target = target;
    query.socket = new QUdpSocket(this);
    connect(query.socket, &QUdpSocket::readyRead, this, &KestorConnectionManager::readPendingDatagrams);
    // Connected, so that only the module's own datagrams reach the socket.
    query.socket->connectToHost(target, queryPort(), QIODevice::ReadWrite);
    query.socket->write(kestorHostQueryRequest);
    query.replyTimer = startTimer(timing_.replyMs, Qt::CoarseTimer);
    queries.insert(name, query);
}

void KestorConnectionManager::readPendingDatagrams()
{
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    if (!socket || !socket->hasPendingDatagrams())
        return;
    const QHostAddress host = readKestorHostQueryReply(socket->receiveDatagram().data());
    if (host.isNull())
        return;
    QString name;
    for (auto query = queries.begin(); query != queries.end(); ++query) {
        if (query->socket == socket) {
            name = query->name;
            socket->deleteLater();
            killTimerOf(query->replyTimer);
            queries.erase(query);
            break;
        }
    }
    if (!name.isEmpty())
        handleUnified(name, host, false);
}

void KestorConnectionManager::queryReplyTimedOut(KestorHostQuery& query)
{
    killTimerOf(query.replyTimer);
    if (DanteDeviceSpecificsKestor* kestor = kestorOf(findDevice(query.name)))
        kestor->setMissedKeepAlives(2);
    if (retryTimer == 0 && !queries.isEmpty())
        retryTimer = startTimer(timing_.queryRetryMs, Qt::CoarseTimer);
}

void KestorConnectionManager::retryQueries()
{
    killTimerOf(retryTimer);
    const QList<KestorHostQuery> open = queries.values();
    for (const KestorHostQuery& query : open)
        queryHostAddress(query.name, query.target, true);
}

void KestorConnectionManager::dropQuery(const QString& name)
{
    const auto query = queries.find(name);
    if (query == queries.end())
        return;
    query->socket->disconnect(this);
    query->socket->deleteLater();
    killTimerOf(query->replyTimer);
    queries.erase(query);
}

void KestorConnectionManager::handleUnified(const QString& name, const QHostAddress& address, bool manuallyAssigned)
{
    if (address.isNull() || address.toIPv4Address() == 0)
        return;
    auto link = links.find(name);
    if (link == links.end()) {
        KestorLink made;
        made.hostAddress = address;
        made.socket = createLinkSocket();
        made.connectTimer = startTimer(0, Qt::CoarseTimer);
        made.bound = boundNames().contains(name);
        made.manuallyAssigned = manuallyAssigned;
        links.insert(name, made);
        requestScan();
    } else if (link->hostAddress == address) {
        return;
    } else {
        link->manuallyAssigned = manuallyAssigned;
        link->hostAddress = address;
        link->socket->abort();
        restartTimer(link->connectTimer, 0);
        requestScan();
    }
    const DanteDevice* device = findDevice(name);
    if (!device)
        return;
    if (DanteDeviceSpecificsKestor* kestor = kestorOf(device); kestor && kestor->missedKeepAlives() != 0)
        kestor->setMissedKeepAlives(0);
    emit deviceUnified(device->name());
}

void KestorConnectionManager::assignHostAddress(const QString& name, const QHostAddress& address)
{
    const DanteDevice* device = deviceByKey(name);
    if (!device)
        return;
    const QString current = device->id();
    dropQuery(current);
    if (!current.isEmpty())
        handleUnified(current, address, true);
}

QHostAddress KestorConnectionManager::hostAddress(const DanteDevice* device, bool* manuallyAssigned) const
{
    const auto link = device ? links.constFind(device->id()) : links.constEnd();
    const bool found = link != links.constEnd();
    if (manuallyAssigned)
        *manuallyAssigned = found && link->manuallyAssigned;
    return found ? link->hostAddress : QHostAddress();
}

} // namespace zok
