// What the families' items share: the factory, the search of a changed parameter
// over the meters, and the pairing of zones and outputs.
#include "network/NetworkProcessorFamilies.h"

#include "devices/processor/Processor.h"
#include "gui/Theme.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMeterGroup.h"

namespace zok {

namespace {

// Both ways by 120 %, so the band stands out of the item in either theme.
constexpr int tovraBandFactor = 120;
// The last number is the alpha: 96 of 255 leaves the band a little over a third opaque, so what
// lies under it shows through.
const QColor quembraBand(166, 25, 46, 96);

} // namespace

// Hands a changed value to the first meter, in bank order, that holds the parameter's id, and
// tells the caller whether one took it. Where two meters hold the same id, the later one is not
// reached unless applyBridge refuses the value for the earlier one.
bool NetworkProcessor::applyToMeters(int parameterId, const QVariant& value)
{
    // Id 0 is turned away before the search, so a meter field holding 0 can't match by accident.
    if (parameterId == 0 || !bank)
        return false;
    for (NetworkLabelledMeter* meter : bank->meters()) {
        if (meter->muteParameterId == parameterId) {
            meter->setMute(value.toBool());
            return true;
        }
        if (meter->nameParameterId == parameterId) {
            meter->setChannelName(value.toString().trimmed());
            return true;
        }
        if (meter->sourceParameterId == parameterId) {
            applySource(meter, value);
            return true;
        }
        if (meter->stereoParameterId == parameterId) {
            // A match ends the search even when the processor is of another family; the value is
            // then dropped.
            if (processorNode && processorNode->isHaverstrand())
                applyZoneStereo(meter, value.toBool());
            return true;
        }
        if (meter->bridgeParameterId == parameterId && applyBridge(meter, value))
            return true;
    }
    return false;
}

void NetworkProcessor::applySource(NetworkLabelledMeter* meter, const QVariant& value)
{
    meter->setStatus(value.toInt());
}

bool NetworkProcessor::applyBridge(NetworkLabelledMeter* meter, const QVariant& value)
{
    applyOutputBridge(meter, value.toBool());
    return true;
}

// Folds the following zone into this one, or unfolds it. With index 2 and stereo on, group 3 is
// hidden and the meter is named "Zone CD"; with stereo off, group 3 shows again and the name is
// "Zone C".
void NetworkProcessor::applyZoneStereo(NetworkLabelledMeter* meter, bool stereo)
{
    if (!meter || !bank)
        return;
    const int i = meter->bar()->channel().index();
    const std::vector<NetworkMeterGroup*>& groups = bank->groups();
    // The last zone has no group after it, so for it only the bar and the name change.
    if (i + 1 >= 0 && i + 1 < int(groups.size()))
        groups[std::size_t(i + 1)]->setVisible(!stereo);
    bank->slotChildResized();
    NetAudioMeter* bar = meter->bar();
    // Only the Stereo bit is set or cleared; the bar's other flags stay as they were.
    bar->setFlags(stereo ? bar->flags() | NetworkMeterFlag::Stereo : bar->flags() & ~NetworkMeterFlag::Stereo);
    bar->layoutBars();
    if (meter->bar()->channel().kind() == AudioChannelInfo::Input) {
        QString name = QStringLiteral("Zone ") + QChar('A' + i);
        if (stereo)
            name += QChar('A' + i + 1);
        meter->setChannelName(name);
    }
}

void NetworkProcessor::applyOutputBridge(NetworkLabelledMeter* meter, bool bridged)
{
    if (!meter)
        return;
    const std::vector<NetworkLabelledMeter*> partners = meter->bridgedMeters();
    if (partners.empty())
        return;
    // Of a pair, only the meter with the lower channel index acts: output 2 with partner 3 takes
    // the setting, output 3 with partner 2 leaves it alone.
    if (meter->bar()->channel().index() < partners.front()->bar()->channel().index())
        meter->setBridged(bridged);
}

// Returns null for a null processor or one of no known family.
NetworkProcessor* createNetworkProcessor(Processor* processor, QWidget* view)
{
    NetworkProcessor* item = nullptr;
    if (!processor)
        return nullptr;
    // By the family the processor answers for; a family item binds only the
    // parameters of a processor of its family's class.
    if (processor->isTovra()) {
        item = new NetworkProcessorTovra(processor, view);
        // Qt's factor 120 multiplies or divides the colour's brightness by 1.2: a value of 100
        // becomes 120 in the dark theme and about 83 in the light one.
        item->setTitleBandColour(theme::isDark ? NetworkProcessor::itemColour.lighter(tovraBandFactor)
                                               : NetworkProcessor::itemColour.darker(tovraBandFactor));
    } else if (processor->isQuembra()) {
        item = new NetworkProcessorQuembra(processor, view);
        item->setTitleBandColour(quembraBand);
    } else if (processor->isHaverstrand()) {
        // No band colour is set here, as this family picks it by model in buildInterface.
        item = new NetworkProcessorHaverstrand(processor, view);
    }
    if (item) {
        // Both calls are virtual and so wait until the constructor is done, when they reach the
        // family's own versions.
        item->buildInterface();
        item->updateChannelLinks();
    }
    return item;
}

} // namespace zok
