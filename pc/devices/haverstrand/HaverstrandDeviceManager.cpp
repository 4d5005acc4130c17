#include "devices/haverstrand/HaverstrandDeviceManager.h"

#include <mutex>

namespace zok {

namespace {

std::mutex haverstrandManagerMutex;
HaverstrandDeviceManager* haverstrandManagerInstance = nullptr;

} // namespace

HaverstrandDeviceManager* HaverstrandDeviceManager::instance()
{
    std::lock_guard<std::mutex> lock(haverstrandManagerMutex);
    if (!haverstrandManagerInstance)
        haverstrandManagerInstance = new HaverstrandDeviceManager;
    return haverstrandManagerInstance;
}

HaverstrandDeviceManager* HaverstrandDeviceManager::existingInstance()
{
    std::lock_guard<std::mutex> lock(haverstrandManagerMutex);
    return haverstrandManagerInstance;
}

void HaverstrandDeviceManager::deleteInstance()
{
    std::lock_guard<std::mutex> lock(haverstrandManagerMutex);
    delete haverstrandManagerInstance;
    haverstrandManagerInstance = nullptr;
}

void HaverstrandDeviceManager::networkConnect()
{
    onNetwork = true;
}

void HaverstrandDeviceManager::networkDisconnect()
{
    onNetwork = false;
}

} // namespace zok
