/*
 * Keeps one collection of raw device pointers per device family and passes on to the dialog the
 * events that matter to it. Manager callbacks arrive in the overloads of deviceAdded,
 * deviceChanged and deviceRemoved; these filter by device type, mode and what is already tracked
 * before calling the dialog. start() sends existing devices through the same overloads, so
 * replayed and live devices follow one path. The pointers serve as identities and are not owned
 * here.
 */
#include "network/UnifyDeviceManager.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "devices/processor/TovraDanteModel.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraSystemInfo.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "network/UnifyProcessorComms.h"

#include <algorithm>

namespace zok {

namespace {

bool hasValidDanteRecord(const QuembraDevice* device)
{
    const SystemDanteI* dante = device ? device->systemInfo().danteInfo() : nullptr;
    return dante && dante->valid;
}

} // namespace

UnifyDeviceManager::UnifyDeviceManager(UnifyProcessorComms* dialog) : dialog(dialog) {}

// The managers hold this object as a listener, so it must deregister before it goes, or a later
// notice would reach a destroyed object. A manager that does not exist has nothing to deregister
// from.
UnifyDeviceManager::~UnifyDeviceManager()
{
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    if (TarixManager* tarix = TarixManager::existingInstance())
        tarix->removeListener(this);
    if (QuembraManager* quembra = QuembraManager::existingInstance())
        quembra->removeListener(this);
}

void UnifyDeviceManager::start()
{
    if (DanteManager* dante = DanteManager::instance()) {
        // Registering comes before the replay so that no device falls between the two. One that is
        // reported by both paths is stopped by the insert check in deviceAdded.
        dante->addListener(this);
        for (DanteDevice* device : dante->devices())
            deviceAdded(device);
    }
    TarixManager* tarix = TarixManager::instance();
    tarix->addListener(this);
    for (TarixDevice* device : tarix->devices())
        deviceAdded(device);
    // Outside internal mode this object never becomes a Quembra listener.
    if (!isInternalMode())
        return;
    QuembraManager* quembra = QuembraManager::instance();
    quembra->addListener(this);
    // The manager copies its list under its own lock; the replay runs without it.
    for (QuembraDevice* device : quembra->devices())
        deviceAdded(device);
}

// A device without version data is refused for now; deviceChanged tries again later. The ZOK
// branch needs the exact model and internal mode, the TovraRes branch any model code other than 0.
bool UnifyDeviceManager::isDanteCandidate(const DanteDevice* device)
{
    const DanteManfVersions* versions = device ? device->manfVersions() : nullptr;
    if (!versions)
        return false;
    if (versions->manufacturerId == packedAsciiCode(QByteArrayLiteral("ZOK")))
        return versions->modelId == packedAsciiCode(QByteArrayLiteral("KVQ7126")) && isInternalMode();
    if (versions->manufacturerId == packedAsciiCode(QByteArrayLiteral("TovraRes")))
        return tovraModelOfDanteDevice(device) != 0;
    return false;
}

void UnifyDeviceManager::danteStopped()
{
    danteDevices.clear();
    dialog->danteDevicesRemoved();
}

void UnifyDeviceManager::deviceAdded(DanteDevice* device)
{
    // The candidate test also refuses null, so null never enters the set. For a known device
    // insert reports false, and the dialog is not told twice.
    if (!isDanteCandidate(device) || !danteDevices.insert(device).second)
        return;
    dialog->danteDeviceAdded(device);
}

void UnifyDeviceManager::deviceRemoved(DanteDevice* device)
{
    if (danteDevices.erase(device))
        dialog->danteDeviceRemoved(device);
}

void UnifyDeviceManager::deviceChanged(DanteDevice* device)
{
    deviceAdded(device);
}

void UnifyDeviceManager::stopped()
{
    tarixDevices.clear();
    dialog->tarixDevicesRemoved();
}

// Unlike stopped(), this empties the set without telling the dialog.
void UnifyDeviceManager::started()
{
    tarixDevices.clear();
}

void UnifyDeviceManager::deviceAdded(TarixDevice* device)
{
    if (!device)
        return;
    // The dialog is called even if the pointer was already in the set; its own row check prevents
    // a second row.
    tarixDevices.insert(device);
    dialog->tarixDeviceAdded(device);
}

void UnifyDeviceManager::deviceRemoved(TarixDevice* device)
{
    if (tarixDevices.erase(device))
        dialog->tarixDeviceRemoved(device);
}

void UnifyDeviceManager::deviceChanged(TarixDevice* device)
{
    if (!device)
        return;
    // A change to an untracked device counts as its arrival, for instance after started() emptied
    // the set.
    if (!tarixDevices.count(device))
        deviceAdded(device);
    else
        dialog->tarixDeviceChanged(device);
}

void UnifyDeviceManager::devicesRemoved()
{
    quembraDevices.clear();
    dialog->quembraDevicesRemoved();
}

void UnifyDeviceManager::devicesReset()
{
    quembraDevices.clear();
}

void UnifyDeviceManager::deviceAdded(QuembraDevice* device)
{
    if (!isInternalMode() || !hasValidDanteRecord(device))
        return;
    if (std::find(quembraDevices.begin(), quembraDevices.end(), device) != quembraDevices.end())
        return;
    quembraDevices.push_back(device);
    dialog->quembraDeviceAdded(device);
}

void UnifyDeviceManager::deviceRemoved(QuembraDevice* device)
{
    // Only devices announced earlier are reported as removed; an unknown pointer is ignored.
    const auto found = std::find(quembraDevices.begin(), quembraDevices.end(), device);
    if (found == quembraDevices.end())
        return;
    quembraDevices.erase(found);
    dialog->quembraDeviceRemoved(device);
}

void UnifyDeviceManager::deviceChanged(QuembraDevice* device)
{
    if (!hasValidDanteRecord(device))
        return;
    if (std::find(quembraDevices.begin(), quembraDevices.end(), device) == quembraDevices.end())
        deviceAdded(device);
    else
        dialog->quembraDeviceChanged(device);
}

} // namespace zok
