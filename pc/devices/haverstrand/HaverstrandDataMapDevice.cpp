/*
 * Binds the map to an amplifier and takes in what that device reports. attachDevice moves the
 * meter listeners and the signal connections from the previous device to the new one; from then on
 * messages arrive in handleDeviceMessage and files in slotReceiveFile. The map keeps its own
 * listener list, so listeners can be added before a device exists and carry over to the next.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "network/services/NetworkLogWindow.h"

#include <QVector>

#include <algorithm>

namespace zok {

// The QPointer turns null once the device is destroyed, so test the result at each use.
HaverstrandDevice* HaverstrandDataMap::device() const
{
    return device_.data();
}

void HaverstrandDataMap::attachDevice(HaverstrandDevice* device)
{
    // Binding the same device again changes nothing and does not fetch the library a second time.
    if (device_.data() == device)
        return;
    if (HaverstrandDevice* previous = device_.data()) {
        previous->connection().clearMeterListeners();
        // Drops every connection from the old device to this map, else its messages would still
        // change the parameters.
        QObject::disconnect(previous, nullptr, this, nullptr);
    }
    device_ = device;
    if (!device)
        return;
    HaverstrandDeviceConnection& connection = device->connection();
    connection.setMeterDefinitions(QVector<HvMeterRange>(meterTable_.begin(), meterTable_.end()));
    for (HaverstrandMeterListener* listener : meterListeners_)
        connection.addMeterListener(listener);
    QObject::connect(device, &HaverstrandDevice::rxMsg, this, &HaverstrandDataMap::handleDeviceMessage);
    QObject::connect(device, &HaverstrandDevice::rxFile, this, &HaverstrandDataMap::slotReceiveFile);
    // Comes after the connections, so that a file sent in answer finds slotReceiveFile connected.
    getPresetLibraryFromDevice(0);
}

void HaverstrandDataMap::addMeterListener(HaverstrandMeterListener* listener)
{
    if (std::find(meterListeners_.begin(), meterListeners_.end(), listener) != meterListeners_.end())
        return;
    // Kept as a bare pointer and not owned: a listener must be removed before it is deleted.
    meterListeners_.push_back(listener);
    if (device_)
        device_->connection().addMeterListener(listener);
}

void HaverstrandDataMap::removeMeterListener(HaverstrandMeterListener* listener)
{
    const auto found = std::find(meterListeners_.begin(), meterListeners_.end(), listener);
    if (found != meterListeners_.end())
        meterListeners_.erase(found);
    if (device_)
        device_->connection().removeMeterListener(listener);
}

void HaverstrandDataMap::handleDeviceMessage(const HaverstrandTrackedMessage& message)
{
    // A value still waiting to be sent is the user's newer one: what the amplifier
    // reports meanwhile (often the echo of an earlier write) would otherwise replace
    // it before it leaves, and the amplifier would get the old value back.
    for (const HaverstrandValue& entry : message.values)
        if (HvParameter* parameter = getParameter(entry.key); parameter && !sendQueue_.count(parameter))
            parameter->applyFromDevice(entry.value);
    // The values above are applied even when the message also carries errors; these are logged for
    // an internal map only.
    if (!internal_ || message.errors.isEmpty())
        return;
    const QString deviceName = device_ ? device_->deviceName() : QStringLiteral("NoDevice");
    NetworkLogWindow::log(QStringLiteral("Device Errors: %1").arg(deviceName), NetworkLogWindow::Normal);
    for (const HaverstrandError& error : message.errors)
        NetworkLogWindow::log(QStringLiteral("  E%1: %2").arg(error.code).arg(error.text), NetworkLogWindow::Normal);
}

} // namespace zok
