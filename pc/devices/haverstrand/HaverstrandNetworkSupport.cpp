#include "devices/haverstrand/HaverstrandNetworkSupport.h"

#include "core/ZipArchive.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "network/services/NetworkLogWindow.h"
#include "service/services/DanteThreadItem.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace zok {

namespace {

const char firmwarePath[] = "api/firmware";
const char successAnswer[] = "Success.";
const QString danteTypes[] = {QStringLiteral("UltimoX2"), QStringLiteral("UltimoX4")};
// Progress of the first fraction of an image announces its transfer.
constexpr double sendingShownAt = 0.01;

std::unique_ptr<ZipArchive> openPackage(const QString& path, QByteArray* manifest)
{
    if (!path.endsWith(QLatin1String(haverstrandPackageSuffix)) || !QFileInfo(path).isFile())
        return nullptr;
    auto archive = std::make_unique<ZipArchive>(path.toStdString());
    if (!archive->isOpen() || !archive->readEntry(QString::fromLatin1(manifestEntryName), *manifest))
        return nullptr;
    return archive;
}

} // namespace

HaverstrandNetworkSupport::HaverstrandNetworkSupport(HaverstrandDevice* device)
    : device(device), deviceAddress(device)
{
    if (device) {
        danteKey = device->danteMac();
        model = device->model();
        displayName = device->displayName();
        firmwareRequest = device->connection().postRequest(QLatin1String(firmwarePath));
        deviceResponsive = device->isResponsive();
        device->addListener(this);
    } else {
        deviceGone = true;
    }
    // Without a Dante layer there is no module to find.
    if (DanteManager* dante = DanteManager::existingInstance()) {
        dante->addListener(this);
        lookUpDanteModule();
    }
}

HaverstrandNetworkSupport::~HaverstrandNetworkSupport()
{
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    if (device)
        device->removeListener(this);
}

bool HaverstrandNetworkSupport::isPackageFor(const QString& path, const HaverstrandDevice* device)
{
    QByteArray manifest;
    if (!device || !openPackage(path, &manifest))
        return false;
    const std::optional<QString> product = haverstrandManifestProduct(manifest);
    return product && *product == device->model();
}

void HaverstrandNetworkSupport::abort()
{
    {
        QMutexLocker lock(&mutex);
        aborted = true;
        waitMode = WaitNone;
        condition.wakeAll();
    }
    emit abortUpgrade();
}

bool HaverstrandNetworkSupport::wait(int milliseconds)
{
    QMutexLocker lock(&mutex);
    // An abort just before the wait must not be slept through.
    if (isAborted())
        return false;
    if (!condition.wait(&mutex, QDeadlineTimer(milliseconds))) {
        qCDebug(haverstrandLog) << "*** TIMEOUT ***";
        return false;
    }
    return true;
}

void HaverstrandNetworkSupport::sleep(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QMutexLocker lock(&mutex);
    while (!isAborted() && !deadline.hasExpired())
        condition.wait(&mutex, deadline);
}

void HaverstrandNetworkSupport::setWaitMode(WaitMode mode)
{
    QMutexLocker lock(&mutex);
    waitMode = mode;
}

int HaverstrandNetworkSupport::upgrade(const QString& path, DanteThreadItem* progress)
{
    // A package that is not there or holds no manifest is no good package: nothing
    // is sent, and the user hears why.
    if (!path.endsWith(QLatin1String(haverstrandPackageSuffix)))
        return HvUpgradeBadManifest;

    const DanteModule found = danteModule();
    QString danteType;
    for (const QString& type : danteTypes) {
        if (found.record && found.typeText == type) {
            danteType = type;
            break;
        }
    }
    if (found.record && danteType.isEmpty())
        NetworkLogWindow::log(QStringLiteral("%1: Unknown dante type %2")
                                  .arg(displayName, found.typeText.isEmpty() ? QStringLiteral("???") : found.typeText),
                              NetworkLogWindow::Normal);

    QByteArray manifest;
    const std::unique_ptr<ZipArchive> archive = openPackage(path, &manifest);
    if (!archive)
        return HvUpgradeBadManifest;

    ManifestScope scope;
    const int check = readHaverstrandManifest(manifest, model, &scope);
    if (check != HvUpgradeFinished)
        return check;
    const int steps = std::max(1, haverstrandUpgradeSteps(scope, danteType));

    bool hostSent = false;
    const int host = sendHost(*archive, scope, steps, progress, &hostSent);
    if (host != HvUpgradeFinished)
        return host;
    if (isAborted())
        return HvUpgradeAborted;
    if (danteType.isEmpty())
        return HvUpgradeFinished;

    const int k = hostSent ? 2 : 0;
    const int dante = sendDante(*archive, scope, danteType, float(k) / float(steps), float(k + 1) / float(steps),
                                progress);
    if (dante != HvUpgradeFinished)
        return dante;
    progress->reportMessage(QString());
    return HvUpgradeFinished;
}

int HaverstrandNetworkSupport::sendHost(const ZipArchive& archive, const ManifestScope& scope, int steps,
                                        DanteThreadItem* progress, bool* sent)
{
    for (const ManifestComponent& component : scope.components) {
        if (component.name != QLatin1String(haverstrandHostComponent))
            continue;
        if (component.files.isEmpty())
            return HvUpgradeFinished;
        const QString& entry = component.files.first();
        if (!entry.endsWith(QLatin1String(haverstrandHostImageSuffix)))
            return HvUpgradeFinished;
        // A missing or damaged image is passed over whole, never sent in part.
        qint64 size = 0;
        if (!archive.checkEntry(entry, &size))
            continue;
        {
            DanteThreadItem transfer(progress, 0.0f, 1.0f / float(steps));
            const int posted = postFirmware(archive, entry, size, &transfer);
            if (posted == HvUpgradeAborted || isAborted())
                return HvUpgradeAborted;
            if (posted != HvUpgradeFinished)
                return HvUpgradeSendFailed;
        }
        *sent = true;
        DanteThreadItem reboot(progress, 1.0f / float(steps), 2.0f / float(steps));
        awaitReboot(&reboot);
        return isAborted() ? HvUpgradeAborted : HvUpgradeFinished;
    }
    return HvUpgradeFinished;
}

int HaverstrandNetworkSupport::postFirmware(const ZipArchive& archive, const QString& entry, qint64 size,
                                            DanteThreadItem* progress)
{
    const std::unique_ptr<QIODevice> image = archive.openEntryStream(entry);
    if (!image)
        return HvUpgradeSendFailed;
    QNetworkRequest request = firmwareRequest;
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    // Read from the archive as it goes out, never held whole.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);

    auto access = std::make_unique<QNetworkAccessManager>();
    progress->reportMessage(QStringLiteral("Starting..."));
    QNetworkReply* reply = access->post(request, image.get());
    connect(this, &HaverstrandNetworkSupport::abortUpgrade, reply, &QNetworkReply::abort);
    bool failed = false;
    bool sending = false;
    QString answer;
    connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 done, qint64 total) {
        if (total <= 0)
            return;
        const double fraction = double(done) / double(total);
        if (!sending && fraction >= sendingShownAt) {
            sending = true;
            progress->reportMessage(QStringLiteral("Sending Firmware"));
        }
        progress->reportProgress(float(fraction));
    });
    connect(reply, &QNetworkReply::errorOccurred, reply, [&](QNetworkReply::NetworkError) {
        failed = true;
        progress->reportProgress(1.0f);
    });
    // An amplifier that stops taking the image, or never answers it, fails
    // the transfer once no byte has moved either way for a while.
    QTimer idle;
    idle.setSingleShot(true);
    connect(&idle, &QTimer::timeout, reply, [&] {
        qCDebug(haverstrandLog).noquote()
            << QStringLiteral("HaverstrandNetworkSupport: no byte moved for %1 ms").arg(timing.uploadIdleMs);
        reply->abort();
    });
    const auto moved = [&] { idle.start(timing.uploadIdleMs); };
    connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    moved();
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, [&] {
        if (reply->isOpen())
            answer = QString::fromUtf8(reply->readAll()).trimmed();
        qCDebug(haverstrandLog).noquote() << "HaverstrandNetworkSupport: firmware answer" << answer;
        loop.quit();
    });
    // An abort that came before the connection to it was made.
    if (isAborted())
        reply->abort();
    if (!reply->isFinished())
        loop.exec();

    // The amplifier restarts into the new image; its device is made afresh once it
    // announces itself again.
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        emit manager->deleteDeviceRequest(deviceAddress);
    progress->reportMessage(QString());
    delete reply;
    access.reset();

    if (isAborted())
        return HvUpgradeAborted;
    if (failed)
        return HvUpgradeSendFailed;
    return answer == QLatin1String(successAnswer) ? HvUpgradeFinished : HvUpgradeSendFailed;
}

void HaverstrandNetworkSupport::awaitReboot(DanteThreadItem* progress)
{
    sleep(timing.rebootSettleMs);
    progress->reportMessage(QStringLiteral("Reboot"));
    if (deviceGone || isAborted())
        return;
    // Marked on its own thread, where the device may meanwhile have gone.
    QMetaObject::invokeMethod(this, [this] {
        if (device)
            emit device->sigUnresponsiveAsyc();
    });
    int n = 0;
    int countdown = rebootGoneCountdown;
    while (!isAborted()) {
        sleep(timing.rebootPollMs);
        progress->reportProgress(float(n + 1) / float(rebootPolls));
        if (deviceGone) {
            if (--countdown < 0)
                return;
            n = 1;
            continue;
        }
        if (n >= rebootResponsivePolls && deviceResponsive) {
            progress->reportProgress(1.0f);
            return;
        }
        if (++n >= rebootPolls)
            return;
    }
}

void HaverstrandNetworkSupport::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.source != device.data())
        return;
    if (notice.kind == node::BaseNode::Notice::Removed)
        deviceGone = true;
    else if (device)
        deviceResponsive = device->isResponsive();
}

bool HaverstrandNetworkSupport::acceptsFlags(int) const
{
    return true;
}

} // namespace zok
