#include "devices/tarix/TarixManager.h"

#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "devices/tarix/WexaIdentity.h"

#include <QRegularExpression>

#include <mutex>

namespace zok {

namespace {

std::mutex instanceMutex;
TarixManager* theInstance = nullptr;

// "00:1d:c1:0a:0b:0c": six groups of two hexadecimal digits joined by colons.
bool tarixKeyIsMac(const QString& text)
{
    static const QRegularExpression mac(QStringLiteral("\\A[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}\\z"));
    return mac.match(text).hasMatch();
}

// A MAC that the neighbour lookup could not find reads as all zeros; devices without
// one are told apart by their discovery names instead.
QString keyOf(const TarixDeviceT* endpoint)
{
    const TarixConnection* connection = endpoint->connection();
    if (!connection || connection->macAddress() == 0)
        return connection ? connection->name() : QString();
    return TarixManager::deviceKey(endpoint->macAddress());
}

} // namespace

void TarixManagerListener::deviceGoConnecting(TarixDevice*) {}
void TarixManagerListener::deviceGoConnected(TarixDevice*) {}
void TarixManagerListener::deviceGoDisconnecting(TarixDevice*) {}
void TarixManagerListener::deviceGoDisconnected(TarixDevice*) {}

TarixManager* TarixManager::instance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!theInstance)
        theInstance = new TarixManager;
    return theInstance;
}

TarixManager* TarixManager::existingInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    return theInstance;
}

void TarixManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    delete theInstance;
    theInstance = nullptr;
}

TarixManager::TarixManager()
{
    initTarixLibrary();
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    connect(service, &WEXADiscoveryService::deviceAdded, this, &TarixManager::addDevice);
    connect(service, &WEXADiscoveryService::deviceRemoved, this,
            qOverload<TarixDeviceT*>(&TarixManager::removeDevice));
    connect(&firmwareChecker, &TarixDeviceFirmwareChecker::deviceFirmwareOutOfDate, this,
            &TarixManager::deviceFirmwareOutOfDate);
}

TarixManager::~TarixManager()
{
    DeviceMap devices;
    {
        QMutexLocker lock(&mutex);
        devices.swap(deviceMap);
    }
    for (TarixDevice* device : qAsConst(devices)) {
        disconnect(device, nullptr, this, nullptr);
        delete device;
    }
}

void TarixManager::addListener(TarixManagerListener* listener)
{
    if (listener && !listeners.contains(listener))
        listeners.append(listener);
}

void TarixManager::removeListener(TarixManagerListener* listener)
{
    listeners.removeAll(listener);
}

template <typename Call>
void TarixManager::tellListeners(Call call)
{
    // A listener may remove itself or others during its call.
    const QVector<TarixManagerListener*> current = listeners;
    for (TarixManagerListener* listener : current) {
        if (listeners.contains(listener))
            call(listener);
    }
}

TarixDevice* TarixManager::addDevice(TarixDeviceT* endpoint)
{
    if (!endpoint || !endpoint->connection() || !tarix::isSupportedModel(endpoint->connection()->identity().modelNumber))
        return nullptr;
    const QString key = keyOf(endpoint);
    if (TarixDevice* existing = deviceMap.value(key)) {
        if (existing->endpoint() == endpoint)
            return existing;
        // The device it replaces would otherwise live on unregistered.
        removeByKey(key, nullptr);
    }
    auto* device = new TarixDevice(endpoint);
    registerDevice(key, device);
    return device;
}

void TarixManager::registerDevice(const QString& key, TarixDevice* device)
{
    firmwareChecker.watch(device);
    deviceMap.insert(key, device);
    connect(device, &TarixDevice::goConnecting, this, &TarixManager::deviceGoConnecting);
    connect(device, &TarixDevice::goConnected, this, &TarixManager::deviceGoConnected);
    connect(device, &TarixDevice::goDisconnecting, this, &TarixManager::deviceGoDisconnecting);
    connect(device, &TarixDevice::goDisconnected, this, &TarixManager::deviceGoDisconnected);
    connect(device, &TarixDevice::goChange, this, &TarixManager::deviceChanged);
    connect(device, &QObject::destroyed, this, &TarixManager::deviceDestroyed);
    tellListeners([device](TarixManagerListener* listener) { listener->deviceAdded(device); });
}

void TarixManager::tellRemoved(TarixDevice* device)
{
    tellListeners([device](TarixManagerListener* listener) { listener->deviceRemoved(device); });
}

QString TarixManager::deviceKey(const QString& text)
{
    return tarixKeyIsMac(text) ? text.toUpper() : text;
}

TarixDevice* TarixManager::getDevice(const QString& key)
{
    const QString wanted = deviceKey(key);
    if (TarixDevice* device = deviceMap.value(wanted))
        return device;
    WEXADiscoveryService* discovery = WEXADiscoveryService::instance();
    if (tarixKeyIsMac(wanted))
        return addDevice(discovery->identifiedDeviceByMac(wanted));
    // A name finds only a device that is kept under it, one whose MAC is unknown.
    TarixDeviceT* named = discovery->identifiedDevice(wanted);
    return named && keyOf(named) == wanted ? addDevice(named) : nullptr;
}

TarixDevice* TarixManager::findDeviceByName(const QString& name)
{
    for (TarixDevice* device : qAsConst(deviceMap)) {
        if (device->discoveryName() == name)
            return device;
    }
    return addDevice(WEXADiscoveryService::instance()->identifiedDevice(name));
}

void TarixManager::removeDevice(const QString& ident)
{
    removeByKey(deviceKey(ident), nullptr);
}

void TarixManager::removeDevice(TarixDeviceT* endpoint)
{
    if (endpoint)
        removeByKey(keyOf(endpoint), endpoint);
}

void TarixManager::removeByKey(const QString& key, const TarixDeviceT* endpoint)
{
    TarixDevice* device = nullptr;
    {
        QMutexLocker lock(&mutex);
        const auto found = deviceMap.find(key);
        // An endpoint that vanishes takes only its own device, not one that replaced it.
        if (found == deviceMap.end() || (endpoint && found.value()->endpoint() != endpoint))
            return;
        device = found.value();
        deviceMap.erase(found);
    }
    tellRemoved(device);
    delete device;
}

void TarixManager::deviceDestroyed(QObject* object)
{
    TarixDevice* device = nullptr;
    {
        QMutexLocker lock(&mutex);
        for (auto entry = deviceMap.begin(); entry != deviceMap.end(); ++entry) {
            if (static_cast<QObject*>(entry.value()) == object) {
                device = entry.value();
                deviceMap.erase(entry);
                break;
            }
        }
    }
    // Told without the lock, so that a listener may remove devices or shut down.
    if (device)
        tellRemoved(device);
}

void TarixManager::networkStarted()
{
    tellListeners([](TarixManagerListener* listener) { listener->started(); });
}

void TarixManager::shutdown()
{
    tellListeners([](TarixManagerListener* listener) { listener->stopped(); });
    WEXADiscoveryService::instance()->stopDiscovery();
    DeviceMap devices;
    {
        QMutexLocker lock(&mutex);
        devices.swap(deviceMap);
    }
    for (TarixDevice* device : qAsConst(devices)) {
        tellRemoved(device);
        delete device;
    }
}

void TarixManager::resetFirmwareCheck()
{
    firmwareChecker.reset();
}

void TarixManager::devicesUpdated()
{
    emit onlineDevicesUpdated();
}

void TarixManager::deviceChanged(TarixDevice* device)
{
    if (device)
        tellListeners([device](TarixManagerListener* listener) { listener->deviceChanged(device); });
}

void TarixManager::deviceGoConnecting(TarixDevice* device)
{
    if (device)
        tellListeners([device](TarixManagerListener* listener) { listener->deviceGoConnecting(device); });
}

void TarixManager::deviceGoConnected(TarixDevice* device)
{
    if (device)
        tellListeners([device](TarixManagerListener* listener) { listener->deviceGoConnected(device); });
}

void TarixManager::deviceGoDisconnecting(TarixDevice* device)
{
    if (device)
        tellListeners([device](TarixManagerListener* listener) { listener->deviceGoDisconnecting(device); });
}

void TarixManager::deviceGoDisconnected(TarixDevice* device)
{
    if (device)
        tellListeners([device](TarixManagerListener* listener) { listener->deviceGoDisconnected(device); });
}

} // namespace zok
