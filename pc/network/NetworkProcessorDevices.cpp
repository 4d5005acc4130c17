// The processor item's bound device: finding it in its family's manager, the meter
// feeds while it is connected, the managers' notices and the power indicator.
#include "network/NetworkProcessor.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkProcessorButtons.h"

#include <algorithm>

namespace zok {

namespace {

// Positions in the amplifier status payload.
constexpr int levelA = 6;
// The positions for A, B, selection and output each start a run of four, one per channel: channel
// index 2 has its levels at 8 and 12, its selection at 16 and its output at 20. The fallback is a
// single position shared by the channels.
constexpr int levelB = 10;
constexpr int levelFallback = 0;
constexpr int inputSelection = 14;
constexpr int outputLevel = 18;
// Positions in a speaker status payload, whose sum is the reduction shown.
constexpr int speakerReductionA = 12;
constexpr int speakerReductionB = 13;
// Above this the reduction is drawn compressed so the bar keeps some headroom.
constexpr double reductionKnee = 40.0;
// Slope and offset meet the uncompressed scale at the knee, so the bar does not jump there: 40 *
// 0.25 + 30 is 40 again, while a sum of 60 is drawn as 45.
constexpr double reductionSlope = 0.25;
constexpr double reductionOffset = 30.0;

} // namespace

OnlineDevice* NetworkProcessor::boundTarixDevice() const
{
    return deviceId.isEmpty() ? nullptr : OnlineDeviceManager::instance()->findTarixDevice(deviceId);
}

// Asks for the manager only if one exists already; without it the device counts as not found, just
// as with an empty id.
QuembraDevice* NetworkProcessor::boundQuembraDevice() const
{
    QuembraManager* manager = QuembraManager::existingInstance();
    return deviceId.isEmpty() || !manager ? nullptr : manager->deviceByUid(deviceId);
}

HaverstrandDevice* NetworkProcessor::boundHaverstrandDevice() const
{
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    return deviceId.isEmpty() || !manager ? nullptr : manager->findDevice(deviceId);
}

// Two ways to match: the lookup by id recognises the device before any feed is attached, and the
// metered pointer still recognises it when the lookup no longer finds it, so its feed can be
// ended.
bool NetworkProcessor::isBound(const OnlineDevice* device) const
{
    return device && (device == meteredDevice || device == boundTarixDevice());
}

// A null binding becomes an empty id, which drops the old feeds and leaves the meters offline.
// With an unchanged id the call is merely another attempt to attach, so repeating it does not
// subscribe twice.
void NetworkProcessor::bindDevice(const AbstractNetworkDevice* binding)
{
    const QString id = binding ? QString::fromStdString(binding->id()) : QString();
    if (id == deviceId) {
        if (!attached)
            attachMeters();
    } else {
        if (!deviceId.isEmpty())
            detachMeters();
        deviceId = id;
        if (!deviceId.isEmpty()) {
            bool connected = false;
            // The first family that knows the id decides; a device found there but not connected
            // ends the search.
            if (OnlineDevice* tarix = boundTarixDevice())
                connected = tarix->isConnected();
            else if (QuembraDevice* quembra = boundQuembraDevice())
                connected = quembra->isConnected();
            else if (HaverstrandDevice* haverstrand = boundHaverstrandDevice())
                connected = haverstrand->isConnected();
            // Detaching here is not redundant after the one above: an item that had no id before
            // still needs its bars reset and its bank shown offline.
            if (connected)
                attachMeters();
            else
                detachMeters();
        }
        update();
    }
    updatePowerButton();
}

// Sets the flag only once a feed has been registered. Each early return leaves it false, so a
// later notice can try again, for instance when the data map was not there yet.
void NetworkProcessor::attachMeters()
{
    // Without a bound id there is nothing to feed the bars, whatever the family.
    if (attached || !bank || !processorNode || deviceId.isEmpty())
        return;
    if (OnlineDevice* device = boundTarixDevice()) {
        if (!device->isConnected())
            return;
        device->subscribeToMeters(true, this);
        // Remembered so that detaching unsubscribes from this very device without looking the id
        // up again; the guarded pointer turns null if the device is destroyed first.
        meteredDevice = device;
    } else if (auto* quembra = qobject_cast<QuembraProcessor*>(processorNode)) {
        if (!quembra->dataMap())
            return;
        // Slot 0 holds the amplifier's handle and slots 1 to 4 those of the speaker channels, so
        // channel index 2 is in slot 3. The Quembra metersUpdated() relies on this layout to tell
        // payloads apart.
        quembraStatusHandles[0] = quembra->addAmpStatusListener(this);
        for (int k = 0; k < quembraChannels; ++k)
            quembraStatusHandles[std::size_t(k + 1)] = quembra->addSpeakerStatusListener(k, this);
    } else if (auto* haverstrand = qobject_cast<HaverstrandProcessor*>(processorNode)) {
        if (!haverstrand->dataMap())
            return;
        haverstrand->dataMap()->addMeterListener(this);
    } else {
        return;
    }
    bank->setOffline(false);
    attached = true;
}

// May be called whether or not anything is attached: listeners are taken off only while attached,
// but the handles, the bars and the offline state are reset each time. The bound id is kept, so
// the same device can be attached again later.
void NetworkProcessor::detachMeters()
{
    if (attached) {
        if (meteredDevice) {
            meteredDevice->subscribeToMeters(false, this);
        } else if (auto* quembra = qobject_cast<QuembraProcessor*>(processorNode)) {
            if (QuembraDataMap* map = quembra->dataMap())
                for (int& handle : quembraStatusHandles)
                    if (handle >= 0)
                        map->removeMeterListener(handle, this);
        } else if (auto* haverstrand = qobject_cast<HaverstrandProcessor*>(processorNode)) {
            if (HaverstrandDataMap* map = haverstrand->dataMap())
                map->removeMeterListener(this);
        }
    }
    // Back to -1 for "not registered", so an old handle is neither removed twice nor matched by a
    // later payload.
    quembraStatusHandles.fill(-1);
    meteredDevice = nullptr;
    attached = false;
    if (!bank)
        return;
    for (NetworkLabelledMeter* meter : bank->meters())
        meter->bar()->resetLevels();
    bank->setOffline(true);
}

void NetworkProcessor::metersUpdated(OnlineDevice* device, const OnlineMeterValues& values)
{
    // Once detached the metered device is null, so an update still arriving from the former device
    // is dropped.
    if (!bank || device != meteredDevice)
        return;
    // By channel, so that a device listing more or other channels than the product's
    // layout still feeds each meter its own level.
    for (const OnlineMeterValue& value : values) {
        // The values count channels from 1 and the channel info from 0: input 1 is looked up as
        // input(0).
        const AudioChannelInfo channel = value.kind == OnlineMeterValue::Input
                                             ? AudioChannelInfo::input(value.channel - 1)
                                             : AudioChannelInfo::output(value.channel - 1);
        NetworkLabelledMeter* meter = bank->findMeter(channel);
        if (!meter)
            continue;
        meter->bar()->setLevel(value.level);
        // A value without a limiter leaves the reduction on the bar as it was.
        if (value.hasLimiter)
            meter->bar()->setReduction(value.limiter);
    }
}

void NetworkProcessor::metersUpdated(QuembraMeters* meters)
{
    if (!bank || !meters || !attached)
        return;
    const std::vector<NetworkLabelledMeter*>& list = bank->meters();
    // The bank lists inputs before outputs, so with four channels the inputs are 0 to 3 and the
    // outputs 4 to 7. An index past the list gives null, and the callers skip that bar.
    const auto bar = [&list](int index) -> NetAudioMeter* {
        return index >= 0 && index < int(list.size()) ? list[std::size_t(index)]->bar() : nullptr;
    };
    if (meters->payloadId() == quembraStatusHandles[0]) {
        for (int k = 0; k < quembraChannels; ++k) {
            const int selection = int(meters->value(inputSelection + k));
            // The selection picks where a channel's input level is read: 0 and 2 take run A, 1
            // takes run B, anything else the shared fallback. Channel index 3 with selection 1
            // therefore reads position 13.
            const double level = selection == 0 || selection == 2 ? meters->value(levelA + k)
                                 : selection == 1                 ? meters->value(levelB + k)
                                                                  : meters->value(levelFallback);
            if (NetAudioMeter* input = bar(k))
                input->setLevel(level);
            if (NetAudioMeter* output = bar(k + quembraChannels))
                output->setLevel(meters->value(outputLevel + k));
        }
        return;
    }
    // The channel is the one the payload was registered for.
    const auto registered = std::find(quembraStatusHandles.begin() + 1, quembraStatusHandles.end(), meters->payloadId());
    // A negative id has to be refused separately, because it could equal the -1 of a slot that was
    // never registered.
    if (meters->payloadId() < 0 || registered == quembraStatusHandles.end())
        return;
    // The slot gives the channel: a match in slot 3 is channel index 2, whose output bar is number
    // 6.
    const int k = int(registered - quembraStatusHandles.begin()) - 1;
    double reduction = double(meters->value(speakerReductionA)) + meters->value(speakerReductionB);
    if (reduction > reductionKnee)
        reduction = reduction * reductionSlope + reductionOffset;
    if (NetAudioMeter* output = bar(k + quembraChannels))
        output->setReduction(reduction);
}

void NetworkProcessor::metersUpdated(const HaverstrandMeterFrame& frame)
{
    if (!bank)
        return;
    for (NetworkLabelledMeter* meter : bank->meters()) {
        // A negative index marks a meter with no place in the frame; its bar is left alone.
        if (meter->meterIndex < 0)
            continue;
        float level = 0;
        float clip = 0;
        frame.levels(meter->meterIndex, level, clip);
        meter->bar()->setLevel(level);
        meter->bar()->setReduction(clip);
        // The second bar needs both the stereo flag and an index of its own. The two variables are
        // reused, so the first pair must already have been handed to the bar.
        if ((meter->bar()->flags() & NetworkMeterFlag::Stereo) && meter->secondMeterIndex >= 0) {
            frame.levels(meter->secondMeterIndex, level, clip);
            meter->bar()->setSecondLevel(level);
            meter->bar()->setSecondReduction(clip);
        }
    }
}

// Works in two stages: the bound id and the discovery state give a first visibility, then for a
// Quembra processor its own device overrides both visibility and connection. A parameter that
// cannot be found reads as off.
void NetworkProcessor::updatePowerButton()
{
    if (!power)
        return;
    if (deviceId.isEmpty()) {
        power->setVisible(false);
        power->setConnected(false);
    } else {
        QuembraManager* manager = QuembraManager::existingInstance();
        power->setVisible(manager && manager->discovery().isDiscovering());
    }
    if (auto* quembra = qobject_cast<QuembraProcessor*>(processorNode)) {
        const bool hasDevice = quembra->device() != nullptr;
        power->setVisible(hasDevice);
        power->setConnected(hasDevice);
        const QuembraParameter* parameter = quembra->getParameter(NetworkProcessor::powerParameterPath);
        power->setOn(parameter && parameter->uintAt(0) != 0);
    }
    power->update();
}

void NetworkProcessor::stopped()
{
    detachMeters();
}

// The new device may be the one the binding has been waiting for, so the binding is looked at
// again whichever device it is.
void NetworkProcessor::deviceAdded(OnlineDevice*)
{
    rebind();
}

void NetworkProcessor::deviceRemoved(OnlineDevice* device)
{
    // The device is about to go: its meters are let go before it is asked again.
    if (device && device == meteredDevice)
        detachMeters();
    rebind();
}

void NetworkProcessor::deviceChanged(OnlineDevice* device)
{
    if (!isBound(device))
        return;
    rebind();
    refreshTitle();
}

void NetworkProcessor::deviceGoConnected(OnlineDevice* device)
{
    if (!isBound(device))
        return;
    rebind();
    // Returns at once if the meters are attached by now, so the device is not subscribed to a
    // second time.
    attachMeters();
}

void NetworkProcessor::deviceGoDisconnecting(OnlineDevice* device)
{
    if (isBound(device))
        detachMeters();
}

// Covers a connection lost without the disconnecting notice. After that notice nothing is attached
// any more, and the call just resets the bars again.
void NetworkProcessor::deviceGoDisconnected(OnlineDevice* device)
{
    if (isBound(device))
        detachMeters();
}

void NetworkProcessor::devicesRemoved()
{
    detachMeters();
    if (power) {
        power->setVisible(false);
        power->setConnected(false);
        power->update();
    }
}

// Shows the indicator as connected without asking for a device; the on or off state stays as last
// set until updatePowerButton() reads it again.
void NetworkProcessor::devicesReset()
{
    if (power) {
        power->setVisible(true);
        power->setConnected(true);
        power->update();
    }
}

void NetworkProcessor::deviceAdded(QuembraDevice*)
{
    rebind();
    // Comes after the rebinding so that the indicator reflects the binding as it now stands.
    updatePowerButton();
}

void NetworkProcessor::deviceRemoved(QuembraDevice*)
{
    rebind();
    if (power)
        power->update();
}

void NetworkProcessor::deviceChanged(QuembraDevice* device)
{
    // Null is refused first, since the lookup also gives null for an item without a device and the
    // two would compare equal.
    if (!device || device != boundQuembraDevice())
        return;
    rebind();
    refreshTitle();
    attachMeters();
}

// Only the feed ends here; the bound id stays, and a later notice about the device can attach the
// meters again.
void NetworkProcessor::networkDisconnected()
{
    detachMeters();
}

void NetworkProcessor::deviceAdded(HaverstrandDevice*)
{
    rebind();
}

void NetworkProcessor::deviceRemoved(HaverstrandDevice*)
{
    rebind();
}

void NetworkProcessor::deviceChanged(HaverstrandDevice* device)
{
    if (!device || device != boundHaverstrandDevice())
        return;
    rebind();
    refreshTitle();
    // Another chance to attach if the data map was missing earlier; with the meters already
    // attached it does nothing.
    attachMeters();
}

} // namespace zok
