/*
 * Runs the link to one device from three inputs: messages from the worker, sightings through
 * markSeen() and a repeating check timer. netConnect() starts the worker's thread and sends an
 * observe request whose token marks the heartbeats. onMessageReceived() sorts by that token,
 * answers heartbeats and hands other messages to messageReceived. onCheckState() derives the state
 * from the ages of the last heartbeat and sighting. Outgoing messages pass through sender_, whose
 * signal is queued to the worker's thread.
 */
#include "devices/quembra/vospa/VospaConnection.h"

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaConnectionWorker.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <QThread>
#include <iterator>

namespace zok {

namespace {

// The fields discovery compares: the first four bytes, offsets 16-18 and the name as text.
bool recordDiffers(const VospaDiscoveryInfo& a, const VospaDiscoveryInfo& b)
{
    return a.makerId != b.makerId || a.deviceType != b.deviceType || a.modelId != b.modelId ||
           a.apiLevel != b.apiLevel || a.auxByte1 != b.auxByte1 || a.auxByte2 != b.auxByte2 ||
           a.nameText() != b.nameText();
}

// What really changed when the record is taken; the trailer byte alone never counts.
bool recordChanged(const VospaDiscoveryInfo& a, const VospaDiscoveryInfo& b)
{
    return a.uid != b.uid || a.makerId != b.makerId || a.deviceType != b.deviceType || a.modelId != b.modelId ||
           a.apiLevel != b.apiLevel || a.auxByte1 != b.auxByte1 || a.auxByte2 != b.auxByte2 || a.name != b.name;
}

} // namespace

VospaConnection::VospaConnection(const VospaDiscoveryInfo& info, const VospaClock* clock)
    : info_(info), clock_(clock ? clock : &VospaClock::steady())
{
    vospa::registerMetaTypes();
    sender_.setClock(*clock_);
    connect(&checkTimer_, &QTimer::timeout, this, &VospaConnection::onCheckState);
    connect(&sender_, &COAPSender::failedToSend, this, &VospaConnection::onFailedToSend);
}

VospaConnection::~VospaConnection()
{
    // The connection to the worker is queued, so the call is carried out in the worker's thread
    // even after this object is gone.
    if (worker_)
        emit destroyWorkerThread();
}

void VospaConnection::setAddress(uint interfaceIndex, const QHostAddress& address, int port)
{
    interfaceIndex_ = interfaceIndex;
    address_ = address;
    port_ = port;
}

qint64 VospaConnection::now() const
{
    return clock_->nowMs();
}

void VospaConnection::startCheckTimer(int spanMs)
{
    // Starting a running timer restarts its interval, so each call pushes the next check back.
    checkTimer_.start(clock_->timerIntervalFor(spanMs));
}

void VospaConnection::changeState(ConnectionState state)
{
    // Without this, repeating a state would overwrite previousState_ with the current one.
    if (state == state_)
        return;
    previousState_ = state_;
    state_ = state;
    emit connectionStateChanged(State{state_, previousState_});
}

quint16 VospaConnection::nextMessageId()
{
    // The first id is firstMessageId + 1, that is 4097; after 65535 the counter wraps to 0.
    return ++messageIdCounter_;
}

quint32 VospaConnection::nextRequestToken()
{
    return requestTokens_->next();
}

quint32 VospaConnection::nextTransferToken()
{
    return transferTokens_->next();
}

QByteArray VospaConnection::writersObservation(quint8 observeValue)
{
    const quint16 id = nextMessageId();
    // Each request replaces the token, so messages still carrying the former one are treated as
    // ordinary messages from here on.
    heartbeatToken_ = nextRequestToken();
    qCDebug(vospaLog) << "VospaConnection::netConnect() ... send message:" << id << heartbeatToken_;
    return vospa::buildWritersObserve(id, heartbeatToken_, tokenLength, observeValue);
}

void VospaConnection::netConnect()
{
    qCDebug(vospaLog) << "VospaConnection::netConnect()" << worker_ << QDateTime::currentDateTime();
    if (!worker_) {
        auto* thread = new QThread;
        worker_ = new VospaConnectionWorker(interfaceIndex_, address_, port_);
        // Moved before the thread starts, so that initialize() runs in the new thread.
        worker_->moveToThread(thread);
        connect(thread, &QThread::started, worker_, &VospaConnectionWorker::initialize);
        connect(worker_, &VospaConnectionWorker::finished, thread, &QThread::quit);
        connect(worker_, &VospaConnectionWorker::finished, worker_, &QObject::deleteLater);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        connect(this, &VospaConnection::destroyWorkerThread, worker_, &VospaConnectionWorker::destroyThread,
            Qt::QueuedConnection);
        connect(&sender_, &COAPSender::sendMessage, worker_, &VospaConnectionWorker::sendMessage,
            Qt::QueuedConnection);
        connect(worker_, &VospaConnectionWorker::receiveMessage, this, &VospaConnection::onMessageReceived);
        thread->start(QThread::InheritPriority);
    }
    // With a worker already there only this part runs: the observation is renewed under a new
    // token over the open link.
    sender_.clear();
    sender_.send(writersObservation(vospa::observeRegister));
    startCheckTimer(checkIntervalMs);
}

void VospaConnection::netDisconnect(bool clearQueue)
{
    if (!worker_)
        return;
    // Only a Connected link waits for the device's answer; in other states it is cut at once.
    if (state_ != Connected) {
        disconnect();
        return;
    }
    const QByteArray request = writersObservation(vospa::observeDeregister);
    disconnectRequested_ = true;
    // Clearing has to come before the send, or it could take the request with it; blocking comes
    // after it for the same reason.
    if (clearQueue)
        sender_.clear();
    sender_.send(request);
    sender_.setBlocked(true);
    startCheckTimer(checkIntervalMs);
}

void VospaConnection::disconnect()
{
    qCDebug(vospaLog).nospace() << "========= FINISH DISCONNECT ============ (worker " << worker_ << ") "
                                << QDateTime::currentDateTime();
    // Zero means that no observation is running.
    heartbeatToken_ = 0;
    if (worker_) {
        // Both directions are cut before the worker is told to finish, so nothing
        // it still reads reaches this connection.
        VospaConnectionWorker* worker = worker_;
        QObject::disconnect(&sender_, nullptr, worker, nullptr);
        QObject::disconnect(worker, nullptr, this, nullptr);
        worker_ = nullptr;
        // The device counts as Online again only after a new sighting.
        lastSeenMs_ = 0;
        // Emitted while the connection still exists; the queued call stays posted when the next
        // line removes it. The removal keeps a later emit from reaching this old worker.
        emit destroyWorkerThread();
        QObject::disconnect(this, nullptr, worker, nullptr);
    }
    sender_.setBlocked(false);
    disconnectRequested_ = false;
    changeState(Offline);
    startCheckTimer(checkAfterDisconnectMs);
}

void VospaConnection::markSeen()
{
    // Ages are measured on clock_; the wall time goes only to the listeners.
    lastSeenMs_ = now();
    emit devicePing(QDateTime::currentDateTime());
}

void VospaConnection::updateInfo(const VospaDiscoveryInfo& info)
{
    if (!recordDiffers(info_, info))
        return;
    // Has to be worked out before info_ is overwritten, when both records would be equal.
    const bool changed = recordChanged(info_, info);
    info_ = info;
    if (changed)
        emit connectionDataChanged();
}

void VospaConnection::sendMessage(QByteArray msg)
{
    // Gives this copy a fresh id. sendACKMessage() leaves the id alone, because an acknowledgement
    // must carry the id of the message it answers.
    COAPMessage::setRawMessageId(msg, nextMessageId());
    sender_.send(msg);
}

void VospaConnection::sendACKMessage(QByteArray msg)
{
    sender_.send(msg);
}

void VospaConnection::onMessageReceived(QByteArray bytes)
{
    const quint64 token = COAPMessage::rawToken(bytes);
    const bool isAcknowledgement = COAPMessage::rawType(bytes) == COAPMessage::Acknowledgement;
    // The test for 0 keeps a message whose token reads as 0 from passing for a heartbeat while no
    // observation runs.
    if (heartbeatToken_ == 0 || token != heartbeatToken_) {
        startCheckTimer(checkIntervalMs);
        if (isAcknowledgement)
            sender_.acknowledge(COAPMessage::rawMessageId(bytes));
        emit messageReceived(bytes);
        return;
    }
    if (isAcknowledgement) {
        sender_.acknowledge(COAPMessage::rawMessageId(bytes));
        // This is the device's answer to the deregistration, so the link can end before the check
        // timer forces it.
        if (disconnectRequested_)
            disconnect();
        return;
    }
    // While the link is ending, a heartbeat is not answered, does not restore Connected and does
    // not delay the final check.
    if (disconnectRequested_)
        return;
    startCheckTimer(checkIntervalMs);
    lastHeartbeatMs_ = now();
    qCDebug(vospaLog) << "VospaConnection::onMessageReceived: detected heartbeat" << lastHeartbeatMs_;
    // Changing the type in place turns the notification into its own acknowledgement, with the id
    // kept.
    COAPMessage::setRawType(bytes, COAPMessage::Acknowledgement);
    emit devicePing(QDateTime::currentDateTime());
    changeState(Connected);
    sender_.send(bytes);
}

void VospaConnection::onCheckState()
{
    // The device has not answered in time. disconnect() clears worker_ and lastSeenMs_, so the
    // code below arrives at Offline.
    if (disconnectRequested_)
        disconnect();
    const qint64 time = now();
    ConnectionState next = Offline;
    // worker_ is tested because lastHeartbeatMs_ survives disconnect(). With a heartbeat at 10000
    // and a sighting at 12000, the state is Connected up to 18500, Online up to 19096, then
    // Offline.
    if (worker_ && lastHeartbeatMs_ != 0 && time - lastHeartbeatMs_ <= heartbeatLifetimeMs) {
        next = Connected;
    } else if (lastSeenMs_ != 0 && time - lastSeenMs_ <= sightingLifetimeMs) {
        next = Online;
    } else {
        lastSeenMs_ = 0;
        lastHeartbeatMs_ = 0;
    }
    changeState(next);
}

void VospaConnection::onFailedToSend(uint16_t msg_id)
{
    Q_UNUSED(msg_id);
    // A failed send does not by itself end the link; the ages checked next decide the state.
    sender_.clearFailure();
    onCheckState();
}

QDebug operator<<(QDebug debug, const VospaConnection::State& state)
{
    static const char* const names[] = {"Offline", "Online", "Connecting", "Connected", "Stale"};
    QDebugStateSaver saver(debug);
    const int value = state.current;
    debug.noquote().nospace() << "VospaConnection::State::"
                              << (value >= 0 && value < int(std::size(names)) ? names[value] : "Unknown");
    return debug;
}

} // namespace zok
