#include "devices/kestor/KestorConnectionManager.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionWorker.h"
#include "devices/kestor/KestorLinkLog.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QMetaEnum>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

namespace zok {

void KestorConnectionManager::addHeldBinding(NetworkDanteDevice* binding)
{
    if (!binding || holdsBinding(binding))
        return;
    heldBindings.push_back(binding);
    requestScan();
}

void KestorConnectionManager::removeHeldBinding(NetworkDanteDevice* binding)
{
    const auto found = std::find(heldBindings.begin(), heldBindings.end(), binding);
    if (found == heldBindings.end())
        return;
    heldBindings.erase(found);
    requestScan();
}

bool KestorConnectionManager::holdsBinding(const NetworkDanteDevice* binding) const
{
    return std::find(heldBindings.begin(), heldBindings.end(), binding) != heldBindings.end();
}

QSet<QString> KestorConnectionManager::boundNames() const
{
    QSet<QString> names;
    std::vector<NetworkDanteDevice*> bindings = heldBindings;
    if (model_)
        node::findDescendants(*model_, bindings);
    for (const NetworkDanteDevice* binding : bindings) {
        if (binding->hasDevice())
            names.insert(QString::fromLatin1(binding->id().data(), int(binding->id().size())));
    }
    return names;
}

QSet<QString> KestorConnectionManager::heldNames() const
{
    QSet<QString> names;
    DanteManager* dante = DanteManager::existingInstance();
    if (!dante)
        return names;
    for (const DanteDevice* device : dante->devices()) {
        const DanteDeviceSpecificsKestor* kestor = kestorOf(device);
        if (kestor && kestor->upgradeInProgress())
            names.insert(device->id());
    }
    return names;
}

void KestorConnectionManager::scan()
{
    killTimerOf(scanTimer);
    const QSet<QString> bound = boundNames();
    const QSet<QString> held = heldNames();
    for (auto link = links.begin(); link != links.end(); ++link) {
        const bool isBound = bound.contains(link.key());
        const bool isHeld = held.contains(link.key());
        if (isBound == link->bound && isHeld == link->held)
            continue;
        link->bound = isBound;
        link->held = isHeld;
        link->socket->abort();
        restartTimer(link->connectTimer, 0);
    }
}

QTcpSocket* KestorConnectionManager::createLinkSocket()
{
    auto* socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::readyRead, this, &KestorConnectionManager::readPendingData);
    connect(socket, &QTcpSocket::connected, this, &KestorConnectionManager::tcpConnectionEstablished);
    connect(socket, &QTcpSocket::disconnected, this, &KestorConnectionManager::tcpConnectionDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &KestorConnectionManager::tcpHandleError);
    return socket;
}

void KestorConnectionManager::releaseLink(KestorLink& link)
{
    killTimerOf(link.closeTimer);
    killTimerOf(link.connectTimer);
    killTimerOf(link.connectTimeoutTimer);
    link.socket->disconnect(this);
    link.socket->deleteLater();
    link.socket = nullptr;
}

void KestorConnectionManager::discardPendingBytes(QObject* from)
{
    auto* socket = qobject_cast<QTcpSocket*>(from);
    if (socket && socket->isReadable())
        socket->readAll();
}

QMap<QString, KestorLink>::iterator KestorConnectionManager::senderLink()
{
    const QObject* socket = sender();
    return std::find_if(links.begin(), links.end(), [socket](const KestorLink& link) { return link.socket == socket; });
}

void KestorConnectionManager::connectTimerFired(KestorLink& link)
{
    killTimerOf(link.connectTimer);
    if (!link.bound && !link.held)
        link.connectTimer = startTimer(timing_.visitPeriodMs, Qt::CoarseTimer);
    if (link.hostAddress.isNull())
        return;
    if (link.socket->state() == QAbstractSocket::UnconnectedState)
        link.socket->connectToHost(link.hostAddress, hostPort(), QIODevice::ReadWrite);
    restartTimer(link.connectTimeoutTimer, timing_.connectTimeoutMs);
}

void KestorConnectionManager::connectTimedOut(const QString& name, KestorLink& link)
{
    killTimerOf(link.connectTimeoutTimer);
    link.socket->abort();
    if (DanteDeviceSpecificsKestor* kestor = kestorOf(findDevice(name)))
        kestor->setMissedKeepAlives(2);
    if (link.bound || link.held)
        restartTimer(link.connectTimer, timing_.connectRetryMs);
}

void KestorConnectionManager::tcpConnectionEstablished()
{
    discardPendingBytes(sender());
    const auto link = senderLink();
    if (link == links.end())
        return;
    killTimerOf(link->connectTimeoutTimer);
    DanteDevice* device = findDevice(link.key());
    if (!kestorOf(device))
        return;
    if (!link->bound && !link->held)
        restartTimer(link->closeTimer, timing_.visitCloseMs);
    link->heldAtConnect = link->held;
    startWorker(link.key(), *link, device);
}

void KestorConnectionManager::startWorker(const QString& name, KestorLink& link, DanteDevice* device)
{
    const int id = nextWorkerId++;
    auto* worker = new KestorConnectionWorker(id, device->sharedSpecifics(), !link.bound && !link.held, link.held,
                                              link.hostAddress.isLinkLocal());
    workers.insert(id, name);
    auto* thread = new QThread;
    connect(worker, &KestorConnectionWorker::finished, thread, &QThread::quit);
    connect(worker, &KestorConnectionWorker::finished, worker, &QObject::deleteLater);
    connect(worker, &KestorConnectionWorker::workerFinished, this, &KestorConnectionManager::workerThreadFinished);
    // Delivered at once: the worker's thread waits inside the handshake and
    // serves no events until it is over, and cancelling wakes that wait.
    connect(this, &KestorConnectionManager::abortThreadRequest, worker,
            &KestorConnectionWorker::onAbortThreadRequested, Qt::DirectConnection);
    connect(thread, &QThread::started, worker, &KestorConnectionWorker::initiateConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    // The thread's event loop ends as soon as the set-up has returned.
    thread->quit();
}

void KestorConnectionManager::workerThreadFinished(int rval, int workerId)
{
    qCDebug(kestorLinkLog).noquote() << QStringLiteral("set-up %1 ended with %2").arg(workerId).arg(rval);
    const auto worker = workers.find(workerId);
    if (worker == workers.end())
        return;
    const QString name = worker.value();
    emit abortThreadRequest(workerId);
    workers.erase(worker);
    if (rval == 0)
        return;
    const auto link = links.find(name);
    if (link != links.end())
        link->socket->disconnectFromHost();
}

void KestorConnectionManager::abortFirstWorker(const QString& name)
{
    for (auto worker = workers.begin(); worker != workers.end(); ++worker) {
        if (worker.value() == name) {
            const int id = worker.key();
            workers.erase(worker);
            emit abortThreadRequest(id);
            return;
        }
    }
}

void KestorConnectionManager::tcpConnectionDisconnected()
{
    discardPendingBytes(sender());
    const auto link = senderLink();
    if (link == links.end())
        return;
    const bool kept = link->bound || link->held;
    abortFirstWorker(link.key());
    if (DanteDeviceSpecificsKestor* kestor = kestorOf(findDevice(link.key()))) {
        kestor->linkDropped();
        if (kept && kestor->missedKeepAlives() != 2)
            kestor->setMissedKeepAlives(2);
    }
    if (kept)
        restartTimer(link->connectTimer, timing_.reconnectDelay(link->heldAtConnect, link->hostAddress.isLinkLocal()));
    link->heldAtConnect = false;
    killTimerOf(link->closeTimer);
}

void KestorConnectionManager::tcpHandleError(QAbstractSocket::SocketError socketError)
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    discardPendingBytes(socket);
    const auto link = senderLink();
    if (link == links.end())
        return;
    const bool attempting = link->connectTimeoutTimer != 0;
    killTimerOf(link->connectTimeoutTimer);
    qCDebug(kestorLinkLog).noquote() << QStringLiteral("ERROR TCP (%1): %2 %3")
                                            .arg(QString::fromLatin1(
                                                QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(
                                                    socketError)))
                                            .arg(link.key(), socket ? socket->errorString() : QString());
    // An attempt refused while the loudspeaker restarts is tried again as a
    // timed-out one is; left alone, the device would stay unreachable.
    if (attempting && (link->bound || link->held))
        restartTimer(link->connectTimer, timing_.connectRetryMs);
}

void KestorConnectionManager::readPendingData()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    const QByteArray bytes = socket->readAll();
    const auto link = senderLink();
    if (link == links.end())
        return;
    if (DanteDevice* device = findDevice(link.key()))
        handOn(device, bytes);
}

void KestorConnectionManager::handOn(DanteDevice* device, const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    for (int at = 0; at < bytes.size(); at += MaxHandOverBytes) {
        const int length = std::min(int(MaxHandOverBytes), bytes.size() - at);
        if (DanteDeviceSpecifics* specifics = device->specifics())
            specifics->handleVendorMessage(data + at, length);
        if (DanteManager* dante = DanteManager::existingInstance())
            for (DanteManagerListener* listener : dante->listeners())
                listener->vendorMessage(device, data + at, quint16(length));
    }
}

void KestorConnectionManager::sendTick()
{
    for (auto queue = sendQueues.begin(); queue != sendQueues.end();) {
        const KestorConnectionManagerMessage message = queue->front();
        queue->pop_front();
        const DanteDevice* device = deviceByKey(message.deviceName);
        const auto link = device ? links.constFind(device->id()) : links.constEnd();
        if (link != links.constEnd() && link->socket->state() == QAbstractSocket::ConnectedState)
            link->socket->write(message.bytes);
        queue = queue->empty() ? sendQueues.erase(queue) : std::next(queue);
    }
    if (sendQueues.isEmpty())
        killTimerOf(sendTimer);
}

} // namespace zok
