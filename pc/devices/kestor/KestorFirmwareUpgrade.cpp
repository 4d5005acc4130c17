#include "core/ZipArchive.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteVersions.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/KestorFirmwarePackage.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "devices/kestor/KestorUpgradeBarrier.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ScopedReplyRecord.h"
#include "win/DebugOutput.h"

#include <QBuffer>
#include <QFile>

#include <memory>

namespace zok {

namespace {

namespace kfw = kestorfirmware;
using FirmwareComponent = kestorfirmware::ComponentKind;

enum { BootloaderKind = 1, ApplicationKind = 2, HardwareInfoWord = 2 };

bool hasPackageSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(kfw::packageSuffix), Qt::CaseInsensitive);
}

std::unique_ptr<ZipArchive> openPackage(const QString& path)
{
    return std::make_unique<ZipArchive>(QFile::encodeName(path).toStdString());
}

// The Dante module's reboot is a rendezvous of its own.
class ModuleRendezvous : public DanteDeviceRebootGuard
{
public:
    explicit ModuleRendezvous(KestorUpgradePresence& presence) : presence(presence) {}
    void beforeReboot() override { presence.leaveAndWait(); }
    void afterReboot() override { presence.enter(); }

private:
    KestorUpgradePresence& presence;
};

} // namespace

bool DanteDeviceSpecificsKestor::firmwarePackageMatches(const QString& packagePath)
{
    if (!hasPackageSuffix(packagePath))
        return false;
    return kfw::packageFits(*openPackage(packagePath), productName(), modelId());
}

int DanteDeviceSpecificsKestor::upgradeFirmware(const QString& filePath, DanteThreadItem* worker)
{
    // Tested and set at once: two upgrades of the device started together
    // would otherwise both run.
    bool running = false;
    if (!priv->upgradeInProgress.compare_exchange_strong(running, true))
        return UpgradeAlreadyRunning;
    DanteThreadItem local;
    DanteThreadItem* item = worker ? worker : &local;
    const QString name = withDevice([](const DanteDevice* owner) { return owner ? owner->name() : QString(); });
    int answer = UpgradeFinished;
    {
        KestorUpgradePresence presence;
        // Upgrades started together all enter before any reaches a rendezvous.
        priv->sleep(upgradeTiming.settleMs);
        if (KestorConnectionManager* manager = KestorConnectionManager::instance())
            manager->requestRescan(name, true);
        priv->plainSystemEvents = true;
        {
            ScopedReplyRecord<KestorReplyMsgUserData> record(item);
            answer = upgradeRun(filePath, item, presence);
        }
        priv->plainSystemEvents = false;
    }
    priv->upgradeInProgress = false;
    if (KestorConnectionManager* manager = KestorConnectionManager::instance())
        manager->requestRescan(name, false);
    return answer;
}

int DanteDeviceSpecificsKestor::upgradeRun(const QString& path, DanteThreadItem* worker,
                                           KestorUpgradePresence& presence)
{
    // The link that was open as the upgrade began is replaced by a held one; its
    // handshake, or a set-up still running on it, does not count.
    for (int poll = 0; poll < upgradeTiming.handshakePolls && !heldHandshakeDone; ++poll)
        priv->sleep(upgradeTiming.handshakePollMs);
    if (!heldHandshakeDone)
        return UpgradeNoAnswerAfterReboot;
    if (!hardwareMatchesModel())
        return UpgradeOtherProduct;
    if (!hasPackageSuffix(path))
        return UpgradeFinished;

    uint32_t payload[2];
    MandolinMsg message{};
    message.payload = payload;
    int result = 0;
    priv->handlers.MandolinMsg_buildGetSoftwareInfo(&message, uint8_t(priv->nextSequence()));
    priv->sendAndWait(worker, &message, &result, upgradeTiming.infoWaitMs);
    if (priv->hardwareVariant < 0) {
        priv->handlers.MandolinMsg_buildGetHardwareInfo(&message, uint8_t(priv->nextSequence()), HardwareInfoWord);
        priv->sendAndWait(worker, &message, &result, upgradeTiming.infoWaitMs);
    }

    const std::unique_ptr<ZipArchive> archive = openPackage(path);
    const QString moduleName = withDevice([](const DanteDevice* owner) {
        return owner && owner->versions() ? owner->versions()->model : QString();
    });
    kfw::UpgradePlan plan;
    const int checked = kfw::readUpgradePlan(*archive, productName(), modelId(), priv->hardwareVariant, moduleName, plan);
    if (checked != UpgradeFinished)
        return checked;

    const bool fromBootloader = priv->softwareImageKind == BootloaderKind;
    const FirmwareComponent order[2] = {fromBootloader ? FirmwareComponent::Main : FirmwareComponent::Bootloader,
                                        fromBootloader ? FirmwareComponent::Bootloader : FirmwareComponent::Main};
    int done = 0;
    const auto slice = [&] {
        return std::make_unique<DanteThreadItem>(worker, float(done) / float(plan.total),
                                                 float(done + 1) / float(plan.total));
    };
    const auto rebootFor = [&](int kind) {
        presence.leaveAndWait();
        if (!rebootInto(worker, kind)) {
            win::outputDebugString(QStringLiteral("failed to reboot\n"));
            return false;
        }
        presence.enter();
        return true;
    };
    for (FirmwareComponent kind : order) {
        for (const kfw::Component& component : plan.components) {
            if (component.kind != kind)
                continue;
            // The image that is not running is the one that can be written.
            if (!rebootFor(kind == FirmwareComponent::Main ? BootloaderKind : ApplicationKind))
                return UpgradeNoAnswerAfterReboot;
            if (component.entry.isEmpty())
                continue;
            FileDescriptor header{};
            std::copy(component.image.constBegin(), component.image.constBegin() + kfw::HeaderBytes, header.begin());
            QByteArray body = component.image.mid(kfw::HeaderBytes);
            if (!beginUpdate(worker))
                return UpgradeBeginRefused;
            QBuffer buffer(&body);
            const std::unique_ptr<DanteThreadItem> progress = slice();
            const bool sent = postFile(&buffer, header, progress.get());
            const bool ended = endUpdate(worker);
            if (!sent)
                return UpgradePostFailed;
            if (!ended)
                return UpgradeEndRefused;
            ++done;
        }
    }
    if (!rebootFor(ApplicationKind))
        return UpgradeNoAnswerAfterReboot;

    for (const kfw::Component& component : plan.components) {
        if (component.kind != FirmwareComponent::Module)
            continue;
        if (component.entry.isEmpty())
            return UpgradeFinished;
        QByteArray image;
        if (!archive->readEntry(component.entry, image))
            return UpgradeModuleFailed;
        QBuffer buffer(&image);
        const std::unique_ptr<DanteThreadItem> progress = slice();
        ModuleRendezvous rendezvous(presence);
        const bool uploaded = uploadDanteFirmware(&buffer, component.entry, progress.get(), 0,
                                                  variantModel ? modelId() : 0, true, rendezvous);
        return uploaded ? UpgradeFinished : UpgradeModuleFailed;
    }
    return UpgradeFinished;
}

} // namespace zok
