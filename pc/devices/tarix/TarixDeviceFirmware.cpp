#include "devices/tarix/TarixDevice.h"

#include "core/DecompressionStreamReader.h"
#include "core/WorkspaceSettings.h"
#include "core/ZipArchive.h"
#include "devices/tarix/TarixDeviceFtpManager.h"
#include "devices/tarix/services/TarixLog.h"
#include "zipkit/Archive.h"

#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace zok {

namespace {

const QString defaultLocation = QStringLiteral("/firmware.dfw");
const QString processorScope = QStringLiteral("processor");
// Larger than any firmware file of these devices; an entry inflating past it is no firmware.
constexpr qint64 largestFirmwareFile = qint64(128) << 20;

// A location names a file on the device's own server: an absolute path that cannot
// carry a host, a query or a fragment, climb out of the root or break the command line.
bool isSafeLocation(const QString& location)
{
    if (!location.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar character : location) {
        if (character == QLatin1Char('@') || character == QLatin1Char('?') || character == QLatin1Char('#') ||
            character == QLatin1Char('\\') || character.unicode() < 0x20 || character.unicode() == 0x7F)
            return false;
    }
    const QStringList segments = location.split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral(".."));
}

bool isDecimal(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

void TarixDevice::finishFirmwareUpgrade(int result)
{
    emit firmwareUpgradeFinished(result);
}

void TarixDevice::firmwareUpgrade(const QString& path)
{
    expectedTransfers = 0;
    completedTransfers = 0;
    std::unique_ptr<zipkit::Archive> package;
    const int opened = openPackage(path, package);
    if (opened != PackageFits) {
        finishFirmwareUpgrade(opened);
        return;
    }
    const ZipArchive archive(QFile::encodeName(path).toStdString());
    FirmwareComponentList components;
    const int read = readPackageComponents(&archive, components, modelName(), modelNumber());
    if (read != PackageFits) {
        finishFirmwareUpgrade(read);
        return;
    }
    if (components.empty()) {
        finishFirmwareUpgrade(PackageFits);
        return;
    }
    expectedTransfers = 1;
    // The first component newer than the device, else the newest.
    const quint16 firmware = firmwareVersion();
    const auto newer = std::find_if(components.begin(), components.end(), [firmware](const FirmwareComponent& c) {
        return (c.version >> 48) > firmware;
    });
    const FirmwareComponent& chosen = newer != components.end() ? *newer : components.back();
    // A component that says nowhere where it goes is not sent anywhere.
    if (chosen.location.isNull()) {
        finishFirmwareUpgrade(MalformedPackage);
        return;
    }
    QByteArray bytes;
    if (const std::shared_ptr<zipkit::Entry> entry = package->entry(chosen.file.toStdString())) {
        const std::optional<QByteArray> read = DecompressionStreamReader::readEntryUpTo(entry, largestFirmwareFile);
        // A damaged or oversized file is not the firmware the package claims to carry.
        if (!read) {
            finishFirmwareUpgrade(MalformedPackage);
            return;
        }
        bytes = *read;
    }
    if (bytes.isEmpty())
        ++completedTransfers;
    else
        uploadFirmwareFile(bytes, chosen.location);
    if (completedTransfers >= expectedTransfers)
        finishFirmwareUpgrade(PackageFits);
}

void TarixDevice::uploadFirmwareFile(const QByteArray& data, const QString& location)
{
    const QString target = location.isEmpty() ? defaultLocation : location;
    if (!isSafeLocation(target)) {
        qCDebug(tarixLog) << "firmware: refused the location" << target;
        finishFirmwareUpgrade(MalformedPackage);
        return;
    }
    // Without the address the device gave, the file would go to this machine.
    const TarixConnection* connection = link ? link->connection() : nullptr;
    if (!connection || connection->deviceAddress() == 0) {
        finishFirmwareUpgrade(UpgradeFailed);
        return;
    }
    const WorkspaceSettings* settings = WorkspaceSettings::instance();
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(QHostAddress(connection->deviceAddress()).toString());
    url.setPort(settings->value(QStringLiteral("tarix/ftpPort")).toInt());
    url.setPath(target, QUrl::DecodedMode);
    url.setUserName(settings->value(QStringLiteral("tarix/ftpUser")).toString(), QUrl::DecodedMode);
    url.setPassword(settings->value(QStringLiteral("tarix/ftpPassword")).toString(), QUrl::DecodedMode);

    auto* transfer = new TarixDeviceFtpManager(data);
    {
        const QMutexLocker lock(&transferLock);
        transfers.append(transfer);
    }
    connect(transfer, &TarixDeviceFtpManager::ftpTransferComplete, this, &TarixDevice::fwFileFtpTransferComplete);
    connect(transfer, &TarixDeviceFtpManager::ftpTransferProgress, this, &TarixDevice::fwFileTransferProgress);
    transfer->start(url);
}

QList<TarixDeviceFtpManager*> TarixDevice::runningTransfers(bool take)
{
    const QMutexLocker lock(&transferLock);
    const QList<TarixDeviceFtpManager*> running = transfers;
    if (take)
        transfers.clear();
    return running;
}

void TarixDevice::cancelFirmwareUpgrade(bool asTimeout)
{
    // Aborted on their own thread; on this one the report comes back at once and
    // takes the transfer off the list, so the list is not held meanwhile.
    for (TarixDeviceFtpManager* transfer : runningTransfers(false))
        QMetaObject::invokeMethod(transfer, [transfer, asTimeout] { transfer->abortTransfer(asTimeout); });
}

void TarixDevice::abortTransfers()
{
    for (TarixDeviceFtpManager* transfer : runningTransfers(true)) {
        disconnect(transfer, nullptr, this, nullptr);
        QMetaObject::invokeMethod(transfer, [transfer] { transfer->abortTransfer(true); });
        transfer->deleteLater();
    }
}

void TarixDevice::fwFileFtpTransferComplete(int result)
{
    auto* transfer = qobject_cast<TarixDeviceFtpManager*>(sender());
    if (!transfer)
        return;
    if (result == QNetworkReply::NoError) {
        ++completedTransfers;
        emit firmwareUpgradeSetProgress(float(completedTransfers / std::max(1, int(expectedTransfers))));
        if (completedTransfers >= expectedTransfers)
            finishFirmwareUpgrade(PackageFits);
    } else if (result == QNetworkReply::OperationCanceledError) {
        finishFirmwareUpgrade(transfer->isTimedOut() ? UpgradeTimedOut : UpgradeCancelled);
    } else {
        finishFirmwareUpgrade(UpgradeFailed);
    }
    {
        const QMutexLocker lock(&transferLock);
        transfers.removeAll(transfer);
    }
    transfer->deleteLater();
}

void TarixDevice::fwFileTransferProgress(float fraction)
{
    emit firmwareUpgradeSetProgress((fraction + float(completedTransfers)) / float(std::max(1, int(expectedTransfers))));
}

int TarixDevice::packageProcessorBuild(const QString& path) const
{
    const QDomDocument manifest = readManifest(path);
    const QDomElement product = manifest.firstChildElement(QStringLiteral("product"));
    if (product.isNull())
        return 0;
    const QString name = product.attribute(QStringLiteral("name"));
    const QString model = product.attribute(QStringLiteral("model"));
    if (name.isEmpty() || model.isEmpty() || !modelName().startsWith(name, Qt::CaseInsensitive) ||
        !model.startsWith(QString::number(modelNumber())))
        return 0;
    const QDomElement scope =
        product.firstChildElement(QStringLiteral("package")).firstChildElement(QStringLiteral("scope"));
    if (scope.attribute(QStringLiteral("name")).compare(processorScope, Qt::CaseInsensitive) != 0)
        return 0;
    const QString build = scope.attribute(QStringLiteral("build"));
    bool ok = false;
    const int number = build.toInt(&ok);
    return isDecimal(build) && ok && number > 0 ? number : 0;
}

} // namespace zok
