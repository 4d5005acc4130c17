/*
 * Gives the rest of the program one access point to the Tovra devices and their parameter tables.
 * Lookups go straight to the Tarix manager, so no device pointer is stored here. Events travel the
 * other way: the Tarix manager calls the overrides, and each passes its event through
 * tellListeners to the registered listeners. Parameter tables are built from the definition
 * library on demand and then kept until deleteInstance.
 */
#include "devices/tarix/OnlineDeviceManager.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"

#include <mutex>

namespace zok {

namespace {

// Guards only the pointer below; the listener list and the tables have no lock and rely on being
// used from one thread.
std::mutex onlineManagerMutex;
OnlineDeviceManager* onlineManager = nullptr;

// The parameter-file keys of the models whose parameters the Tovra maps know.
bool hasTovraTables(const NetworkData& network)
{
    return network.deviceType() == NetworkDeviceType::Tarix &&
           (network.param_file.compare(QLatin1String("zpt72"), Qt::CaseInsensitive) == 0 ||
            network.param_file.compare(QLatin1String("Roded"), Qt::CaseInsensitive) == 0);
}

} // namespace

// Empty bodies make the connection steps optional for a listener, while the other events are pure
// virtual and must be implemented.
void OnlineDeviceManagerListener::deviceGoConnecting(OnlineDevice*) {}
void OnlineDeviceManagerListener::deviceGoConnected(OnlineDevice*) {}
void OnlineDeviceManagerListener::deviceGoDisconnecting(OnlineDevice*) {}
void OnlineDeviceManagerListener::deviceGoDisconnected(OnlineDevice*) {}

OnlineDeviceManager* OnlineDeviceManager::instance()
{
    // Held across the construction, so two threads can't both create a manager. A std::mutex is
    // not recursive: nothing the constructor reaches may call instance or existingInstance.
    std::lock_guard<std::mutex> lock(onlineManagerMutex);
    if (!onlineManager)
        onlineManager = new OnlineDeviceManager;
    return onlineManager;
}

OnlineDeviceManager* OnlineDeviceManager::existingInstance()
{
    std::lock_guard<std::mutex> lock(onlineManagerMutex);
    return onlineManager;
}

void OnlineDeviceManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(onlineManagerMutex);
    delete onlineManager;
    onlineManager = nullptr;
}

OnlineDeviceManager::OnlineDeviceManager() : tarixManager(TarixManager::instance())
{
    // Registers at once, so the Tarix manager has to exist by now; only later uses test the
    // pointer for null.
    tarixManager->addListener(this);
}

OnlineDeviceManager::~OnlineDeviceManager()
{
    // The QPointer turns null when the Tarix manager is destroyed first, and then there is nothing
    // to unregister from.
    if (tarixManager)
        tarixManager->removeListener(this);
}

void OnlineDeviceManager::addListener(OnlineDeviceManagerListener* listener)
{
    // Null and repeated listeners are ignored, so a listener added twice still hears each event
    // once.
    if (listener && !listeners.contains(listener))
        listeners.append(listener);
}

void OnlineDeviceManager::removeListener(OnlineDeviceManagerListener* listener)
{
    listeners.removeAll(listener);
}

OnlineDevice* OnlineDeviceManager::findTarixDevice(const QString& mac)
{
    return tarixManager ? tarixManager->getDevice(mac) : nullptr;
}

OnlineDevice* OnlineDeviceManager::findTarixDevice(const QByteArray& mac)
{
    return findTarixDevice(QString::fromLatin1(mac));
}

OnlineDeviceManager::DeviceMap OnlineDeviceManager::allDevices() const
{
    DeviceMap devices;
    if (!tarixManager)
        return devices;
    // The result is a snapshot: its pointers still belong to the Tarix manager, and devices that
    // come or go later don't alter it.
    const TarixManager::DeviceMap tarixDevices = tarixManager->devices();
    for (auto entry = tarixDevices.cbegin(); entry != tarixDevices.cend(); ++entry)
        devices.insert(entry.key(), entry.value());
    return devices;
}

OnlineDeviceManager::DeviceMap OnlineDeviceManager::devicesOfModel(const QString& model) const
{
    DeviceMap devices = allDevices();
    // Erasing returns the next entry, so the iterator is advanced by hand only when an entry is
    // kept; a step in the loop header would skip one after each erase.
    for (auto entry = devices.begin(); entry != devices.end();) {
        if (entry.value()->modelName().compare(model, Qt::CaseInsensitive) == 0)
            ++entry;
        else
            entry = devices.erase(entry);
    }
    return devices;
}

const OnlineDeviceRecord* OnlineDeviceManager::getDevice(const QString& productName)
{
    const auto known = records.constFind(productName);
    // Found with a null value means the product is known to have no table, which is why the test
    // is on the entry and not on its value.
    if (known != records.constEnd())
        return known.value();
    DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library)
        return nullptr;
    for (const auto& [ident, definition] : library->definitions()) {
        // A definition without network data is passed over even when its name matches, and the
        // search goes on.
        if (!definition->networkData || definition->ident.compare(productName, Qt::CaseInsensitive) != 0)
            continue;
        const OnlineDeviceRecord* result = nullptr;
        if (hasTovraTables(*definition->networkData)) {
            auto record = std::make_unique<OnlineDeviceRecord>();
            record->build(definition->networkData->tarixParameters);
            result = record.get();
            // The vector owns the record while the hash holds a plain pointer. Growing the vector
            // moves only the unique_ptrs, so pointers handed out earlier stay valid.
            builtRecords.push_back(std::move(record));
        }
        records.insert(productName, result);
        return result;
    }
    // Nothing is stored for a name without a match, so the next call searches the library again.
    return nullptr;
}

template <typename Call>
void OnlineDeviceManager::tellListeners(Call call)
{
    // A listener may remove itself or others during its call.
    const QVector<OnlineDeviceManagerListener*> current = listeners;
    // With listeners A, B and C, if A removes B during its call, the membership test skips B and C
    // is still told. A listener added during the round first hears the next event.
    for (OnlineDeviceManagerListener* listener : current) {
        if (listeners.contains(listener))
            call(listener);
    }
}

void OnlineDeviceManager::stopped()
{
    tellListeners([](OnlineDeviceManagerListener* listener) { listener->stopped(); });
}

void OnlineDeviceManager::started()
{
    tellListeners([](OnlineDeviceManagerListener* listener) { listener->started(); });
}

void OnlineDeviceManager::deviceAdded(TarixDevice* device)
{
    // The pointer becomes an OnlineDevice here, which needs the full TarixDevice class and not
    // just a forward declaration.
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceAdded(device); });
}

void OnlineDeviceManager::deviceRemoved(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceRemoved(device); });
}

void OnlineDeviceManager::deviceChanged(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceChanged(device); });
}

void OnlineDeviceManager::deviceGoConnecting(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceGoConnecting(device); });
}

void OnlineDeviceManager::deviceGoConnected(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceGoConnected(device); });
}

void OnlineDeviceManager::deviceGoDisconnecting(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceGoDisconnecting(device); });
}

void OnlineDeviceManager::deviceGoDisconnected(TarixDevice* device)
{
    tellListeners([device](OnlineDeviceManagerListener* listener) { listener->deviceGoDisconnected(device); });
}

} // namespace zok
