#include "devices/tarix/TarixManager.h"

#include "devices/tarix/WEXADiscoveryService.h"

#include <mutex>

namespace zok {

namespace {

std::mutex tarixManagerMutex;
TarixManager* tarixManagerInstance = nullptr;

} // namespace

TarixManager* TarixManager::instance()
{
    std::lock_guard<std::mutex> lock(tarixManagerMutex);
    if (!tarixManagerInstance)
        tarixManagerInstance = new TarixManager;
    return tarixManagerInstance;
}

TarixManager* TarixManager::existingInstance()
{
    std::lock_guard<std::mutex> lock(tarixManagerMutex);
    return tarixManagerInstance;
}

void TarixManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(tarixManagerMutex);
    delete tarixManagerInstance;
    tarixManagerInstance = nullptr;
}

TarixManager::TarixManager()
{
    WEXADiscoveryService::instance();
}

TarixManager::~TarixManager() = default;

void TarixManager::addListener(TarixManagerListener* listener)
{
    if (listener && !listeners.contains(listener))
        listeners.append(listener);
}

void TarixManager::removeListener(TarixManagerListener* listener)
{
    listeners.removeAll(listener);
}

void TarixManager::networkStarted()
{
    // Over a copy: a listener may leave while it is told.
    const QVector<TarixManagerListener*> told = listeners;
    for (TarixManagerListener* listener : told)
        listener->started();
}

void TarixManager::shutdown()
{
    const QVector<TarixManagerListener*> told = listeners;
    for (TarixManagerListener* listener : told)
        listener->stopped();
    WEXADiscoveryService::instance()->stopDiscovery();
}

} // namespace zok
