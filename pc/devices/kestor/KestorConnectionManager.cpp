/*
 * Keeps the network links to Kestor devices in step with the Dante devices found and the bindings
 * in the model. Listener notices, timers and posted messages all end in work on the same queries,
 * links and send queues, which belong to the GUI thread and have no lock of their own. Other
 * threads therefore go through postGUIMessage, which hands a copy to that thread. Changes to
 * bindings only ask for a scan, which a timer then runs.
 */
#include "devices/kestor/KestorConnectionManager.h"

#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorLinkLog.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>
#include <QTimerEvent>
#include <QUdpSocket>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(kestorLinkLog, "sonoplexis.kestor")

namespace zok {

namespace {

// Guards creation and deletion of the manager; singleton is also read without it, which is why it
// is atomic.
QMutex instanceMutex;
std::atomic<KestorConnectionManager*> singleton{nullptr};
// Owns the manager, so that one no shut-down deleted still goes when the
// process ends.
std::unique_ptr<KestorConnectionManager> owner;

// Text that is no number, 0, a negative value or one such as 70000 gives the fallback instead of
// being cut to 16 bits.
quint16 portSetting(const char* key, quint16 fallback)
{
    bool ok = false;
    const int port = WorkspaceSettings::instance()->value(QString::fromLatin1(key)).toInt(&ok);
    return ok && port > 0 && port <= 0xFFFF ? quint16(port) : fallback;
}

} // namespace

// Returns null once the shell is shutting down and no manager exists, so callers must check. The
// first read takes no lock; the second, under the mutex, stops two threads from each creating a
// manager. The constructor runs with the mutex held, so nothing it calls may come back to
// instance().
KestorConnectionManager* KestorConnectionManager::instance()
{
    KestorConnectionManager* manager = singleton.load(std::memory_order_acquire);
    if (manager)
        return manager;
    QMutexLocker locker(&instanceMutex);
    manager = singleton.load(std::memory_order_relaxed);
    if (!manager && !shellShuttingDown) {
        owner.reset(new KestorConnectionManager());
        manager = owner.get();
        // Its timers and sockets belong to the GUI thread, whoever asked first.
        if (QCoreApplication* application = QCoreApplication::instance())
            manager->moveToThread(application->thread());
        // Published last, with release order, so a thread that sees the pointer also sees a
        // finished object already moved to its thread.
        singleton.store(manager, std::memory_order_release);
    }
    return manager;
}

KestorConnectionManager* KestorConnectionManager::existingInstance()
{
    return singleton.load(std::memory_order_acquire);
}

void KestorConnectionManager::deleteInstance()
{
    // Declared outside the locked block so that the destructor runs after the mutex is released,
    // when existingInstance() already returns null.
    std::unique_ptr<KestorConnectionManager> going;
    {
        QMutexLocker locker(&instanceMutex);
        singleton.store(nullptr, std::memory_order_release);
        going = std::move(owner);
    }
}

KestorConnectionManager::KestorConnectionManager()
{
    qRegisterMetaType<zok::KestorConnectionManagerMessage>("zok::KestorConnectionManagerMessage");
    KestorInputModeLookup::install(&inputModes);
    KestorAirLossOptimiser::install(&airLossOptimiser);
    // A post from another thread is copied into the call handed to the GUI
    // thread's event loop before it is handed over, not inside Qt's queued
    // delivery, where the thread sanitizer cannot see the hand-over order it.
    connect(
        this, &KestorConnectionManager::postGUIMessage, this,
        [this](const KestorConnectionManagerMessage& message) {
            // On the manager's own thread the message is handled before the emit returns; from
            // elsewhere it waits for the event loop.
            if (QThread::currentThread() == thread())
                handleGUIMessage(message);
            else
                QMetaObject::invokeMethod(this, [this, message] { handleGUIMessage(message); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    if (DanteManager* dante = DanteManager::instance())
        dante->addListener(this);
}

KestorConnectionManager::~KestorConnectionManager()
{
    emit abortThreadRequest(-1);
    for (KestorHostQuery& query : queries) {
        // Cut off first, because closing a socket can emit signals that would call into a manager
        // being destroyed.
        query.socket->disconnect(this);
        delete query.socket;
    }
    for (KestorLink& link : links) {
        link.socket->disconnect(this);
        delete link.socket;
    }
    if (model_)
        model_->removeListener(this);
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    // The hook points at a member of this object, so it must not outlive it; a hook someone else
    // installed since then stays.
    if (KestorInputModeLookup::installed() == &inputModes)
        KestorInputModeLookup::install(nullptr);
    if (KestorAirLossOptimiser::installed() == &airLossOptimiser)
        KestorAirLossOptimiser::install(nullptr);
}

quint16 KestorConnectionManager::queryPort()
{
    return portSetting("kestor/queryPort", DefaultQueryPort);
}

quint16 KestorConnectionManager::hostPort()
{
    return portSetting("kestor/hostPort", DefaultHostPort);
}

DanteDevice* KestorConnectionManager::findDevice(const QString& name)
{
    DanteManager* dante = DanteManager::existingInstance();
    return dante ? dante->findDeviceById(name) : nullptr;
}

// Looks up by the manager's key, whereas findDevice takes the id. The links are stored by id, so
// handleGUIMessage turns a message's key into a device first and then uses that device's id.
DanteDevice* KestorConnectionManager::deviceByKey(const QString& key)
{
    DanteManager* dante = DanteManager::existingInstance();
    return dante ? dante->getDevice(key) : nullptr;
}

DanteDeviceSpecificsKestor* KestorConnectionManager::kestorOf(const DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
}

void KestorConnectionManager::restartTimer(int& timer, int milliseconds)
{
    killTimerOf(timer);
    timer = startTimer(milliseconds, Qt::CoarseTimer);
}

// Zero means no timer throughout this class, so killing twice does no harm.
void KestorConnectionManager::killTimerOf(int& timer)
{
    if (timer != 0)
        killTimer(timer);
    timer = 0;
}

// The zero-length timer runs the scan from the event loop, after the current call has returned.
// While it is pending further requests are absorbed, so ten bindings changed in one go cost one
// scan.
void KestorConnectionManager::requestScan()
{
    if (scanTimer == 0)
        scanTimer = startTimer(0, Qt::CoarseTimer);
}

void KestorConnectionManager::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == scanTimer) {
        scan();
        return;
    }
    if (id == retryTimer) {
        retryQueries();
        return;
    }
    if (id == sendTimer) {
        sendTick();
        return;
    }
    // The loops return as soon as a handler has run, so they never step on through a container the
    // handler may have changed.
    for (KestorHostQuery& query : queries) {
        if (query.replyTimer == id) {
            queryReplyTimedOut(query);
            return;
        }
    }
    for (auto link = links.begin(); link != links.end(); ++link) {
        if (link->connectTimer == id) {
            connectTimerFired(*link);
            return;
        }
        if (link->connectTimeoutTimer == id) {
            connectTimedOut(link.key(), *link);
            return;
        }
        if (link->closeTimer == id) {
            // Qt timers repeat, so this one is stopped by hand to fire just once.
            killTimerOf(link->closeTimer);
            link->socket->disconnectFromHost();
            return;
        }
    }
    // A timer whose owner went meanwhile.
    killTimer(id);
}

// Null is accepted and leaves no model. The scan is requested in either case, since the bindings
// that justify links have changed.
void KestorConnectionManager::setModel(Model* model)
{
    if (model_)
        model_->removeListener(this);
    model_ = model;
    if (model_)
        model_->addListener(this);
    requestScan();
}

void KestorConnectionManager::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    node::BaseNode* source = notice.source;
    if (!source)
        return;
    if (source == model_ && notice.kind == Notice::Removed) {
        // The document goes; its bindings no longer keep links open.
        model_ = nullptr;
        requestScan();
        return;
    }
    const bool binding = dynamic_cast<NetworkDanteDevice*>(source) != nullptr;
    // A change matters only on a binding itself. For other notices the subtree is searched as
    // well, because a whole branch can bring or take bindings along.
    if (notice.kind == Notice::Changed) {
        if (binding)
            requestScan();
        return;
    }
    std::vector<NetworkDanteDevice*> below;
    if (!binding)
        node::findDescendants(*source, below);
    if (binding || !below.empty())
        requestScan();
}

void KestorConnectionManager::danteStopped()
{
}

void KestorConnectionManager::danteStarted()
{
}

void KestorConnectionManager::deviceAdded(DanteDevice* device)
{
    startQueryFor(device);
}

void KestorConnectionManager::deviceChanged(DanteDevice* device)
{
    startQueryFor(device);
}

void KestorConnectionManager::deviceRemoved(DanteDevice* device)
{
    if (!device)
        return;
    const QString name = device->id();
    abortFirstWorker(name);
    const auto link = links.find(name);
    if (link != links.end()) {
        // Silenced before closing, so the socket's signals cannot reach this manager's handlers
        // while the link is being taken apart.
        link->socket->disconnect(this);
        link->socket->disconnectFromHost();
        releaseLink(*link);
        links.erase(link);
    }
    // An answer that came later would make a link for a device that is gone.
    dropQuery(name);
}

void KestorConnectionManager::requestRescan(const QString& name, bool flag)
{
    KestorConnectionManagerMessage message;
    message.kind = KestorConnectionManagerMessage::Rescan;
    message.deviceName = name;
    message.flag = flag;
    emit postGUIMessage(message);
}

// Runs on the manager's thread. Messages naming a device that is unknown or has no link are
// dropped, except bytes to send, which are queued by name without a lookup.
void KestorConnectionManager::handleGUIMessage(const KestorConnectionManagerMessage& message)
{
    switch (message.kind) {
    case KestorConnectionManagerMessage::SendBytes:
        sendQueues[message.deviceName].push_back(message);
        // Started only when idle, so a steady flow of messages cannot keep pushing the next tick
        // back.
        if (sendTimer == 0)
            sendTimer = startTimer(timing_.sendTickMs, Qt::CoarseTimer);
        return;
    case KestorConnectionManagerMessage::Rescan:
        requestScan();
        return;
    case KestorConnectionManagerMessage::Reconnect: {
        const DanteDevice* device = deviceByKey(message.deviceName);
        const auto link = device ? links.find(device->id()) : links.end();
        if (link == links.end())
            return;
        link->socket->disconnectFromHost();
        // The zero delay lets the new attempt start from the event loop, not inside this call.
        restartTimer(link->connectTimer, 0);
        return;
    }
    case KestorConnectionManagerMessage::ResolveAddress: {
        DanteDevice* device = deviceByKey(message.deviceName);
        const auto link = device ? links.find(device->id()) : links.end();
        // With linkLocalOnly set, a link that already has an address outside the link-local range
        // is kept.
        if (link == links.end() || (message.linkLocalOnly && !link->hostAddress.isLinkLocal()))
            return;
        const QHostAddress target = interfaceAddress(*device);
        // Checked before anything is torn down, so without a target address the present link
        // survives.
        if (target.isNull())
            return;
        // The connection's end is handled as any other before the link goes.
        link->socket->abort();
        releaseLink(*link);
        links.erase(link);
        queryHostAddress(device->id(), target, false);
        return;
    }
    default:
        return;
    }
}

// Drops all queries, workers and links but leaves the listeners registered, so later notices can
// start new queries.
void KestorConnectionManager::disconnectAll()
{
    killTimerOf(scanTimer);
    killTimerOf(retryTimer);
    killTimerOf(sendTimer);
    for (KestorHostQuery& query : queries) {
        killTimerOf(query.replyTimer);
        query.socket->disconnect(this);
        // Deleted from the event loop, so a socket whose signal is still being handled does not
        // vanish under its caller.
        query.socket->deleteLater();
    }
    queries.clear();
    emit abortThreadRequest(-1);
    workers.clear();
    for (auto link = links.begin(); link != links.end(); ++link) {
        // Told directly, because the socket is disconnected from this manager before abort() and
        // its closing will not be reported here.
        if (DanteDeviceSpecificsKestor* kestor = kestorOf(findDevice(link.key())))
            kestor->linkDropped();
        link->socket->disconnect(this);
        link->socket->abort();
        releaseLink(*link);
    }
    links.clear();
}

} // namespace zok
