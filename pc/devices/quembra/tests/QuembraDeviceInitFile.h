#pragma once

#include "devices/quembra/vospa/VospaDeviceInitInfo.h"

#include <QString>

namespace zok::quembra_test {

// A complete device-init record whose setup file has the given size, made up by
// the length of the name.
inline DeviceInitInfo deviceInitOfSize(int size)
{
    DeviceInitInfo info;
    info.makerId = 0x80;
    info.deviceType = 1;
    info.series = QStringLiteral("KVQ");
    info.id = QStringLiteral("0102030405060708090a0b0c");
    info.macLow = 0x33445566;
    info.macHigh = 0x1122;
    info.ipAddress = 0xC0A80117;
    info.netmask = 0xFFFFFF00;
    info.gateway = 0xC0A80101;
    info.name = QStringLiteral("n");
    info.name = QString(1 + size - info.toSetupFile().size(), QLatin1Char('n'));
    return info;
}

} // namespace zok::quembra_test
