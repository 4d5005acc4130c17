/*
 * Keeps a processor window in step with the live device behind it, so that its controls and meter
 * subscriptions follow whether that device is online. The device callbacks lead to
 * updateDeviceName() or updateOnlineState(); the latter looks the device up by deviceName and then
 * starts the meters and enables the interface, or undoes both. An empty deviceName means that no
 * device is bound. meteredDevice and interfaceEnabled remember what was last done, which lets
 * repeated callbacks pass without subscribing twice.
 */
#include "panels/dialog/ProcessorDialog.h"

#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/EQWidget.h"
#include "panels/ProcessorMetersTitleBar.h"

namespace zok {

namespace {

constexpr int quembraChannelCount = 4;
const char* const onlinePowerPath = "ampli/pwron_cmd/enable";
const char* const onlineSpeakerIdPath = "spkr/devices/speaker_id_Ch%1";
const char* const onlineZoneNamePath = "ampli/dev_labels/Ch%1_zone_name";
const char* const speakerPayloadPath = "spkr/devices";
// Spelled for channel A; payloadChanged() overwrites the letter for the other channels.
const char* const speakerIdMember = "speaker_id_ChA";
// The position of the channel letter in the member's name.
constexpr int speakerIdLetter = 13;

// The channel counts from zero and goes into the pattern as a letter: channel 2 with the zone
// pattern gives "ampli/dev_labels/ChC_zone_name".
QString quembraChannelPath(const char* pattern, int channel)
{
    return QString::fromLatin1(pattern).arg(QChar('A' + channel));
}

} // namespace

void ProcessorDialog::bindQuembraChannels(QuembraProcessor* quembra)
{
    QuembraDataMap* map = quembra ? quembra->dataMap() : nullptr;
    if (!map)
        return;
    for (int channel = 0; channel < quembraChannelCount; ++channel) {
        const QuembraParameter* speaker = quembra->getParameter(quembraChannelPath(onlineSpeakerIdPath, channel));
        // A speaker id of 0 means no model is chosen, and the output mode is then left alone.
        if (speaker && speaker->value().toInt() != 0)
            quembra->applyOutputMode(bank, channel, speaker->value().toInt());
        const QuembraParameter* zone = quembra->getParameter(quembraChannelPath(onlineZoneNamePath, channel));
        AudioLabelledMeter* meter =
            bank ? static_cast<AudioLabelledMeter*>(bank->meterForChannel(AudioChannelInfo::input(channel).bits))
                 : nullptr;
        if (zone && meter) {
            meter->setName(zone->value().toString());
            meter->updateTitle();
        }
    }
    // The assignment in the condition is meant: speakerPayload becomes null when the map has no
    // such payload.
    if ((speakerPayload = map->findPayload(QLatin1String(speakerPayloadPath)))) {
        speakerPayload->addListener(this);
        // Called by hand once, so the controls match the present speaker id without waiting for a
        // change.
        payloadChanged(speakerPayload);
    }
    startMeters();
}

void ProcessorDialog::payloadChanged(QuembraPayload* payload)
{
    if (!payload || payload->path() != QLatin1String(speakerPayloadPath))
        return;
    QString key = QLatin1String(speakerIdMember);
    // Index 0 or below keeps the A; index 2 turns the key into "speaker_id_ChC".
    if (selectedChannel.index() > 0)
        key[speakerIdLetter] = QChar('A' + selectedChannel.index());
    // If the payload has no such member, the controls stay as they were.
    if (const QuembraParameter* speaker = payload->findMemberByName(key))
        setChannelControlsEnabled(speaker->value().toInt() > 0);
}

void ProcessorDialog::updateDeviceName(const AbstractNetworkDevice* binding)
{
    setDeviceName(binding ? QString::fromStdString(binding->id()) : QString());
}

void ProcessorDialog::setDeviceName(const QString& name)
{
    // The same name again is still worth a check while the interface is off, since the device may
    // have come online after the name was set.
    if (name == deviceName) {
        if (!name.isEmpty() && !interfaceEnabled)
            updateOnlineState();
        return;
    }
    // Passing through the disabled state matters: setInterfaceEnabled() returns early on an
    // unchanged value, so without this step the power switch would not be read anew for the next
    // device.
    if (!deviceName.isEmpty()) {
        stopMeters();
        setInterfaceEnabled(false);
    }
    deviceName = name;
    if (!deviceName.isEmpty())
        updateOnlineState();
    update();
}

// Null for a processor that is not a Tovra one, which is how the callers fall through to their
// Quembra branch.
OnlineDevice* ProcessorDialog::onlineDevice() const
{
    OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance();
    if (deviceName.isEmpty() || !manager || !processor || !processor->isTovra())
        return nullptr;
    return manager->findTarixDevice(deviceName);
}

bool ProcessorDialog::isBoundQuembraDevice(const QuembraDevice* device) const
{
    // A null UID is refused first, so it can't match whatever deviceName converts to.
    return device && !deviceName.isEmpty() && !vospa::isNullUid(device->uid()) &&
           device->uid() == vospa::uidFromHex(deviceName);
}

void ProcessorDialog::updateOnlineState()
{
    bool online = false;
    if (OnlineDevice* device = onlineDevice()) {
        // A Tarix device stays responsive for a while after its link went down.
        online = device->isOnline() && device->isConnected();
    } else if (!deviceName.isEmpty() && processor && processor->isQuembra()) {
        QuembraManager* manager = QuembraManager::existingInstance();
        const QuembraDevice* device = manager ? manager->deviceByUid(deviceName) : nullptr;
        online = device && device->isConnected();
    }
    if (online) {
        startMeters();
        setInterfaceEnabled(true);
    } else {
        stopMeters();
        setInterfaceEnabled(false);
    }
}

void ProcessorDialog::startMeters()
{
    if (OnlineDevice* device = onlineDevice()) {
        // A device that is already metered is not subscribed a second time.
        if (device == meteredDevice || !device->isOnline() || !device->isConnected())
            return;
        // meteredDevice is the only record here of the running subscription, so the old one is
        // ended before the pointer is overwritten.
        if (meteredDevice)
            meteredDevice->subscribeToMeters(false, this);
        meteredDevice = device;
        device->subscribeToMeters(true, this);
        return;
    }
    // The status groups are subscribed only while the window is seen.
    if (isVisible())
        startStatusListening();
}

void ProcessorDialog::stopMeters()
{
    if (meteredDevice)
        meteredDevice->subscribeToMeters(false, this);
    // Clearing the pointer lets startMeters() subscribe the same device again later.
    meteredDevice = nullptr;
    stopStatusListening();
}

void ProcessorDialog::setInterfaceEnabled(bool on)
{
    if (on == interfaceEnabled)
        return;
    interfaceEnabled = on;
    PowerButton* power = titleBar ? titleBar->powerSwitch() : nullptr;
    if (power && power->parameterId() > 0) {
        power->setEnabled(on);
        auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
        // With the interface off the parameter stays null, so the switch shows off rather than the
        // last value read.
        const QuembraParameter* parameter = on && quembra ? quembra->getParameter(QLatin1String(onlinePowerPath))
                                                          : nullptr;
        titleBar->setPowerOn(parameter && parameter->value().toBool());
    }
    // Going offline ends here; the EQ panels and the channel selection are touched only on the way
    // up.
    if (!on)
        return;
    for (processor_ui::EQWidget* panel : {inputEqWidget, outputEqWidget})
        if (panel)
            panel->setEnabled(true);
    // A Quembra input's controls still want a speaker model.
    if (presetsWidget)
        updateChannelSelection(selectedChannel);
}

void ProcessorDialog::deviceAdded(OnlineDevice* device)
{
    // The name is usually unchanged here, and setDeviceName() then rechecks the online state if
    // the interface is off.
    if (device && device == onlineDevice() && processor)
        updateDeviceName(processor->networkDevice());
}

void ProcessorDialog::deviceChanged(OnlineDevice* device)
{
    deviceAdded(device);
}

void ProcessorDialog::deviceRemoved(OnlineDevice* device)
{
    // Compared with the metered device, so a device on its way out need not be looked up by name.
    if (!device || device != meteredDevice)
        return;
    stopMeters();
    setInterfaceEnabled(false);
}

void ProcessorDialog::deviceGoConnected(OnlineDevice* device)
{
    if (device && device == onlineDevice())
        updateOnlineState();
}

void ProcessorDialog::deviceGoDisconnected(OnlineDevice* device)
{
    // The metered device counts too, so its subscription is dropped even if the lookup no longer
    // returns it.
    if (device && (device == onlineDevice() || device == meteredDevice))
        updateOnlineState();
}

void ProcessorDialog::deviceAdded(QuembraDevice* device)
{
    if (device && processor)
        updateDeviceName(processor->networkDevice());
    // Runs for whichever device was added, bound to this window or not.
    refreshPresetsFor(device);
}

void ProcessorDialog::deviceChanged(QuembraDevice* device)
{
    refreshPresetsFor(device);
    if (!isBoundQuembraDevice(device) || !processor)
        return;
    // This may change or clear deviceName, hence the test for an empty name after it.
    updateDeviceName(processor->networkDevice());
    // Its connection changed with it: online or not anew.
    if (!deviceName.isEmpty())
        updateOnlineState();
}

void ProcessorDialog::deviceRemoved(QuembraDevice* device)
{
    refreshPresetsFor(device);
    if (!isBoundQuembraDevice(device))
        return;
    // deviceName is kept: when the device is added again under that name, setDeviceName() finds
    // the interface off and checks the online state.
    stopMeters();
    setInterfaceEnabled(false);
}

} // namespace zok
