/*
 * Runs the single Dante manager, which stands between a worker thread and the rest of the program.
 * The worker's findings arrive as messages through postMessage and are handled on the manager's
 * own thread, where they update the device tables and are passed to device specifics and
 * listeners. Lookups from other threads take the table lock. connectNetwork prepares the context
 * and starts the worker; disconnectNetwork stops it, and a worker that ends by itself is reported
 * and cleaned up in handleThreadFinish.
 */
#include "devices/dante/DanteManager.h"

#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteManagerPrivate.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QReadLocker>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace zok {

namespace {

// Keeps two first calls from creating two managers, and creation from overlapping with
// deleteInstance.
QMutex instanceMutex;
// Read without the lock on every call after the first.
std::atomic<DanteManager*> singleton{nullptr};

} // namespace

// Unlike instance(), creates nothing; null means there is no manager now.
DanteManager* danteManagerIfCreated()
{
    return singleton.load(std::memory_order_acquire);
}

DanteManager* DanteManager::instance()
{
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished object.
    DanteManager* manager = singleton.load(std::memory_order_acquire);
    if (manager)
        return manager;
    QMutexLocker locker(&instanceMutex);
    // Looked up again because another thread may have created the manager while this one waited.
    // Relaxed is enough, as the mutex already orders the accesses.
    manager = singleton.load(std::memory_order_relaxed);
    // During shutdown no new manager is made, so callers must be ready for null.
    if (!manager && !shellShuttingDown) {
        manager = new DanteManager();
        singleton.store(manager, std::memory_order_release);
    }
    return manager;
}

DanteManager* DanteManager::existingInstance()
{
    return singleton.load(std::memory_order_acquire);
}

void DanteManager::deleteInstance()
{
    DanteManager* manager = nullptr;
    {
        QMutexLocker locker(&instanceMutex);
        manager = singleton.exchange(nullptr);
    }
    // Deleted outside the lock: stopping the worker delivers what it posted, and a
    // handler that asks for the manager then finds none instead of waiting on the
    // lock this thread holds.
    delete manager;
}

DanteManager::DanteManager()
{
    // Needed for queued delivery: Qt has to know the argument type to store it in an event for the
    // other thread.
    qRegisterMetaType<zok::DanteManagerMessage*>("zok::DanteManagerMessage*");
    impl = new PrivateImpl(this);
    // The worker thread emits finished, so the handler runs later, from the event loop of the
    // manager's thread.
    connect(impl, &QThread::finished, this, &DanteManager::handleThreadFinish);
    connect(this, &DanteManager::postMessage, this, &DanteManager::handleMessage);
    connect(&impl->firmwareChecker, &DanteFirmwareChecker::deviceFirmwareOutOfDate, this,
            &DanteManager::deviceFirmwareOutOfDate);
}

DanteManager::~DanteManager()
{
    // From here on the checker's signal is no longer forwarded, even if a message delivered below
    // were to raise it.
    disconnect(&impl->firmwareChecker, nullptr, this, nullptr);
    DanteManager* self = this;
    // Clears the pointer only if it still names this object; after deleteInstance it is already
    // null. A failed exchange overwrites its first argument, hence the local copy.
    singleton.compare_exchange_strong(self, nullptr);
    if (impl->isRunning())
        impl->stop();
    // What the worker posted and the event loop has not delivered yet would
    // be dropped with this object, and with it the messages it owns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Comes after the delivery above, because the message and finish handlers work through impl.
    delete impl;
    impl = nullptr;
}

void DanteManager::addListener(DanteManagerListener* listener)
{
    // A listener added twice is still told once.
    if (std::find(listenerList.begin(), listenerList.end(), listener) == listenerList.end())
        listenerList.push_back(listener);
}

void DanteManager::removeListener(DanteManagerListener* listener)
{
    listenerList.erase(std::remove(listenerList.begin(), listenerList.end(), listener), listenerList.end());
}

std::vector<DanteManagerListener*> DanteManager::listeners() const
{
    // Returned as a copy, so a callback may add or remove listeners without upsetting the loop
    // that called it.
    return listenerList;
}

QReadWriteLock* danteTableLockOffGuiThread(const DanteManager& manager)
{
    // A null lock makes QReadLocker do nothing, which is how the manager's own thread skips
    // locking.
    return QThread::currentThread() == manager.thread() ? nullptr : &manager.worker()->tableLock;
}

// Only the GUI thread changes the tables, so it reads them without the lock;
// other threads hold it for reading.
DanteDevice* DanteManager::getDevice(const QString& name) const
{
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    return impl->lookupTable().value(name, nullptr);
}

DanteDevice* DanteManager::findDeviceById(const QString& id) const
{
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    for (DanteDevice* device : impl->lookupTable())
        if (device->id() == id)
            return device;
    return nullptr;
}

DanteDevice* DanteManager::findDeviceByName(const QString& text) const
{
    // Otherwise an empty text would match a device that has no name yet.
    if (text.isEmpty())
        return nullptr;
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    const QMap<QString, DanteDevice*>& table = impl->lookupTable();
    for (DanteDevice* device : table)
        if (device->name() == text)
            return device;
    // Tried after the whole table was searched by name, so an exact name wins over another
    // device's id. Ids match here regardless of case.
    for (DanteDevice* device : table)
        if (device->id().compare(text, Qt::CaseInsensitive) == 0)
            return device;
    return nullptr;
}

DanteDevice* DanteManager::findDeviceById(const std::string& id) const
{
    return findDeviceById(QString::fromLatin1(id.data(), int(id.size())));
}

QMap<QString, DanteDevice*> DanteManager::devices() const
{
    QReadLocker locker(danteTableLockOffGuiThread(*this));
    // The caller can walk this copy after the lock is released, but it holds plain pointers and
    // does not keep the devices alive.
    return impl->lookupTable();
}

// Returns false, with both results zero, when no interface is listed. Both pointers must be valid,
// as they are written first.
bool DanteManager::firstInterface(quint32* address, quint32* netmask) const
{
    *address = 0;
    *netmask = 0;
    {
        // Taken on the manager's thread too, unlike in the device lookups, and released before the
        // machine's interfaces are queried.
        QReadLocker locker(&impl->tableLock);
        if (impl->interfaceList.empty())
            return false;
        // The first octet goes to the top byte: 192, 168, 1, 10 gives 0xC0A8010A, the order
        // QHostAddress expects and the reverse of the kit's addresses.
        const quint8* octets = impl->interfaceList.front().ipv4;
        *address = (quint32(octets[0]) << 24) | (quint32(octets[1]) << 16) | (quint32(octets[2]) << 8) | octets[3];
    }
    const QHostAddress own(*address);
    for (const QNetworkInterface& machineInterface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : machineInterface.addressEntries()) {
            if (entry.ip() == own) {
                *netmask = entry.netmask().toIPv4Address();
                return true;
            }
        }
    }
    // The address is still valid when no interface of this machine carries it; the netmask then
    // stays zero.
    return true;
}

void DanteManager::handleMessage(zok::DanteManagerMessage* message)
{
    // The handler owns the message. Cases must leave by break and not by return, or the delete at
    // the end is skipped.
    switch (message->type) {
    case DanteManagerMessage::DeviceFound:
        impl->deviceFound(*message);
        break;
    case DanteManagerMessage::DeviceGone:
        impl->deviceGone(*message);
        break;
    case DanteManagerMessage::DeviceUpdate:
        impl->deviceUpdated(*message);
        break;
    case DanteManagerMessage::VendorMessage:
        if (DanteDevice* device = getDevice(message->device.name())) {
            // The specifics take in the body before the listeners hear of it, so a listener that
            // asks the device finds the newer state.
            if (DanteDeviceSpecifics* specifics = device->specifics())
                specifics->handleVendorMessage(message->body, message->bodyLength);
            for (DanteManagerListener* listener : listeners())
                listener->vendorMessage(device, message->body, message->bodyLength);
        }
        break;
    case DanteManagerMessage::StatusMessage:
        // A null result means there is no device to tell about, and neither specifics nor
        // listeners are called.
        if (DanteDevice* device = impl->statusMessage(*message)) {
            if (DanteDeviceSpecifics* specifics = device->specifics())
                specifics->handleDeviceControlReply(message->body, message->bodyLength);
            for (DanteManagerListener* listener : listeners())
                listener->danteStatusMessage(device, message->body, message->bodyLength);
        }
        break;
    case DanteManagerMessage::PollTick:
        impl->pollTick();
        break;
    case DanteManagerMessage::InterfacesChanged:
        impl->interfacesChanged(*message);
        break;
    case DanteManagerMessage::Neighbours:
        impl->neighboursReported(*message);
        break;
    case DanteManagerMessage::ForgetDevices:
        impl->forgetAllDevices();
        break;
    default:
        break;
    }
    delete message;
}

void DanteManager::handleThreadFinish()
{
    // A worker that ended by itself but was stopped before this was
    // delivered has already told its listeners.
    if (impl->stopFlag.load())
        return;
    const aud_result error = impl->context.lastError;
    if (error != AUD_RESULT_OK) {
        // The general text for the error, replaced below in two cases by advice on which service
        // to look at.
        const char* text = aud_error_message(error);
        if (error == AUD_RESULT_DNS_SD_FAILED)
            text = "Could not connect to the Dante Discovery Service.\n\n"
                   "Make sure the Dante Discovery Service is installed and running.";
        else if (error == AUD_RESULT_CONNECTION_RESET)
            text = "Could not connect to the ConMon Service.\n\n"
                   "1. Make sure that the Dante Control and Monitoring Service\n"
                   "    is installed and running (in Windows Services). Start it\n"
                   "    if it is not running.\n\n"
                   "2. Make sure that the Dante primary/secondary interfaces\n"
                   "    are specified. Select \"Configure Dante...\" from the Network\n"
                   "    menu.";
        for (DanteManagerListener* listener : listeners())
            listener->danteError(text);
    }
    // Reached after an end without error as well, in which case the listeners get no danteError.
    impl->stop();
}

void DanteManager::connectNetwork()
{
    // A running worker's context is in use on its thread.
    if (impl->isRunning())
        return;
    // The end of the previous run, if not yet delivered, is told first: it
    // must not stop the run that starts now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Context and flag are set before the start, as the new thread may use them at once. A flag
    // left set would also make handleThreadFinish ignore this run's error.
    impl->setUpContext();
    impl->stopFlag = 0;
    impl->start(QThread::InheritPriority);
    // Told as soon as the thread is launched; start does not wait for the worker to reach the
    // network.
    for (DanteManagerListener* listener : listeners())
        listener->danteStarted();
    if (isDebugDeviceListEnabled())
        impl->buildSimulatedDevices();
}

bool DanteManager::isWorkerRunning() const
{
    return impl && impl->isRunning();
}

void DanteManager::disconnectNetwork()
{
    impl->stop();
    // Lets the next connection raise the firmware warning again.
    impl->firmwareChecker.rearm();
}

} // namespace zok
