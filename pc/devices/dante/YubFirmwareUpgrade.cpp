#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "core/WorkspaceSettings.h"
#include "core/ZipArchive.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubFirmwarePackage.h"
#include "devices/dante/YubParameterTransfer.h"
#include "devices/dante/YubUpgradeBarrier.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <memory>

namespace zok {

namespace {

enum : int { SafeOsReboot = 1, OsReboot = 0 };

const char packageSuffix[] = ".zokfw";
const char moduleImageSuffix[] = ".dnt";
const char safeOsMarker[] = "DedarEvu";

bool sleepOn(DanteThreadItem* worker, int ms)
{
    const int step = 50;
    for (int waited = 0; waited < ms; waited += step) {
        if (worker && worker->isCancelled())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min(step, ms - waited)));
    }
    return true;
}

// One package upgrade: its archive, its scope and its progress.
class PackageRun
{
public:
    PackageRun(DanteDeviceSpecificsYub& device, DanteThreadItem* worker, bool& counted)
        : device(device), worker(worker), counted(counted)
    {
    }

    int run(const QString& path);

private:
    float fraction(int steps) const { return total > 0 ? std::min(1.0f, float(steps) / float(total)) : 1.0f; }
    // The worker's slice of the next steps.
    std::unique_ptr<DanteThreadItem> slice(int steps) const
    {
        return std::make_unique<DanteThreadItem>(worker, fraction(done), fraction(done + steps));
    }
    // The entry's bytes; false for an entry missing or unreadable.
    bool entry(const QString& name, QByteArray& bytes) const;
    bool post(const QString& name, const QByteArray& bytes, int steps);
    bool rebootAndPing(int type, int settleMs);
    int operatingSystemPhase(const ManifestComponent& component);
    int governorFiles(const ManifestComponent& component);
    int modulePhase(const ManifestComponent& component);

    DanteDeviceSpecificsYub& device;
    DanteThreadItem* worker;
    bool& counted;
    std::unique_ptr<ZipArchive> archive;
    QString moduleComponent;
    ManifestScope scope;
    int total = 0;
    int done = 0;
};

bool PackageRun::entry(const QString& name, QByteArray& bytes) const
{
    return archive->readEntry(name, bytes);
}

bool PackageRun::post(const QString& name, const QByteArray& bytes, int steps)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    const std::unique_ptr<DanteThreadItem> child = slice(steps);
    return device.postFile(&buffer, name, child.get());
}

bool PackageRun::rebootAndPing(int type, int settleMs)
{
    device.reboot(worker, type);
    sleepOn(worker, settleMs);
    return device.ping(worker);
}

int PackageRun::operatingSystemPhase(const ManifestComponent& component)
{
    const DanteDeviceSpecificsYub::UpgradeTiming timing = device.upgradeTiming;
    if (!rebootAndPing(SafeOsReboot, timing.safeOsSettleMs))
        return UpgradeNoAnswerAfterReboot;
    if (!device.beginUpdate(worker))
        return UpgradeBeginRefused;
    bool backToSafeOs = false;
    for (const QString& name : component.files) {
        backToSafeOs = name.contains(QLatin1String(safeOsMarker));
        QByteArray bytes;
        if (!entry(name, bytes)) {
            if (isInternalMode())
                device.logSyncLine(QStringLiteral("Firmware upgrade process looked for file %1 to send, but could "
                                                  "not find it in the *.zokfw file.")
                                       .arg(name));
            continue;
        }
        if (!post(name, bytes, 1))
            return UpgradePostFailed;
        ++done;
    }
    const std::unique_ptr<DanteThreadItem> child = slice(1);
    if (!device.processFiles(child.get()))
        return UpgradeProcessingFailed;
    ++done;
    if (!device.endUpdate(worker))
        return UpgradeEndRefused;
    if (!rebootAndPing(backToSafeOs ? SafeOsReboot : OsReboot, timing.rebootSettleMs))
        return UpgradeNoAnswerAfterReboot;
    ++done;
    worker->reportProgress(fraction(done));
    return UpgradeFinished;
}

int PackageRun::governorFiles(const ManifestComponent& component)
{
    for (const QString& name : component.files) {
        QByteArray bytes;
        if (!entry(name, bytes))
            continue;
        if (!post(name, bytes, 1)) {
            device.endUpdate(worker);
            return UpgradePostFailed;
        }
        ++done;
        const std::unique_ptr<DanteThreadItem> child = slice(1);
        if (!device.processFiles(child.get())) {
            device.endUpdate(worker);
            return UpgradeProcessingFailed;
        }
        ++done;
    }
    return UpgradeFinished;
}

int PackageRun::modulePhase(const ManifestComponent& component)
{
    for (const QString& name : component.files) {
        QByteArray bytes;
        if (!entry(name, bytes))
            continue;
        QBuffer image(&bytes);
        DanteDeviceRebootGuard guard;
        const std::unique_ptr<DanteThreadItem> child = slice(1);
        const bool sent = device.uploadDanteFirmware(&image, name, child.get(), 0, 0, false, guard);
        if (counted) {
            yubupgrade::countOut();
            counted = false;
        }
        // Every module restarts only once all running upgrades have sent
        // their images; a cancelled wait restarts nothing.
        if (!yubupgrade::waitUntilNoneRunning(worker, device.upgradeTiming.barrierStepMs))
            return UpgradeModuleFailed;
        device.withDevice([](DanteDevice* owner) {
            if (owner)
                owner->requestReboot();
        });
        if (!sent)
            return UpgradeModuleFailed;
        ++done;
    }
    return UpgradeFinished;
}

int PackageRun::run(const QString& path)
{
    moduleComponent = device.withDevice([](const DanteDevice* owner) {
        if (owner && owner->isBrooklynII())
            return QStringLiteral("Brooklyn");
        if (owner && owner->isBrooklyn3())
            return QStringLiteral("Brooklyn3");
        return QString();
    });
    archive = std::make_unique<ZipArchive>(QFile::encodeName(path).toStdString());
    if (!archive->isOpen())
        return UpgradeNoManifest;
    const QByteArray manifest = archive->readEntry(QString::fromLatin1(manifestEntryName));
    if (manifest.isEmpty())
        return UpgradeNoManifest;
    switch (readManifestScope(manifest, device.productName(), device.modelId64(), true, &scope)) {
    case ManifestCheck::Matches:
        break;
    case ManifestCheck::OtherProduct:
        return UpgradeOtherProduct;
    default:
        return UpgradeBadManifest;
    }
    total = countUpgradeSteps(scope, moduleComponent);
    done = 0;

    if (const ManifestComponent* os = firstComponent(scope, ComponentKind::OperatingSystem, moduleComponent)) {
        const int result = operatingSystemPhase(*os);
        if (result != UpgradeFinished)
            return result;
    }
    bool sessionOpen = false;
    const auto openSession = [&] {
        if (!sessionOpen)
            sessionOpen = device.beginUpdate(worker);
        return sessionOpen;
    };
    if (const ManifestComponent* governor = firstComponent(scope, ComponentKind::Governor, moduleComponent)) {
        if (!openSession())
            return UpgradeBeginRefused;
        const int result = governorFiles(*governor);
        if (result != UpgradeFinished)
            return result;
    }
    bool dspImagesSent = false;
    const ManifestComponent* dsp = firstComponent(scope, ComponentKind::DspImages, moduleComponent);
    const int mask = device.processorMask();
    const int allDsps = DanteDeviceSpecificsYub::Dsp1Bit | DanteDeviceSpecificsYub::Dsp2Bit
                        | DanteDeviceSpecificsYub::Dsp3Bit;
    const quint32 dspCrc[] = {device.reportedDspCrc(0), device.reportedDspCrc(1), device.reportedDspCrc(2)};
    const bool dspsUnsynchronised = dspCrc[0] == 0 && dspCrc[1] == 0 && dspCrc[2] == 0;
    if (dsp && !(isInternalMode() && (mask & allDsps) == allDsps && dspsUnsynchronised)) {
        if (!openSession())
            return UpgradeBeginRefused;
        const int result = governorFiles(*dsp);
        if (result != UpgradeFinished)
            return result;
        dspImagesSent = true;
    }
    if (sessionOpen) {
        if (!device.endUpdate(worker))
            return UpgradeEndRefused;
        if (dspImagesSent) {
            const bool tolerated = (isInternalMode() && (mask & DanteDeviceSpecificsYub::Dsp1Bit) && dspCrc[0] == 0)
                                   || ((mask & DanteDeviceSpecificsYub::Dsp2Bit) && dspCrc[1] == 0)
                                   || ((mask & DanteDeviceSpecificsYub::Dsp3Bit) && dspCrc[2] == 0);
            if (!device.waitForDsps(worker) && !tolerated)
                return UpgradeDspsSilent;
            ++done;
            worker->reportProgress(fraction(done));
        }
        if (scopeHasFiles(scope, ComponentKind::Governor, moduleComponent)) {
            if (!rebootAndPing(OsReboot, device.upgradeTiming.rebootSettleMs))
                return UpgradeNoAnswerAfterReboot;
            ++done;
            worker->reportProgress(fraction(done));
        }
    }
    if (const ManifestComponent* module = firstComponent(scope, ComponentKind::Module, moduleComponent)) {
        const int result = modulePhase(*module);
        if (result != UpgradeFinished)
            return result;
    }
    return UpgradeFinished;
}

bool endsWith(const QString& path, const char* suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

quint32 DanteDeviceSpecificsYub::reportedDspCrc(int index) const
{
    return index >= 0 && index < int(PrivateImpl::DspCount) ? d->dspCrc[index] : 0;
}

quint32 DanteDeviceSpecificsYub::stateCrc() const
{
    return d->governorCrc;
}

bool DanteDeviceSpecificsYub::firmwarePackageMatches(const QString& packagePath)
{
    if (!endsWith(packagePath, packageSuffix) || !QFileInfo::exists(packagePath))
        return false;
    const ZipArchive archive(QFile::encodeName(packagePath).toStdString());
    if (!archive.isOpen())
        return false;
    return readManifestScope(archive.readEntry(QString::fromLatin1(manifestEntryName)), productName(), modelId64(),
                             false, nullptr)
           == ManifestCheck::Matches;
}

int DanteDeviceSpecificsYub::upgradeFirmware(const QString& filePath, DanteThreadItem* worker)
{
    {
        QMutexLocker lock(&stateMutex);
        if (d->upgradeRunning)
            return UpgradeAlreadyRunning;
        d->upgradeRunning = 1;
    }
    int result = UpgradeFinished;
    bool counted = true;
    yubupgrade::countIn();
    {
        yubtransfer::ReplyRecordScope reply(worker);
        stopParameterSubscription();
        if (endsWith(filePath, moduleImageSuffix)) {
            QFile image(filePath);
            result = uploadDanteFirmwareFile(&image, QFileInfo(filePath).fileName(), worker, 0, 0, true)
                         ? UpgradeFinished
                         : UpgradeImageFailed;
        } else if (endsWith(filePath, packageSuffix)) {
            result = PackageRun(*this, worker, counted).run(filePath);
        } else {
            QFile file(filePath);
            if (!beginUpdate(worker))
                result = UpgradeBeginRefused;
            else if (!postFile(&file, QFileInfo(filePath).fileName(), worker))
                result = UpgradePostFailed;
            else if (!processFiles(worker))
                result = UpgradeProcessingFailed;
            else if (!endUpdate(worker))
                result = UpgradeEndRefused;
        }
        if (counted)
            yubupgrade::countOut();
        QMutexLocker lock(&stateMutex);
        d->upgradeRunning = 0;
    }
    subscribeParameterList(true);
    return result;
}

} // namespace zok
