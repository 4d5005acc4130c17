/*
 * Keeps the set of amplifiers in step with what discovery finds. networkConnect starts a worker on
 * its own thread and a timer that asks it for further rounds; the answers reach
 * onDeviceDiscovered, which refreshes a known device or makes a new one. Listeners hear of a
 * device when it reports ready, and deleteDevice takes it out again, whether by age, on request or
 * on leaving the network. addressMap notes which serial holds an address and port, so that a
 * second serial turning up there gets the first one disconnected. Listener loops walk a copy, as a
 * callback may change the list.
 */
#include "devices/haverstrand/HaverstrandDeviceManager.h"

#include "core/ThreadEnd.h"
#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDiscoveryConfig.h"
#include "devices/haverstrand/HaverstrandDiscoveryWorker.h"
#include "devices/haverstrand/HaverstrandLog.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zok {

namespace {

// Closing the discovery sockets is quick; a stuck worker is left to end alone.
constexpr int discoveryEndWaitMs = 2000;

std::mutex haverstrandManagerMutex;
std::atomic<HaverstrandDeviceManager*> haverstrandManagerInstance{nullptr};

} // namespace

HaverstrandDeviceManager* HaverstrandDeviceManager::instance()
{
    if (HaverstrandDeviceManager* manager = haverstrandManagerInstance.load())
        return manager;
    std::lock_guard<std::mutex> lock(haverstrandManagerMutex);
    // Checked again under the lock, since another thread may have made the manager between the
    // first load and here.
    if (!haverstrandManagerInstance.load())
        haverstrandManagerInstance = new HaverstrandDeviceManager;
    return haverstrandManagerInstance.load();
}

HaverstrandDeviceManager* HaverstrandDeviceManager::existingInstance()
{
    return haverstrandManagerInstance.load();
}

void HaverstrandDeviceManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(haverstrandManagerMutex);
    // The pointer is cleared before the destructor runs, so existingInstance gives null meanwhile.
    // The mutex stays held throughout, so nothing the destructor reaches may call instance, which
    // would lock it a second time.
    delete haverstrandManagerInstance.exchange(nullptr);
}

HaverstrandDeviceManager::HaverstrandDeviceManager()
{
    // Lets the pointer travel through a queued connection, which deleteDeviceRequest becomes when
    // it is emitted on another thread.
    qRegisterMetaType<HaverstrandDevice*>();
    discoTimer.setInterval(discoIntervalMs);
    connect(&discoTimer, &QTimer::timeout, this, &HaverstrandDeviceManager::onDiscoTimer);
    connect(this, &HaverstrandDeviceManager::deleteDeviceRequest, this, &HaverstrandDeviceManager::deleteDevice);
}

HaverstrandDeviceManager::~HaverstrandDeviceManager()
{
    discoTimer.stop();
    if (worker)
        worker->handOver().send([this] { emit destroyWorkerThread(); });
    for (HaverstrandDevice* device : qAsConst(devices)) {
        device->removeListener(this);
        delete device;
    }
}

void HaverstrandDeviceManager::networkConnect()
{
    // Done before discovery starts, so that a device found again does not meet an unlock that has
    // run out.
    expirePasswords();
    startDiscoveryThread();
    for (HaverstrandDeviceManagerListener* listener : std::vector(listeners))
        listener->networkConnected();
}

void HaverstrandDeviceManager::startDiscoveryThread()
{
    auto* thread = new QThread;
    // Made without a parent, because moveToThread refuses an object that has one.
    worker = new HaverstrandDiscoveryWorker(HaverstrandDiscoveryConfig::fromSettings());
    worker->moveToThread(thread);
    // Quit from the worker's own thread: a shut-down waiting for it runs no event loop.
    connect(worker, &HaverstrandDiscoveryWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(worker, &HaverstrandDiscoveryWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &HaverstrandDiscoveryWorker::deviceDiscovered, this, &HaverstrandDeviceManager::onDeviceDiscovered);
    connect(this, &HaverstrandDeviceManager::sendDiscoMessage, worker, &HaverstrandDiscoveryWorker::sendDiscoMessage,
            Qt::QueuedConnection);
    connect(this, &HaverstrandDeviceManager::destroyWorkerThread, worker, &HaverstrandDiscoveryWorker::destroyThread);
    thread->start(QThread::InheritPriority);
    // The first round goes out at once; the timer brings the next one only after discoIntervalMs.
    worker->handOver().send([this] { emit sendDiscoMessage(); });
    discoTimer.start();
}

// The order matters: the timer stops before the worker goes, and worker is null before the
// listeners are called, so isOnNetwork is already false for them. They hear of the lost network
// first and of each removed device after it.
void HaverstrandDeviceManager::networkDisconnect()
{
    discoTimer.stop();
    if (worker) {
        // Detached first: the worker may be gone as soon as it has been told to go.
        disconnect(worker, &HaverstrandDiscoveryWorker::deviceDiscovered, this,
                   &HaverstrandDeviceManager::onDeviceDiscovered);
        disconnect(this, &HaverstrandDeviceManager::sendDiscoMessage, worker,
                   &HaverstrandDiscoveryWorker::sendDiscoMessage);
        // Fetched while the worker is sure to exist; after the send its thread may already have
        // deleted it.
        QThread* thread = worker->thread();
        worker->handOver().send([this] { emit destroyWorkerThread(); });
        // Names no receiver, as the worker may no longer be there to name.
        disconnect(this, &HaverstrandDeviceManager::destroyWorkerThread, nullptr, nullptr);
        worker = nullptr;
        awaitSelfDeletingThread(thread, discoveryEndWaitMs);
    }
    for (HaverstrandDeviceManagerListener* listener : std::vector(listeners))
        listener->networkDisconnected();
    // values() gives a copy, which the loop needs because deleteDevice erases from the map.
    for (HaverstrandDevice* device : devices.values())
        deleteDevice(device);
}

HaverstrandDevice* HaverstrandDeviceManager::findDevice(const QString& serial) const
{
    return devices.value(serial, nullptr);
}

std::vector<HaverstrandDevice*> HaverstrandDeviceManager::readyDevices() const
{
    std::vector<HaverstrandDevice*> ready;
    for (HaverstrandDevice* device : devices) {
        if (!device->isCollecting())
            ready.push_back(device);
    }
    return ready;
}

void HaverstrandDeviceManager::addListener(HaverstrandDeviceManagerListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void HaverstrandDeviceManager::removeListener(HaverstrandDeviceManagerListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

quint64 HaverstrandDeviceManager::addressKey(const QHostAddress& address, quint16 port)
{
    // Widened before the shift, or the upper half of the address would be lost. An IPv4 value of 1
    // with port 7621 gives 65536 + 7621 = 73157.
    return (quint64(address.toIPv4Address()) << 16) | port;
}

void HaverstrandDeviceManager::onDeviceDiscovered(const QString& serial, const QString& ipaddr, quint16 port,
                                                  const QMap<QString, QString>& Info)
{
    // An answer already under way when the program left the network.
    if (!worker)
        return;
    worker->handOver().receive();
    // An announced port 80 becomes 7621, while 1024 and above are taken as they are.
    const quint16 linePort = port >= firstLinePort ? port : defaultLinePort;
    qCDebug(haverstrandLog).noquote() << "HaverstrandDeviceManager: Device Discovered:" << serial << "@"
                                      << QStringLiteral("%1:%2").arg(ipaddr).arg(linePort);
    if (HaverstrandDevice* known = findDevice(serial)) {
        // A known device keeps the address it was made with.
        known->markSeen();
        disconnectOther(claimAddress(known->address(), known->port(), serial), serial);
        return;
    }
    const QHostAddress address(ipaddr);
    disconnectOther(claimAddress(address, linePort, serial), serial);
    addDevice(new HaverstrandDevice(address, linePort, Info));
}

// The first serial at an address keeps the entry. If A holds it and B is announced there, this
// returns A and A is disconnected; B can claim the address only after deleteDevice has removed A's
// entry.
QString HaverstrandDeviceManager::claimAddress(const QHostAddress& address, quint16 port, const QString& serial)
{
    const quint64 key = addressKey(address, port);
    const auto found = addressMap.constFind(key);
    if (found != addressMap.constEnd())
        return found.value();
    addressMap.insert(key, serial);
    return QString();
}

void HaverstrandDeviceManager::disconnectOther(const QString& claimed, const QString& serial)
{
    if (claimed.isEmpty() || claimed == serial)
        return;
    if (HaverstrandDevice* other = findDevice(claimed))
        other->netDisconnect();
}

// Takes ownership of the device: it is either stored or deleted here.
void HaverstrandDeviceManager::addDevice(HaverstrandDevice* device)
{
    const QString serial = device->serial();
    notePasswordAdded(serial);
    if (devices.contains(serial)) {
        // An amplifier whose announced serial differs from its host name makes a new
        // object at every announcement; the stored one stays, and this one goes before
        // it has opened a connection.
        delete device;
        return;
    }
    devices.insert(serial, device);
    connect(device, &HaverstrandDevice::deviceReady, this, &HaverstrandDeviceManager::onDeviceReady);
    // Comes last, so that the device is stored and its deviceReady connected however soon the
    // answer arrives.
    device->collectSystemInfo();
}

void HaverstrandDeviceManager::onDeviceReady()
{
    auto* device = qobject_cast<HaverstrandDevice*>(sender());
    if (!device)
        return;
    // Listening starts only now, so changes during collection are not passed on as deviceChanged.
    // deleteDevice relies on this when it removes the listener only from a device that is not
    // collecting.
    device->addListener(this);
    for (HaverstrandDeviceManagerListener* listener : std::vector(listeners))
        listener->deviceAdded(device);
}

void HaverstrandDeviceManager::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Changed)
        return;
    auto* device = dynamic_cast<HaverstrandDevice*>(notice.source);
    if (!device)
        return;
    for (HaverstrandDeviceManagerListener* listener : std::vector(listeners))
        listener->deviceChanged(device);
}

// A device last heard at one tick is 28 s old seven ticks later and stays; at the eighth it is 32
// s old, past the 30 s limit, and is removed.
void HaverstrandDeviceManager::onDiscoTimer()
{
    const QDateTime cutOff = haverstrand::clockNow().addMSecs(-removeAfterMs);
    for (HaverstrandDevice* device : devices.values()) {
        if (device->lastSeen() < cutOff)
            deleteDevice(device);
        else
            device->updateResponsive();
    }
    if (worker)
        worker->handOver().send([this] { emit sendDiscoMessage(); });
}

void HaverstrandDeviceManager::deleteDevice(HaverstrandDevice* device)
{
    // Found by the pointer, so that a request for a device already gone reads nothing of it.
    const auto stored = std::find(devices.begin(), devices.end(), device);
    if (!device || stored == devices.end())
        return;
    // Erased before the callbacks, so that findDevice no longer returns the device and a repeated
    // request for it ends above.
    devices.erase(stored);
    if (!device->isCollecting())
        device->removeListener(this);
    const quint64 key = addressKey(device->address(), device->port());
    // The address may be held by another serial, whose entry has to stay.
    if (addressMap.value(key) == device->serial())
        addressMap.remove(key);
    notePasswordRemoval(device->serial());
    device->netDisconnect();
    // Also told for a device still collecting, so a listener may hear of one it was never given.
    for (HaverstrandDeviceManagerListener* listener : std::vector(listeners))
        listener->deviceRemoved(device);
    // Deferred, so that the pointer outlasts the callbacks and a call that came from the device
    // itself.
    device->deleteLater();
}

} // namespace zok
