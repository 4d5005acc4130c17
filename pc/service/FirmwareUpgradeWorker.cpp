#include "service/FirmwareUpgradeWorker.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandNetworkSupport.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFirmwareWorker.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

using zok::HaverstrandDevice;
using zok::HaverstrandNetworkSupport;
using zok::QuembraDevice;
using zok::QuembraFirmwareWorker;

FirmwareUpgradeWorker::~FirmwareUpgradeWorker()
{
    if (HaverstrandNetworkSupport* support = haverstrandSupport.exchange(nullptr))
        support->deleteLater();
}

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
    if (HaverstrandNetworkSupport* support = haverstrandSupport.load())
        support->abort();
}

void FirmwareUpgradeWorker::runUpgrade()
{
    if (dynamic_cast<HaverstrandDevice*>(device) && QFileInfo::exists(firmwareFile)) {
        runHaverstrand();
        return;
    }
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

void FirmwareUpgradeWorker::runHaverstrand()
{
    auto* haverstrand = dynamic_cast<HaverstrandDevice*>(device);
    // Made where the device lives, so that it hears of the device and the Dante
    // devices there.
    HaverstrandNetworkSupport* support = nullptr;
    QMetaObject::invokeMethod(
        haverstrand, [&] { support = new HaverstrandNetworkSupport(haverstrand); },
        haverstrand->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    if (HaverstrandNetworkSupport* previous = haverstrandSupport.exchange(support))
        previous->deleteLater();
    emit upgradeFinished(support->upgrade(firmwareFile, this));
}
