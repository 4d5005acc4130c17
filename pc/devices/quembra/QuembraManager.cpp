#include "devices/quembra/QuembraManager.h"

#include "core/HostPortList.h"
#include "core/WorkspaceSettings.h"

#include <mutex>

namespace zok {

namespace {

std::mutex quembraManagerMutex;
QuembraManager* quembraManagerInstance = nullptr;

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
    std::lock_guard<std::mutex> lock(quembraManagerMutex);
    if (!quembraManagerInstance)
        quembraManagerInstance = new QuembraManager;
    return quembraManagerInstance;
}

QuembraManager* QuembraManager::existingInstance()
{
    std::lock_guard<std::mutex> lock(quembraManagerMutex);
    return quembraManagerInstance;
}

void QuembraManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(quembraManagerMutex);
    delete quembraManagerInstance;
    quembraManagerInstance = nullptr;
}

QuembraManager::QuembraManager() : discovery_(std::make_unique<VospaConnectionManager>(configFromSettings())) {}

QuembraManager::~QuembraManager() = default;

void QuembraManager::addListener(QuembraManagerListener* listener)
{
    if (listener && !listeners.contains(listener))
        listeners.append(listener);
}

void QuembraManager::removeListener(QuembraManagerListener* listener)
{
    listeners.removeOne(listener);
}

void QuembraManager::networkStarted()
{
    // Over a copy: a listener may leave while it is told.
    const QVector<QuembraManagerListener*> told = listeners;
    for (QuembraManagerListener* listener : told)
        listener->devicesReset();
}

void QuembraManager::networkDisconnect()
{
    discovery_->stopDiscovery();
    const QVector<QuembraManagerListener*> told = listeners;
    for (QuembraManagerListener* listener : told)
        listener->devicesRemoved();
}

} // namespace zok
