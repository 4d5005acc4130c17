#include "devices/quembra/QuembraProcessor.h"

#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "model/AbstractNetworkDevice.h"

// How a Quembra processor finds, binds and follows its live amplifier.

namespace zok {

namespace {

// The device the binding names, in the colon hex of its unique id.
bool namesDevice(const AbstractNetworkDevice* binding, const QuembraDevice* device)
{
    if (!binding || !device || !binding->hasDevice())
        return false;
    const vospa::UID named = vospa::uidFromHex(QString::fromLatin1(binding->id().c_str()));
    return !vospa::isNullUid(named) && named == device->uid();
}

} // namespace

QuembraDevice* QuembraProcessor::device() const
{
    return device_.data();
}

void QuembraProcessor::setDevice(QuembraDevice* device)
{
    if (device == device_)
        return;
    if (QuembraDevice* old = device_.data()) {
        closeDeviceState();
        QObject::disconnect(old, nullptr, this, nullptr);
        old->removeListener(this);
        if (map_)
            map_->setDevice(nullptr);
        old->netDisconnect();
    }
    device_ = device;
    if (device) {
        connect(device, &QuembraDevice::doNotDisturb, this, &QuembraProcessor::deviceBusyForDuration);
        device->addListener(this);
        connect(device, &QuembraDevice::connectionChanged, this, &QuembraProcessor::onConnectionChanged);
        startSync();
    }
    notifyChanged(false, true);
}

void QuembraProcessor::pullOnNextSync()
{
    pullOnNextSync_ = true;
}

void QuembraProcessor::reconnectDevice()
{
    if (device_ && device_->connection())
        device_->connection()->netConnect();
}

void QuembraProcessor::goOffline()
{
    if (offline_)
        return;
    offline_ = true;
    setDevice(nullptr);
}

void QuembraProcessor::goOnline()
{
    if (!offline_)
        return;
    offline_ = false;
    if (!device_)
        updateDeviceBinding();
    else if (device_->isConnected())
        startSync();
    else
        reconnectDevice();
}

void QuembraProcessor::updateDeviceBinding()
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (!binding)
        return;
    if (!binding->hasDevice()) {
        setDevice(nullptr);
        return;
    }
    if (device_ || offline_)
        return;
    QuembraManager* manager = QuembraManager::existingInstance();
    if (QuembraDevice* found = manager ? manager->deviceByUid(QString::fromLatin1(binding->id().c_str())) : nullptr)
        deviceAdded(found);
}

void QuembraProcessor::deviceAdded(QuembraDevice* device)
{
    if (!offline_ && namesDevice(networkDevice(), device))
        setDevice(device);
}

void QuembraProcessor::deviceRemoved(QuembraDevice* device)
{
    if (device && device == device_)
        setDevice(nullptr);
}

void QuembraProcessor::deviceChanged(QuembraDevice* device)
{
    if (!device_)
        deviceAdded(device);
}

void QuembraProcessor::nodeChanged(const Notice& notice)
{
    const AbstractNetworkDevice* binding = networkDevice();
    if (notice.kind == Notice::Changed && binding && notice.source == binding) {
        if (!binding->hasDevice()) {
            setDevice(nullptr);
            return;
        }
        QuembraManager* manager = QuembraManager::existingInstance();
        if (!offline_)
            setDevice(manager ? manager->deviceByUid(QString::fromLatin1(binding->id().c_str())) : nullptr);
        return;
    }
    if (notice.kind == Notice::Removed && device_ && notice.source == static_cast<node::BaseNode*>(device_.data()))
        setDevice(nullptr);
}

void QuembraProcessor::onConnectionChanged(VospaConnection::State state)
{
    if (!device_)
        return;
    switch (state.current) {
    case VospaConnection::Connected:
        startSync();
        return;
    case VospaConnection::Online:
        reconnectDevice();
        return;
    default:
        break;
    }
    qCDebug(vospaLog).nospace() << "QuembraProcessor::onConnectionChanged(" << state << ")";
    if (state.current == VospaConnection::Offline || state.current == VospaConnection::Stale) {
        closeDeviceState();
        resetMeters();
    }
}

void QuembraProcessor::resetMeters()
{
    if (!map_)
        return;
    for (QuembraMeters* meters : map_->meters()) {
        for (QuembraMeters::Record& record : meters->records()) {
            record.cached = record.minimum;
            record.isCached = true;
        }
        meters->tellListeners();
    }
}

} // namespace zok
