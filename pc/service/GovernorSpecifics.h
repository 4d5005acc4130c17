#pragma once

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace zok {

// The band masks of a governor loudspeaker's driver counts.
enum DriverBand : int { LowBand = 1, MidBand = 2, HighBand = 4, AllBands = 7 };

// The device's specifics when it is a governor loudspeaker; null otherwise.
inline DanteDeviceSpecificsYub* governorSpecifics(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
}

} // namespace zok
