/*
 * Fills the table of simulated devices from the user's list under the write lock, and tells the
 * listeners of each added device after that lock is released.
 */
#include "devices/dante/DanteManagerPrivate.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/SimulatedDeviceList.h"

#include <QSettings>
#include <QWriteLocker>

namespace zok {

void DanteManager::PrivateImpl::buildSimulatedDevices()
{
    const std::unique_ptr<QSettings> list = SimulatedDeviceList::openUserList();
    for (std::unique_ptr<DanteDevice>& built : SimulatedDeviceList::build(*list)) {
        DanteDevice* device = built.get();
        {
            QWriteLocker locker(&tableLock);
            // On a duplicate name the first device stays, and built keeps owning the later one.
            if (simulatedTable.contains(device->name()))
                continue;
            simulatedTable.insert(device->name(), built.release());
        }
        for (DanteManagerListener* listener : manager->listeners())
            listener->deviceAdded(device);
    }
}

} // namespace zok
