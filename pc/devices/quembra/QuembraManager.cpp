#include "devices/quembra/QuembraManager.h"

#include "core/HostPortList.h"
#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/services/QuembraMakerIds.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"

#include <QMetaType>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zok {

namespace {

std::mutex quembraManagerMutex;
std::atomic<QuembraManager*> quembraManagerInstance{nullptr};

VospaDiscoveryConfig configFromSettings()
{
    VospaDiscoveryConfig config;
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    config.unicastTargets = hostPortList(settings->value(QStringLiteral("vospa/targets")).toString());
    if (!config.unicastTargets.isEmpty()) {
        config.interfacePolicy = VospaDiscoveryConfig::InterfacePolicy::UnicastTargets;
        bool bindOk = false;
        const uint bindPort = settings->value(QStringLiteral("vospa/bindPort")).toUInt(&bindOk);
        if (bindOk && bindPort <= 0xffff)
            config.bindPort = quint16(bindPort);
    }
    return config;
}

} // namespace

QuembraManager* QuembraManager::instance()
{
    if (QuembraManager* manager = quembraManagerInstance.load())
        return manager;
    std::lock_guard<std::mutex> lock(quembraManagerMutex);
    if (!quembraManagerInstance.load())
        quembraManagerInstance.store(new QuembraManager(configFromSettings()));
    return quembraManagerInstance.load();
}

QuembraManager* QuembraManager::existingInstance()
{
    return quembraManagerInstance.load();
}

void QuembraManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(quembraManagerMutex);
    delete quembraManagerInstance.exchange(nullptr);
}

QuembraManager::QuembraManager(const VospaDiscoveryConfig& config)
    : discovery_(std::make_unique<VospaConnectionManager>(config)),
      clock_(config.clock ? config.clock : &VospaClock::steady()),
      fileSenders_(clock_)
{
    vospa::registerMetaTypes();
    qRegisterMetaType<VospaConnection::State>("VospaConnection::ConnectionState");
    connect(discovery_.get(), &VospaConnectionManager::deviceAdded, this, &QuembraManager::onDeviceDiscoveryAdded);
    connect(discovery_.get(), &VospaConnectionManager::deviceUpdated, this, &QuembraManager::onDeviceDiscoveryUpdated);
    QuembraDevice::setDeviceInitSender(&fileSenders_);
}

QuembraManager::~QuembraManager()
{
    if (QuembraDevice::deviceInitSender() == &fileSenders_)
        QuembraDevice::setDeviceInitSender(nullptr);
    discovery_->stopDiscovery();
    // No event loop may turn after this: the devices go at once.
    for (auto& entry : ready_) {
        entry.second->removeListener(this);
        delete entry.second;
    }
    for (auto& entry : pending_)
        delete entry.second;
    for (auto& entry : others_)
        delete entry.second;
    for (UpgradeEntry& entry : upgrades_)
        delete entry.device;
}

qint64 QuembraManager::now() const
{
    return clock_->nowMs();
}

void QuembraManager::addListener(QuembraManagerListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void QuembraManager::removeListener(QuembraManagerListener* listener)
{
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end())
        listeners_.erase(found);
}

std::vector<QuembraManagerListener*> QuembraManager::listenersCopy() const
{
    // A listener may leave while it is told.
    return listeners_;
}

void QuembraManager::networkStarted()
{
    for (QuembraManagerListener* listener : listenersCopy())
        listener->devicesReset();
}

std::vector<QuembraDevice*> QuembraManager::devices()
{
    QMutexLocker lock(&readyMutex_);
    std::vector<QuembraDevice*> found;
    found.reserve(ready_.size());
    for (const auto& entry : ready_)
        found.push_back(entry.second);
    return found;
}

std::vector<QuembraDevice*> QuembraManager::updatingDevices() const
{
    std::vector<QuembraDevice*> found;
    for (const UpgradeEntry& entry : upgrades_) {
        if (entry.device)
            found.push_back(entry.device);
    }
    return found;
}

QuembraDevice* QuembraManager::deviceByUid(const QByteArray& uid)
{
    const vospa::UID key(uid);
    {
        QMutexLocker lock(&readyMutex_);
        const auto found = ready_.find(key);
        if (found != ready_.end())
            return found->second;
    }
    for (const UpgradeEntry& entry : upgrades_) {
        if (entry.device && entry.device->uid() == key)
            return entry.device;
    }
    return nullptr;
}

QuembraDevice* QuembraManager::deviceByUid(const QString& uid)
{
    const vospa::UID key = vospa::uidFromHex(uid);
    return vospa::isNullUid(key) ? nullptr : deviceByUid(static_cast<const QByteArray&>(key));
}

QuembraDevice* QuembraManager::takeDevice(const vospa::UID& uid, bool stopListening)
{
    {
        QMutexLocker lock(&readyMutex_);
        const auto found = ready_.find(uid);
        if (found != ready_.end()) {
            QuembraDevice* device = found->second;
            ready_.erase(found);
            if (stopListening)
                device->removeListener(this);
            return device;
        }
    }
    QMutexLocker lock(&pendingMutex_);
    const auto found = pending_.find(uid);
    if (found == pending_.end())
        return nullptr;
    QuembraDevice* device = found->second;
    pending_.erase(found);
    return device;
}

bool QuembraManager::isReadyOrPending(const vospa::UID& uid)
{
    {
        QMutexLocker lock(&readyMutex_);
        if (ready_.count(uid) != 0)
            return true;
    }
    QMutexLocker lock(&pendingMutex_);
    return pending_.count(uid) != 0;
}

void QuembraManager::onDeviceDiscoveryAdded(vospa::UID uid, QDateTime tm)
{
    Q_UNUSED(tm);
    if (!isReadyOrPending(uid))
        createDevice(uid);
}

void QuembraManager::onDeviceDiscoveryUpdated(vospa::UID uid, QDateTime tm)
{
    Q_UNUSED(tm);
    if (!isReadyOrPending(uid) && others_.count(uid) == 0)
        createDevice(uid);
}

void QuembraManager::createDevice(const vospa::UID& uid)
{
    if (checkUpgradeList(uid))
        return;
    VospaConnection* connection = nullptr;
    if (!discovery_->connectionForUid(uid, connection) || !connection)
        return;
    auto* device = new QuembraDevice(connection);
    {
        QMutexLocker lock(&pendingMutex_);
        pending_[uid] = device;
    }
    connect(device, &QuembraDevice::deviceInitTransferStarted, this, &QuembraManager::onDeviceInitTransferStarted);
    connect(device, &QuembraDevice::deviceInitTransferFinished, this, &QuembraManager::onDeviceInitTransferFinished);
    connect(device, &QuembraDevice::handshakeCompleted, this, &QuembraManager::onDeviceHandshakeCompleted);
    device->netHandshake();
}

bool QuembraManager::checkUpgradeList(const vospa::UID& uid)
{
    const auto found = std::find_if(upgrades_.begin(), upgrades_.end(),
        [&](const UpgradeEntry& entry) { return entry.device && entry.device->uid() == uid; });
    if (found == upgrades_.end())
        return false;
    const qint64 grace = found->longGrace ? upgradeGraceMs : deviceInitGraceMs;
    if (found->stamp != 0 && now() - found->stamp > grace) {
        QuembraDevice* device = found->device;
        upgrades_.erase(found);
        discard(device);
        discovery_->requestDiscovery();
    }
    // The reply that found the entry never makes a device; a later one does.
    return true;
}

void QuembraManager::discard(QuembraDevice* device)
{
    device->netDisconnect();
    for (QuembraManagerListener* listener : listenersCopy())
        listener->deviceRemoved(device);
    device->deleteLater();
}

QuembraDevice* QuembraManager::senderDevice() const
{
    return qobject_cast<QuembraDevice*>(sender());
}

void QuembraManager::onDeviceHandshakeCompleted()
{
    QuembraDevice* device = senderDevice();
    if (!device)
        return;
    disconnect(device, &QuembraDevice::handshakeCompleted, this, &QuembraManager::onDeviceHandshakeCompleted);
    const vospa::UID uid = device->uid();
    {
        QMutexLocker lock(&pendingMutex_);
        const auto found = pending_.find(uid);
        if (found != pending_.end() && found->second == device)
            pending_.erase(found);
    }
    if ((device->makerCode() & vospa::makerIdZok) == 0 && !isInternalMode()) {
        const auto found = others_.find(uid);
        if (found == others_.end()) {
            others_.emplace(uid, device);
        } else if (found->second != device) {
            delete found->second;
            found->second = device;
        }
        return;
    }
    {
        QMutexLocker lock(&readyMutex_);
        const auto found = ready_.find(uid);
        if (found != ready_.end() && found->second != device) {
            // Owned by nobody, a second object of the id is never announced.
            lock.unlock();
            device->deleteLater();
            return;
        }
        if (found == ready_.end()) {
            ready_.emplace(uid, device);
            connect(device, &QuembraDevice::connectionChanged, this, &QuembraManager::onDeviceConnectionChanged);
            connect(device, &QuembraDevice::firmwareUpgradeStarted, this, &QuembraManager::onFirmwareUpgradeStarted);
            connect(device, &QuembraDevice::firmwareUpgradeFinished, this, &QuembraManager::onFirmwareUpgradeFinished);
            device->addListener(this);
        }
    }
    for (QuembraManagerListener* listener : listenersCopy())
        listener->deviceAdded(device);
}

void QuembraManager::onDeviceConnectionChanged(VospaConnection::State state)
{
    QuembraDevice* device = senderDevice();
    if (!device)
        return;
    for (QuembraManagerListener* listener : listenersCopy())
        listener->deviceChanged(device);
    if (state.current == VospaConnection::Offline)
        discovery_->requestDiscovery();
}

void QuembraManager::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Changed)
        return;
    auto* device = dynamic_cast<QuembraDevice*>(notice.source);
    if (!device)
        return;
    for (QuembraManagerListener* listener : listenersCopy())
        listener->deviceChanged(device);
}

QuembraManager::UpgradeEntry* QuembraManager::upgradeEntryOf(const QuembraDevice* device)
{
    const auto found = std::find_if(
        upgrades_.begin(), upgrades_.end(), [&](const UpgradeEntry& entry) { return entry.device == device; });
    return found == upgrades_.end() ? nullptr : &*found;
}

void QuembraManager::takeOutOfService(QuembraDevice* device, bool longGrace)
{
    // One entry a device, however often it starts: a second one would delete it twice.
    if (UpgradeEntry* entry = upgradeEntryOf(device)) {
        entry->stamp = 0;
        entry->longGrace = longGrace;
    } else {
        upgrades_.push_back({device, 0, longGrace});
    }
    for (QuembraManagerListener* listener : listenersCopy())
        listener->deviceChanged(device);
}

void QuembraManager::onFirmwareUpgradeStarted()
{
    QuembraDevice* device = senderDevice();
    if (!device)
        return;
    if (takeDevice(device->uid(), true) == device || upgradeEntryOf(device))
        takeOutOfService(device, true);
}

void QuembraManager::onFirmwareUpgradeFinished(int result)
{
    Q_UNUSED(result);
    if (UpgradeEntry* entry = upgradeEntryOf(senderDevice()))
        entry->stamp = now();
}

void QuembraManager::onDeviceInitTransferStarted()
{
    QuembraDevice* device = senderDevice();
    if (!device)
        return;
    if (takeDevice(device->uid(), true) != device) {
        const auto other = others_.find(device->uid());
        if (other != others_.end() && other->second == device)
            others_.erase(other);
    }
    takeOutOfService(device, false);
}

void QuembraManager::onDeviceInitTransferFinished(int result)
{
    Q_UNUSED(result);
    QuembraDevice* device = senderDevice();
    if (!device)
        return;
    if (UpgradeEntry* entry = upgradeEntryOf(device))
        entry->stamp = now();
    device->sendCommand(QuembraDevice::Reboot, deviceInitRebootDelayMs);
}

void QuembraManager::networkDisconnect()
{
    discovery_->stopDiscovery();
    for (QuembraManagerListener* listener : listenersCopy())
        listener->devicesRemoved();
    std::vector<QuembraDevice*> announced;
    {
        QMutexLocker lock(&readyMutex_);
        for (auto& entry : ready_)
            announced.push_back(entry.second);
        ready_.clear();
    }
    std::vector<QuembraDevice*> others;
    {
        QMutexLocker lock(&pendingMutex_);
        for (auto& entry : pending_)
            others.push_back(entry.second);
        pending_.clear();
    }
    for (auto& entry : others_)
        others.push_back(entry.second);
    others_.clear();
    for (QuembraDevice* device : announced) {
        device->removeListener(this);
        discard(device);
    }
    for (QuembraDevice* device : others)
        discard(device);
    std::vector<UpgradeEntry> upgrades;
    upgrades.swap(upgrades_);
    for (UpgradeEntry& entry : upgrades) {
        if (entry.device)
            discard(entry.device);
    }
}

} // namespace zok
