#include "devices/dante/DeviceSpecificsCreator.h"

#include "devices/dante/DanteDeviceSpecifics.h"

#include <typeinfo>
#include <vector>

namespace zok {

namespace {

// Filled on the GUI thread while the main window is set up, read there
// afterwards, and emptied when the window goes. The list itself is never
// destroyed, so that prototypes registered without a window stay reachable
// to the end and a leak check at exit does not count them.
std::vector<DeviceSpecificsCreator*>& registry()
{
    static auto* creators = new std::vector<DeviceSpecificsCreator*>;
    return *creators;
}

} // namespace

bool DeviceSpecificsCreator::matchesName(const QString& name)
{
    return productName() == name;
}

DanteDeviceSpecifics* DeviceSpecificsCreator::createByName(const QString&)
{
    return create(0, 0);
}

bool registerCreator(DeviceSpecificsCreator* creator)
{
    if (!creator)
        return false;
    auto& creators = registry();
    for (const DeviceSpecificsCreator* registered : creators) {
        if (typeid(*registered) == typeid(*creator))
            return false;
    }
    creators.push_back(creator);
    return true;
}

std::vector<DeviceSpecificsCreator*> registeredCreators()
{
    return registry();
}

void deleteRegisteredCreators()
{
    std::vector<DeviceSpecificsCreator*> creators;
    creators.swap(registry());
    for (DeviceSpecificsCreator* creator : creators)
        delete creator;
}

DanteDeviceSpecifics* findPrototype(quint64 manufacturerId, quint64 modelId)
{
    DanteDeviceSpecifics* found = nullptr;
    for (DeviceSpecificsCreator* creator : registry()) {
        if (!creator->matches(manufacturerId, modelId))
            continue;
        DanteDeviceSpecifics* made = creator->create(manufacturerId, modelId);
        if (!made)
            continue;
        made->loadParameterDefinitions();
        if (found)
            found->destroy();
        found = made;
    }
    return found;
}

} // namespace zok
