#include "devices/haverstrand/HaverstrandNetworkSupport.h"

#include "core/ZipArchive.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"
#include "service/services/DanteThreadItem.h"

#include <QMutexLocker>
#include <QtEndian>

#include <memory>

namespace zok {

namespace {

// A Dante stage wider than this marks each of its waits on the bar.
constexpr float fineStage = 0.02f;
constexpr float fineStep = 0.01f;

} // namespace

// The Dante module's half of the upgrade. The module restarts with the amplifier:
// it is awaited back on the network, then on the PC's Dante subnet, before its image
// goes out.

void HaverstrandNetworkSupport::lookUpDanteModule()
{
    DanteManager* dante = DanteManager::existingInstance();
    DanteDevice* record = dante && !danteKey.isEmpty() ? dante->findDeviceById(danteKey) : nullptr;
    DanteModule found;
    found.record = record;
    if (record) {
        if (const DanteVersions* versions = record->versions())
            found.typeText = versions->model;
        const DanteInterface* networkInterface = record->networkInterface();
        if (networkInterface && !networkInterface->ports().empty())
            found.address = qFromBigEndian(networkInterface->ports().front()->address);
        found.specifics = record->sharedSpecifics();
    }
    QMutexLocker lock(&mutex);
    module = found;
}

HaverstrandNetworkSupport::DanteModule HaverstrandNetworkSupport::danteModule() const
{
    QMutexLocker lock(&mutex);
    return module;
}

bool HaverstrandNetworkSupport::moduleOnSubnet() const
{
    QMutexLocker lock(&mutex);
    return module.record && (module.address & subnetMask) == expectedSubnet;
}

void HaverstrandNetworkSupport::deviceAdded(DanteDevice* added)
{
    if (added && !danteKey.isEmpty() && added->id() == danteKey)
        lookUpDanteModule();
}

void HaverstrandNetworkSupport::deviceRemoved(DanteDevice* removed)
{
    QMutexLocker lock(&mutex);
    if (removed && removed == module.record)
        module = DanteModule();
}

void HaverstrandNetworkSupport::deviceChanged(DanteDevice* changed)
{
    if (!changed || danteKey.isEmpty() || changed->id() != danteKey)
        return;
    lookUpDanteModule();
    QMutexLocker lock(&mutex);
    const bool onSubnet = module.record && (module.address & subnetMask) == expectedSubnet;
    if ((waitMode == WaitDanteDevice && module.record) || (waitMode == WaitDanteAddress && onSubnet))
        condition.wakeAll();
}

int HaverstrandNetworkSupport::sendDante(const ZipArchive& archive, const ManifestScope& scope,
                                         const QString& danteType, float start, float end,
                                         DanteThreadItem* progress)
{
    const bool fine = end - start > fineStage;
    const auto markWait = [&](const char* message) {
        if (message)
            progress->reportMessage(QString::fromLatin1(message));
        if (fine) {
            start += fineStep;
            progress->reportProgress(start);
        }
    };
    const auto present = [this] { return danteModule().record != nullptr; };

    markWait("Wait Dante Device");
    setWaitMode(WaitDanteDevice);
    wait(timing.danteAppearMs);
    for (int lookup = 0; !isAborted() && !present() && lookup < danteLookups; ++lookup)
        wait(timing.danteLookupMs);
    setWaitMode(WaitNone);
    if (!present())
        return isAborted() ? HvUpgradeAborted : HvUpgradeDanteNotBack;
    if (isAborted())
        return HvUpgradeAborted;

    markWait("Waiting Dante IP Address");
    quint32 pcAddress = 0;
    quint32 pcNetmask = 0;
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->firstInterface(&pcAddress, &pcNetmask);
    {
        QMutexLocker lock(&mutex);
        subnetMask = pcNetmask;
        expectedSubnet = pcAddress & pcNetmask;
        waitMode = WaitDanteAddress;
    }
    wait(timing.danteAddressMs);
    bool lost = false;
    for (int check = 0; !isAborted() && check < danteAddressChecks && !moduleOnSubnet(); ++check) {
        wait(timing.danteAddressCheckMs);
        if (!present()) {
            lost = true;
            break;
        }
    }
    setWaitMode(WaitNone);
    if (lost)
        return isAborted() ? HvUpgradeAborted : HvUpgradeDanteNoAddress;
    if (isAborted())
        return HvUpgradeAborted;
    markWait(nullptr);

    for (const ManifestComponent& component : scope.components) {
        progress->reportMessage(QStringLiteral("Sending Dante FW"));
        if (component.name != danteType)
            continue;
        for (const QString& file : component.files) {
            const DanteModule current = danteModule();
            auto* specifics = dynamic_cast<DanteDeviceSpecificsHaverstrand*>(current.specifics.data());
            if (!current.record || !specifics)
                break;
            // Checked whole first, so that a damaged image is never sent in part.
            if (!archive.checkEntry(file))
                continue;
            const std::unique_ptr<QIODevice> image = archive.openEntryStream(file);
            if (!image)
                continue;
            if (isAborted())
                return HvUpgradeAborted;
            DanteThreadItem transfer(progress, start, end);
            DanteDeviceRebootGuard guard;
            specifics->setFirmwareTransfer(true);
            const bool sent = specifics->uploadDanteFirmware(image.get(), file, &transfer, 0, 0, true, guard);
            specifics->setFirmwareTransfer(false);
            specifics->withDevice([](DanteDevice* owner) {
                if (owner)
                    owner->requestReboot();
            });
            if (isAborted())
                return HvUpgradeAborted;
            if (!sent)
                return HvUpgradeDanteFailed;
        }
    }
    return HvUpgradeFinished;
}

} // namespace zok
