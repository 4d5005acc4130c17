#include "service/FirmwareUpgradeWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"
#include "devices/haverstrand/HaverstrandNetworkSupport.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFirmwareWorker.h"
#include "devices/tarix/OnlineDevice.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

using zok::DanteDevice;
using zok::DanteDeviceSpecifics;
using zok::HaverstrandDevice;
using zok::HaverstrandNetworkSupport;
using zok::OnlineDevice;
using zok::QuembraDevice;
using zok::QuembraFirmwareWorker;

namespace {

// How often a worker waiting for another thread looks whether it was cancelled.
constexpr unsigned long firmwareCancelPollMs = 20;

} // namespace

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

quint64 FirmwareUpgradeWorker::nextWorkerId()
{
    static std::atomic<quint64> count{0};
    return ++count;
}

void FirmwareUpgradeWorker::abort()
{
    if (dynamic_cast<DanteDevice*>(device)) {
        cancel();
    } else if (auto* tarix = dynamic_cast<OnlineDevice*>(device)) {
        tarix->cancelFirmwareUpgrade(false);
    } else if (dynamic_cast<QuembraDevice*>(device)) {
        // A transfer that has ended is gone from here and not touched; one
        // already aborted ignores a second mark.
        if (QuembraFirmwareWorker* transfer = quembraWorker.load())
            transfer->setAborted(true);
    } else if (dynamic_cast<HaverstrandDevice*>(device)) {
        if (HaverstrandNetworkSupport* support = haverstrandSupport.load())
            support->abort();
    }
}

void FirmwareUpgradeWorker::runUpgrade()
{
    if (!device || !QFileInfo::exists(firmwareFile)) {
        emit upgradeFinished(notStarted);
    } else if (dynamic_cast<DanteDevice*>(device)) {
        runDante();
    } else if (dynamic_cast<OnlineDevice*>(device)) {
        runTarix();
    } else if (dynamic_cast<QuembraDevice*>(device)) {
        runQuembra();
    } else if (dynamic_cast<HaverstrandDevice*>(device)) {
        runHaverstrand();
    } else {
        emit upgradeFinished(notStarted);
    }
}

void FirmwareUpgradeWorker::runDante()
{
    DanteDeviceSpecifics* specifics = static_cast<DanteDevice*>(device)->specifics();
    emit upgradeFinished(specifics ? specifics->upgradeFirmware(firmwareFile, this) : notStarted);
}

void FirmwareUpgradeWorker::runTarix()
{
    auto* tarix = dynamic_cast<OnlineDevice*>(device);
    connect(tarix, &OnlineDevice::firmwareUpgradeFinished, this, &FirmwareUpgradeWorker::finishedUpgrade);
    connect(tarix, &OnlineDevice::firmwareUpgradeSetProgress, this, &FirmwareUpgradeWorker::setProgress);
    // Its transfers live on this thread, whose loop keeps running for them.
    tarix->firmwareUpgrade(firmwareFile);
}

void FirmwareUpgradeWorker::runQuembra()
{
    auto* quembra = dynamic_cast<QuembraDevice*>(device);
    // The device belongs to its own thread: the transfer is made there, where it
    // reads the device's state, and then runs here.
    QuembraFirmwareWorker* transfer = nullptr;
    runAt(quembra, [&] { transfer = QuembraFirmwareWorker::create(this, quembra, firmwareFile); });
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
    if (isCancelled())
        transfer->setAborted(true);
    emit quembra->firmwareUpgradeStarted();
    transfer->upgrade();
    quembraWorker = nullptr;
    transfer->deleteLater();
}

void FirmwareUpgradeWorker::runHaverstrand()
{
    auto* haverstrand = dynamic_cast<HaverstrandDevice*>(device);
    // A new uploader each run, the previous one deleted. Made where the device
    // lives, so that it hears of the device and the Dante devices there.
    HaverstrandNetworkSupport* support = nullptr;
    if (!runAt(haverstrand, [&] { support = new HaverstrandNetworkSupport(haverstrand); })) {
        emit upgradeFinished(zok::HvUpgradeAborted);
        return;
    }
    if (HaverstrandNetworkSupport* previous = haverstrandSupport.exchange(support))
        previous->deleteLater();
    if (isCancelled())
        support->abort();
    emit upgradeFinished(support->upgrade(firmwareFile, this));
}

bool FirmwareUpgradeWorker::runAt(QObject* home, const std::function<void()>& make)
{
    if (home->thread() == QThread::currentThread()) {
        make();
        return true;
    }
    // Shared with the call, which may run after this has given up waiting.
    struct Handoff
    {
        QMutex mutex;
        QWaitCondition ran;
        bool done = false;
        bool abandoned = false;
    };
    const auto handoff = std::make_shared<Handoff>();
    QMetaObject::invokeMethod(home, [handoff, &make] {
        QMutexLocker lock(&handoff->mutex);
        if (!handoff->abandoned)
            make();
        handoff->done = true;
        handoff->ran.wakeAll();
    });
    QMutexLocker lock(&handoff->mutex);
    while (!handoff->done) {
        if (isCancelled()) {
            handoff->abandoned = true;
            return false;
        }
        handoff->ran.wait(&handoff->mutex, firmwareCancelPollMs);
    }
    return true;
}
