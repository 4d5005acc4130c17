#include "devices/haverstrand/HaverstrandProcessor.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "network/services/NetworkLogWindow.h"

#include <QTimer>

// How a Haverstrand processor brings the design and its amplifier into step.

namespace zok {

void HaverstrandProcessor::onConnect()
{
    dropDeviceState(false);
    if (!device_)
        return;
    if (!device_->isConnected()) {
        qCDebug(haverstrandLog) << "DEVICE CONNECT>....";
        device_->netConnect();
        return;
    }
    if (forcePull_) {
        qCDebug(haverstrandLog) << "FORCE SYNCHRO ON CONNECT....";
        NetworkLogWindow::log(QStringLiteral("=== Synchro: PULL ") + device_->deviceName(), NetworkLogWindow::Normal);
        forcePull_ = false;
        if (map_) {
            map_->attachDevice(device_);
            map_->requestAllValues();
            map_->subscribe();
        }
        return;
    }
    qCDebug(haverstrandLog) << "MAKE STATE AND ACQUIRE....";
    deviceState_ = new HaverstrandDeviceState(device_);
    connect(deviceState_, &HaverstrandDeviceState::stateCaptured, this, &HaverstrandProcessor::onDeviceStateCaptured,
            Qt::QueuedConnection);
    deviceState_->capture();
}

void HaverstrandProcessor::onDeviceStateCaptured(bool)
{
    if (deviceState_)
        QTimer::singleShot(0, this, &HaverstrandProcessor::handleSynchroOperations);
}

void HaverstrandProcessor::handleSynchroOperations()
{
    if (loading_ || haverstrandSyncPrompts().buttonsHeld()) {
        QTimer::singleShot(busyRetryMs, this, &HaverstrandProcessor::handleSynchroOperations);
        return;
    }
    handleSynchroOperations2();
}

void HaverstrandProcessor::handleSynchroOperations2()
{
    if (deviceState_ && deviceState_->failed)
        failedSync();
    else
        compareAndSync();
}

void HaverstrandProcessor::compareAndSync()
{
    if (!deviceState_) {
        if (HaverstrandDevice* bound = device_.data()) {
            bound->netDisconnect();
            bindDevice(nullptr);
        }
        return;
    }
    if (!map_) {
        onSynchroDialogClosed(SyncCancelled);
        return;
    }
    const bool internal = isInternalMode();
    bool getFlag = !internal;
    bool setFlag = !internal;
    const QString name = device_ ? device_->deviceName() : QString();
    bool equal = true;
    if (internal) {
        NetworkLogWindow::log(QStringLiteral("=== Synchro Compare: ") + name, NetworkLogWindow::Normal);
        equal = map_->compare(*deviceState_, true, getFlag, setFlag);
        if (!equal)
            NetworkLogWindow::log(QStringLiteral("=== Finished Synchro Compare: ") + name, NetworkLogWindow::Normal);
    } else {
        equal = map_->isInSync(*deviceState_);
    }
    if (equal) {
        onSynchroDialogClosed(SyncInStep);
        return;
    }
    SynchroInfo info;
    info.offerPush = setFlag;
    info.offerPull = getFlag;
    // A protected amplifier is pushed to only once the user has logged in.
    info.device = device_.data();
    // An answer about a capture that has gone meanwhile changes nothing.
    HaverstrandDeviceState* asked = deviceState_;
    haverstrandSyncPrompts().ask(name, info, asked, [this, asked](int result) {
        if (deviceState_ == asked)
            onSynchroDialogClosed(result);
    });
}

void HaverstrandProcessor::onSynchroDialogClosed(int result)
{
    if (result != SyncInStep && result != SyncPushed && result != SyncPulled)
        result = SyncCancelled;
    if (map_) {
        switch (result) {
        case SyncInStep:
            map_->attachDevice(device_);
            map_->requestValues();
            break;
        case SyncPushed:
            map_->attachDevice(device_);
            if (deviceState_)
                map_->pushValues(*deviceState_);
            map_->requestValues();
            break;
        case SyncPulled:
            map_->attachDevice(device_);
            map_->requestAllValues();
            break;
        default:
            break;
        }
    }
    if (!deviceState_)
        return;
    dropDeviceState(true);
    if (result != SyncCancelled) {
        forcePull_ = false;
        if (map_)
            map_->subscribe();
        if (result == SyncPushed || result == SyncPulled)
            notifyChanged(false, true);
        return;
    }
    AbstractNetworkDevice* binding = networkDevice();
    if (HaverstrandDevice* bound = device_.data()) {
        bound->netDisconnect();
        bindDevice(nullptr);
    } else if (binding) {
        notifyChanged(false, true);
    }
    if (AbstractNetworkDevice* still = networkDevice())
        still->setDevice(std::string(), std::string());
}

void HaverstrandProcessor::failedSync()
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (!device_ && binding && binding->hasDevice())
        notifyChanged(false, true);
    if (HaverstrandDevice* captured = deviceState_ ? deviceState_->device() : nullptr)
        captured->netDisconnect();
    dropDeviceState(true);
    if (AbstractNetworkDevice* still = networkDevice())
        still->setDevice(std::string(), std::string());
    haverstrandSyncPrompts().tell(tr("Failed Sync"), tr("The Device '%1' failed to sync!").arg(displayTitle().trimmed()));
}

} // namespace zok
