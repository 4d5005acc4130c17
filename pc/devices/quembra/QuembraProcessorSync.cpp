#include "devices/quembra/QuembraProcessor.h"

#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraSyncPrompts.h"
#include "model/AbstractNetworkDevice.h"

#include <QApplication>
#include <QTimer>

// How a Quembra processor brings the design and its amplifier into step.

namespace zok {

namespace {

// A held mouse button or a file being read puts the decision off by so long.
constexpr int busyRetryMs = 300;

} // namespace

void QuembraProcessor::startSync()
{
    if (offline_)
        return;
    if (deviceState_) {
        QuembraDeviceState* old = deviceState_;
        deviceState_ = nullptr;
        old->stop();
        QObject::disconnect(old, nullptr, this, nullptr);
        delete old;
    }
    if (!device_)
        return;
    if (!device_->isConnected()) {
        device_->netConnect();
        return;
    }
    if (pullOnNextSync_) {
        pullOnNextSync_ = false;
        subscribePathTable(device_, map_);
        if (map_)
            map_->setDevice(device_);
        return;
    }
    deviceState_ = new QuembraDeviceState(device_, map_);
    connect(deviceState_, &QuembraDeviceState::stateCaptured, this, &QuembraProcessor::onDeviceStateCaptured,
            Qt::QueuedConnection);
    deviceState_->timer().stop();
    if (!map_)
        return;
    deviceState_->capture();
    if (!deviceState_->entries().empty())
        deviceState_->timer().start(QuembraDeviceState::timeoutMs);
    else
        // Nothing to wait for: the design is as good as in step.
        QMetaObject::invokeMethod(deviceState_, "stateCaptured", Qt::QueuedConnection, Q_ARG(bool, true));
}

void QuembraProcessor::onDeviceStateCaptured(bool)
{
    if (deviceState_)
        QTimer::singleShot(0, this, &QuembraProcessor::handleSynchroOperations2);
}

void QuembraProcessor::handleSynchroOperations()
{
    if (QApplication::mouseButtons() != Qt::NoButton || loading_) {
        QTimer::singleShot(busyRetryMs, this, &QuembraProcessor::handleSynchroOperations);
        return;
    }
    handleSynchroOperations2();
}

void QuembraProcessor::dropDevice()
{
    if (QuembraDevice* bound = device_.data()) {
        bound->netDisconnect();
        setDevice(nullptr);
    }
}

void QuembraProcessor::handleSynchroOperations2()
{
    if (!deviceState_) {
        dropDevice();
        return;
    }
    if (deviceState_->timedOut()) {
        reportSyncFailure();
        return;
    }
    QuembraDeviceState* capture = deviceState_;
    const int result = capture->compareAndAsk();
    if (deviceState_ != capture)
        return;
    closeDeviceState();
    if (result != QuembraDeviceState::Cancelled) {
        pullOnNextSync_ = false;
        if (map_ && device_) {
            map_->setDevice(device_);
            // The capture took the map's listener from every observation, also from
            // those the panels asked for outside the path table.
            map_->renewObservations();
        }
        if (result == QuembraDeviceState::Pushed || result == QuembraDeviceState::Pulled)
            notifyChanged(false, true);
        return;
    }
    AbstractNetworkDevice* binding = networkDevice();
    if (device_)
        dropDevice();
    else if (binding)
        notifyChanged(false, true);
    if (AbstractNetworkDevice* still = networkDevice())
        still->setDevice(std::string(), std::string());
}

void QuembraProcessor::closeDeviceState()
{
    if (!deviceState_)
        return;
    QuembraDeviceState* capture = deviceState_;
    deviceState_ = nullptr;
    QObject::disconnect(capture, nullptr, this, nullptr);
    capture->timer().stop();
    capture->stop();
    capture->deleteLater();
}

int QuembraProcessor::reportSyncFailure()
{
    AbstractNetworkDevice* binding = networkDevice();
    if (!device_ && binding && !binding->id().empty())
        notifyChanged(false, true);
    if (QuembraDevice* captured = deviceState_ ? deviceState_->device() : nullptr)
        captured->netDisconnect();
    closeDeviceState();
    if (AbstractNetworkDevice* still = networkDevice())
        still->setDevice(std::string(), std::string());
    quembraSyncPrompts().tell(tr("Failed Sync"), tr("The Device '%1' failed to sync!").arg(displayTitle().trimmed()));
    return 0;
}

} // namespace zok
