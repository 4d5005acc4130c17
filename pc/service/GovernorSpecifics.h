#pragma once

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include <QString>
#include <QStringList>

namespace zok {

// The band masks of a governor loudspeaker's driver counts.
enum DriverBand : int { LowBand = 1, MidBand = 2, HighBand = 4, AllBands = 7 };

// The device's specifics when it is a governor loudspeaker; null otherwise.
inline DanteDeviceSpecificsYub* governorSpecifics(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
}

// The names of the drivers, low ones first, then mid and high ones, each numbered
// within its band: "LF1", "MF1", "HF1".
inline QStringList driverLabels(int count, int low, int mid)
{
    QStringList labels;
    for (int i = 1; i <= count; ++i) {
        if (i <= low)
            labels << QStringLiteral("LF%1").arg(i);
        else if (i <= low + mid)
            labels << QStringLiteral("MF%1").arg(i - low);
        else
            labels << QStringLiteral("HF%1").arg(i - low - mid);
    }
    return labels;
}

} // namespace zok
