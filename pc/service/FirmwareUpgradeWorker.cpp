#include "service/FirmwareUpgradeWorker.h"

#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFirmwareWorker.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

using zok::QuembraDevice;
using zok::QuembraFirmwareWorker;

FirmwareUpgradeWorker::~FirmwareUpgradeWorker() = default;

void FirmwareUpgradeWorker::reportMessage(const QString& text)
{
    emit progressMessage(text);
}

void FirmwareUpgradeWorker::reportProgress(float fraction)
{
    emit progress(fraction);
}

void FirmwareUpgradeWorker::setProgressMessage(QString text)
{
    reportMessage(text);
}

void FirmwareUpgradeWorker::setProgress(float fraction)
{
    reportProgress(fraction);
}

void FirmwareUpgradeWorker::finishedUpgrade(int errorCode)
{
    emit upgradeFinished(errorCode);
}

void FirmwareUpgradeWorker::abort()
{
    if (QuembraFirmwareWorker* transfer = quembraWorker.load())
        transfer->setAborted(true);
}

void FirmwareUpgradeWorker::runUpgrade()
{
    auto* quembra = dynamic_cast<QuembraDevice*>(device);
    if (!QFileInfo::exists(firmwareFile) || !quembra) {
        emit upgradeFinished(notStarted);
        return;
    }
    // The device belongs to its own thread: the transfer is made there, where it
    // reads the device's state, and then runs here.
    QuembraFirmwareWorker* transfer = nullptr;
    QMetaObject::invokeMethod(
        quembra, [&] { transfer = QuembraFirmwareWorker::create(this, quembra, firmwareFile); },
        quembra->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    if (!transfer) {
        emit upgradeFinished(notStarted);
        return;
    }
    connect(transfer, &QuembraFirmwareWorker::firmwareUpgradeFinished, this, &FirmwareUpgradeWorker::finishedUpgrade,
        Qt::DirectConnection);
    connect(transfer, &QuembraFirmwareWorker::firmwareUpgradeSetProgress, this, &FirmwareUpgradeWorker::setProgress,
        Qt::DirectConnection);
    connect(transfer, &QuembraFirmwareWorker::firmwareUpgradeSetProgressMessage, this,
        &FirmwareUpgradeWorker::setProgressMessage, Qt::DirectConnection);
    quembraWorker = transfer;
    emit quembra->firmwareUpgradeStarted();
    transfer->upgrade();
    quembraWorker = nullptr;
    transfer->deleteLater();
}
