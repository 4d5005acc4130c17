#include "devices/tarix/TarixDeviceFirmwareChecker.h"

#include "devices/tarix/TarixDevice.h"

namespace zok {

namespace {

struct LeastFirmware
{
    quint16 model;
    int variant;
    quint16 firmware;
};

// Only rows of variant 0 are used.
constexpr LeastFirmware leastFirmware[] = {{3550, 0, 1463}, {3547, 0, 1444}, {3549, 0, 1444}};

} // namespace

TarixDeviceFirmwareChecker::~TarixDeviceFirmwareChecker()
{
    unwatchAll();
}

bool TarixDeviceFirmwareChecker::isFirmwareCurrent(const TarixDevice* device)
{
    if (!device)
        return true;
    for (const LeastFirmware& row : leastFirmware) {
        if (row.model == device->modelNumber() && row.variant == 0)
            return device->firmwareVersion() >= row.firmware;
    }
    return true;
}

void TarixDeviceFirmwareChecker::watch(TarixDevice* device)
{
    if (reported || !device)
        return;
    if (device->isOnline()) {
        if (!isFirmwareCurrent(device))
            report();
        return;
    }
    QMutexLocker lock(&listMutex);
    if (watched.contains(device))
        return;
    watched.append(device);
    device->addListener(this);
}

void TarixDeviceFirmwareChecker::reset()
{
    reported = false;
}

void TarixDeviceFirmwareChecker::nodeChanged(const node::BaseNode::Notice& notice)
{
    auto* device = dynamic_cast<TarixDevice*>(notice.source);
    if (!device)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed) {
        unwatch(device);
        return;
    }
    if (notice.kind != node::BaseNode::Notice::Changed || !device->isConnected())
        return;
    if (isFirmwareCurrent(device))
        unwatch(device);
    else
        report();
}

void TarixDeviceFirmwareChecker::report()
{
    if (!reportMutex.tryLock())
        return;
    if (reported) {
        reportMutex.unlock();
        return;
    }
    emit deviceFirmwareOutOfDate();
    unwatchAll();
    reported = true;
    reportMutex.unlock();
}

void TarixDeviceFirmwareChecker::unwatch(TarixDevice* device)
{
    device->removeListener(this);
    QMutexLocker lock(&listMutex);
    watched.removeAll(device);
}

void TarixDeviceFirmwareChecker::unwatchAll()
{
    QMutexLocker lock(&listMutex);
    for (TarixDevice* device : qAsConst(watched))
        device->removeListener(this);
    watched.clear();
}

} // namespace zok
