/*
 * Sends discovery requests on a timer and keeps a map from device id to connection.
 * startDiscovery() puts a worker on its own thread and sends the first request; repeatTimer_ and
 * requestDiscovery() cause further ones, all through sender_. Answers return to onReplyMessage(),
 * which filters them and then creates a connection or refreshes the known one. stopDiscovery()
 * ends the worker and the connections, and both a new start and the destructor run it first.
 */
#include "devices/quembra/vospa/VospaConnectionManager.h"

#include "core/ThreadEnd.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"
#include "devices/quembra/vospa/VospaDiscoveryWorker.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <QMutexLocker>
#include <QThread>

namespace zok {

namespace {

// Closing the discovery sockets is quick; a stuck worker is left to end alone.
constexpr int discoveryEndWaitMs = 2000;

// The range covers the first bytes whose top two bits are 01, which is CoAP version 1.
constexpr quint8 versionLow = 0x40;
constexpr quint8 versionHigh = 0x7F;

} // namespace

VospaConnectionManager::VospaConnectionManager(const VospaDiscoveryConfig& config, QObject* parent)
    : QObject(parent),
      config_(config),
      clock_(config.clock ? config.clock : &VospaClock::steady()),
      sender_(true, false, this)
{
    vospa::registerMetaTypes();
    qRegisterMetaType<VospaConnection::State>("VospaConnection::State");
    sender_.setClock(*clock_);
    // As children the timers follow the manager if it is moved to another thread.
    repeatTimer_.setParent(this);
    extraRequestTimer_.setParent(this);
    extraRequestTimer_.setSingleShot(true);
    // The empty overload picks the slot without arguments over QObject's event handler of the same
    // name.
    connect(&repeatTimer_, &QTimer::timeout, this, qOverload<>(&VospaConnectionManager::timerEvent));
    connect(&extraRequestTimer_, &QTimer::timeout, this, &VospaConnectionManager::sendDiscoveryMessageInternal);
}

VospaConnectionManager::~VospaConnectionManager()
{
    stopDiscovery();
}

void VospaConnectionManager::startDiscovery()
{
    stopDiscovery();
    qCDebug(vospaLog) << "Vospa: Start Device Discovery";
    auto* thread = new QThread;
    worker_ = new VospaDiscoveryWorker(config_);
    worker_->moveToThread(thread);
    // Quit from the worker's own thread: a shut-down waiting for it runs no event loop.
    connect(worker_, &VospaDiscoveryWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(worker_, &VospaDiscoveryWorker::finished, worker_, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker_, &VospaDiscoveryWorker::replyMessage, this, &VospaConnectionManager::onReplyMessage);
    connect(&sender_, &COAPSender::sendMessage, worker_, &VospaDiscoveryWorker::sendMessage, Qt::QueuedConnection);
    connect(this, &VospaConnectionManager::destroyWorkerThread, worker_, &VospaDiscoveryWorker::destroyThread,
        Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
    // The connection to the worker is queued, so a request sent before the thread is up waits in
    // its event queue.
    sendDiscoveryMessageInternal();
    repeatTimer_.start(clock_->timerIntervalFor(repeatIntervalMs));
}

void VospaConnectionManager::stopDiscovery()
{
    repeatTimer_.stop();
    extraRequestTimer_.stop();
    if (!worker_)
        return;
    qCDebug(vospaLog) << "Vospa: Stop Device Discovery";
    VospaDiscoveryWorker* worker = worker_;
    // Cut before the connections are taken down, so that replies the worker emits from now on no
    // longer come in.
    QObject::disconnect(worker, nullptr, this, nullptr);
    QObject::disconnect(&sender_, nullptr, worker, nullptr);
    worker_ = nullptr;
    std::map<vospa::UID, VospaConnection*> connections;
    // The map is emptied first, so a lookup made while the connections are ending no longer finds
    // them.
    connections.swap(connections_);
    for (auto& entry : connections) {
        entry.second->netDisconnect(false);
        // Deletion waits for the event loop; the connection's destructor then ends a link that is
        // still open.
        entry.second->deleteLater();
    }
    // Fetched before the signal, because the worker may delete itself as soon as it has handled
    // it.
    QThread* thread = worker->thread();
    emit destroyWorkerThread();
    QObject::disconnect(this, nullptr, worker, nullptr);
    awaitSelfDeletingThread(thread, discoveryEndWaitMs);
}

bool VospaConnectionManager::connectionForUid(const vospa::UID& uid, VospaConnection*& connection)
{
    QMutexLocker lock(&connectionsMutex_);
    const auto found = connections_.find(uid);
    if (found == connections_.end())
        return false;
    // On a miss the caller's pointer is left untouched.
    connection = found->second;
    return true;
}

int VospaConnectionManager::connectionCount()
{
    QMutexLocker lock(&connectionsMutex_);
    return int(connections_.size());
}

void VospaConnectionManager::requestDiscovery()
{
    // Calls during the delay merge: two calls 300 ms apart lead to one extra request, 512 ms after
    // the first.
    if (repeatTimer_.isActive() && !extraRequestTimer_.isActive())
        extraRequestTimer_.start(clock_->timerIntervalFor(extraRequestDelayMs));
}

void VospaConnectionManager::timerEvent()
{
    sendDiscoveryMessageInternal();
}

void VospaConnectionManager::sendDiscoveryMessageInternal()
{
    // The id changes with each request while the token stays the same.
    sender_.send(vospa::buildDiscoveryRequest(++messageIdCounter_, discoveryToken, discoveryTokenLength));
}

void VospaConnectionManager::onReplyMessage(uint InterfaceIndex, uint SenderAddress, int SenderPort,
    QByteArray Message)
{
    if (Message.isEmpty())
        return;
    const quint8 first = quint8(Message[0]);
    // The type sits in bits 4 and 5: 0x64 gives 2, an acknowledgement, and passes; 0x44 gives 0
    // and is dropped.
    if (first < versionLow || first > versionHigh || (first >> 4 & 0x03) != COAPMessage::Acknowledgement)
        return;
    // Done before the content is judged, so an answer with an unusable record still settles its
    // request.
    sender_.acknowledge(COAPMessage::rawMessageId(Message));
    const COAPMessage reply(Message);
    if (!reply.valid || reply.code != COAPMessage::codeContent)
        return;
    const VospaDiscoveryInfo info = VospaDiscoveryInfo::parse(reply.payload);
    // A record without an id names no device.
    if (vospa::isNullUid(info.uid))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QMutexLocker lock(&connectionsMutex_);
    const auto found = connections_.find(info.uid);
    if (found == connections_.end()) {
        auto* connection = new VospaConnection(info, clock_);
        connection->setAddress(InterfaceIndex, QHostAddress(quint32(SenderAddress)), SenderPort);
        connection->markSeen();
        connections_.emplace(info.uid, connection);
        // A directly connected slot may call connectionForUid(), which takes the same
        // non-recursive mutex and would deadlock if it were still held.
        lock.unlock();
        emit deviceAdded(info.uid, now);
        return;
    }
    VospaConnection* connection = found->second;
    connection->markSeen();
    // Released here for the same reason, since updateInfo() can emit connectionDataChanged.
    lock.unlock();
    connection->updateInfo(info);
    emit deviceUpdated(info.uid, now);
}

} // namespace zok
