/*
 * Reads and changes the subscription of a Dante receive channel, looking the device up through the
 * manager on each call instead of keeping pointers. Both methods go through danteHelperRxChannel,
 * whose null result stands for no manager, an empty or unknown name, or an index out of range, and
 * makes them do nothing.
 */
#include "panels/DanteHelper.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"

namespace zok {

namespace {

// Amplifiers know their Dante interface by its identifier (its MAC address text),
// tests and the debug device list by its name: either finds it.
DanteDevice* danteHelperDevice(const QString& deviceName)
{
    DanteManager* manager = DanteManager::instance();
    if (!manager || deviceName.isEmpty())
        return nullptr;
    return manager->findDeviceByName(deviceName);
}

DanteRxChannel* danteHelperRxChannel(const QString& deviceName, int rx)
{
    DanteDevice* device = danteHelperDevice(deviceName);
    if (!device || rx < 0 || rx >= int(device->rxChannels().size()))
        return nullptr;
    return device->rxChannels()[size_t(rx)];
}

} // namespace

void DanteHelper::getDanteRxSubscription(int rx, QString& source, QString& channel) const
{
    const DanteRxChannel* receiver = danteHelperRxChannel(deviceName, rx);
    if (!receiver)
        return;
    source = receiver->subscribedDevice;
    channel = receiver->subscribedChannel;
}

void DanteHelper::setDanteRxSubscription(const QString& deviceName, int rx, const QString& source,
                                         const QString& channel)
{
    DanteRxChannel* receiver = danteHelperRxChannel(deviceName, rx);
    if (!receiver)
        return;
    // The manager needs no check here: a receiver was found, so the instance exists.
    const DanteDevice* transmitter = DanteManager::instance()->getDevice(source);
    if (transmitter) {
        for (const DanteTxChannel* candidate : transmitter->txChannels()) {
            if (candidate->displayName() == channel) {
                // Passes on the device's own name, not the text it was looked up with.
                receiver->subscribe(transmitter->name(), channel);
                return;
            }
        }
    }
    // Also drops an earlier subscription when the new choice cannot be met.
    receiver->unsubscribe();
}

} // namespace zok
