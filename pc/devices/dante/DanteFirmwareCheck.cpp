/*
 * Warns once when a device's Dante firmware is too old for its loudspeaker model. A device whose
 * versions are known is judged as it is added; others join a watch list, and their node notices
 * lead to a verdict once versions and specifics are both there. The first failure raises the
 * signal and ends the watching until the check is armed again. listMutex guards the watch list,
 * while emitMutex keeps the signal from being raised twice at once.
 */
#include "devices/dante/DanteFirmwareCheck.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteVersions.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>

namespace zok {

namespace {

struct MinimumFirmware
{
    const char* model;
    std::array<quint32, 4> parts;
};

// Major, minor, patch and build of the oldest Dante module firmware these
// loudspeakers work with.
const MinimumFirmware minimumFirmware[] = {
    {"LOSK", {1, 0, 15, 0}},
    {"MIRT", {1, 0, 43, 0}},
};

// The watched record a notice is about: its source or the source's nearest
// record above it.
DanteDevice* recordOf(node::BaseNode* source)
{
    if (auto* device = dynamic_cast<DanteDevice*>(source))
        return device;
    return findParentDanteDevice(source);
}

} // namespace

DanteManfVersionsChecking::~DanteManfVersionsChecking()
{
    QMutexLocker locker(&listMutex);
    for (DanteDevice* device : watchList)
        device->removeListener(this);
}

bool DanteManfVersionsChecking::passes(const DanteDevice& device)
{
    const auto* specifics = dynamic_cast<const DanteDeviceSpecificsYub*>(device.specifics());
    const DanteVersions* versions = device.versions();
    // No verdict is possible yet, which counts as passing; nodeChanged therefore tests for both
    // records before it asks.
    if (!specifics || !versions)
        return true;
    const quint64 model = specifics->modelId64();
    for (const MinimumFirmware& minimum : minimumFirmware) {
        if (packedAsciiCode(QByteArray(minimum.model)) != model)
            continue;
        // The word packs major, minor and patch: 0x0100000F gives 1, 0, 15. With build 0 that
        // equals the LOSK minimum and fails; with build 1 it passes.
        const quint32 word = versions->firmwareVersion;
        const std::array<quint32, 4> parts = {word >> 24, (word >> 16) & 0xFF, word & 0xFFFF, versions->firmwareBuild};
        // Exactly at the minimum is too old.
        return std::lexicographical_compare(minimum.parts.begin(), minimum.parts.end(), parts.begin(), parts.end());
    }
    return true;
}

void DanteManfVersionsChecking::deviceAdded(DanteDevice* device)
{
    if (done || !device)
        return;
    if (device->versions()) {
        if (!passes(*device))
            emitOnce();
        return;
    }
    QMutexLocker locker(&listMutex);
    if (std::find(watchList.begin(), watchList.end(), device) != watchList.end())
        return;
    watchList.push_back(device);
    device->addListener(this);
}

void DanteManfVersionsChecking::nodeChanged(const node::BaseNode::Notice& notice)
{
    DanteDevice* device = recordOf(notice.source);
    if (!device)
        return;
    {
        // The lock ends with this block because stopWatching and emitOnce take listMutex again,
        // and a QMutex is not recursive.
        QMutexLocker locker(&listMutex);
        if (std::find(watchList.begin(), watchList.end(), device) == watchList.end())
            return;
    }
    // A sub-record that goes (a channel, a replaced report) is no removal
    // of the device.
    if (notice.kind == node::BaseNode::Notice::Removed) {
        if (notice.source == device)
            stopWatching(device);
        return;
    }
    // Judging earlier would pass the device for lack of data and drop it from the watch list
    // unchecked.
    if (!device->versions() || !device->specifics())
        return;
    if (passes(*device))
        stopWatching(device);
    else
        emitOnce();
}

void DanteManfVersionsChecking::stopWatching(DanteDevice* device)
{
    QMutexLocker locker(&listMutex);
    device->removeListener(this);
    watchList.erase(std::remove(watchList.begin(), watchList.end(), device), watchList.end());
}

void DanteManfVersionsChecking::emitOnce()
{
    // A second thread, or a handler of the signal that leads back here, gives up instead of
    // blocking; the call under way already reports.
    if (!emitMutex.tryLock(0))
        return;
    if (!done) {
        // Raised before listMutex is taken, so a directly connected handler can still reach
        // methods that lock it.
        emit deviceFirmwareOutOfDate();
        QMutexLocker locker(&listMutex);
        for (DanteDevice* device : watchList)
            device->removeListener(this);
        watchList.clear();
        done = 1;
    }
    emitMutex.unlock();
}

} // namespace zok
