#include "devices/kestor/KestorDeviceInputModes.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

namespace zok {

bool KestorDeviceInputModes::inputModeAndRouting(const QString& deviceName, int& mode, int& routing)
{
    DanteDevice* device = DanteManager::instance()->getDevice(deviceName);
    if (!device)
        return false;
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics());
    return kestor && kestor->inputModeAndRouting(mode, routing);
}

} // namespace zok
