/*
 * Ties the item's meters to the parameters of a Quembra processor, found by path. buildInterface
 * applies the output mode first, then the speaker settings, and then binds each meter's mute, name
 * and bridge partners, registering the item as listener on the way. valueChanged sorts later
 * changes by id: routing mode, power button, speaker settings, mutes, and last the shared search
 * over the meters. Work on the output modes themselves is left to the processor object, which gets
 * the meter bank passed in.
 */
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/ProcessorEqualizer.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkProcessorFamilies.h"

namespace zok {

namespace {

// Output modes joining inputs: every input into the first, or pairs.
constexpr int allJoined = 4;
// The pair modes are tested as bits, so mode 3 joins both pairs, while 4 is compared as a whole
// and contains neither bit.
constexpr int firstPairJoined = 1;
constexpr int secondPairJoined = 2;
constexpr int pairSpan = 2;

// Index 0 gives "A" and index 2 gives "C", as the parameter paths name the channels.
QString letter(int index)
{
    return QString(QChar('A' + index));
}

// A parameter's first element, however the value carries it.
bool firstElementSet(const QVariant& value)
{
    // An empty list counts as not set, and so does a single value that can't be read as a number.
    if (value.type() == QVariant::List) {
        const QVariantList list = value.toList();
        return !list.isEmpty() && list.first().toUInt() != 0;
    }
    return value.toUInt() != 0;
}

} // namespace

NetworkProcessorQuembra::NetworkProcessorQuembra(Processor* processor, QWidget* view)
    : NetworkProcessor(processor, view), quembra(qobject_cast<QuembraProcessor*>(processor))
{
}

// Does nothing unless the processor, its data map and the bank are all there.
void NetworkProcessorQuembra::buildInterface()
{
    NetworkMeterBank* bank = meterBank();
    if (!quembra || !quembra->dataMap() || !bank)
        return;
    // Looks a parameter up by path and registers the item as its listener; a path the processor
    // doesn't have gives null.
    const auto watched = [this](const QString& path) -> QuembraParameter* {
        QuembraParameter* parameter = quembra->getParameter(path);
        if (parameter)
            quembra->addParamListener(parameter->id(), this);
        return parameter;
    };
    // Mode 0, joining nothing, stands if the parameter is missing, and setRoutingMode still runs
    // with it.
    int mode = 0;
    if (const QuembraParameter* routing = watched(QLatin1String(QuembraDataMap::outputModePath))) {
        bank->routingParameterId = routing->id();
        mode = routing->value().toInt();
    }
    quembra->setRoutingMode(bank, mode);
    for (int k = 0; k < quembraChannels; ++k) {
        if (const QuembraParameter* speaker = watched(QStringLiteral("spkr/devices/speaker_id_Ch%1").arg(letter(k)))) {
            // The channel number is stored with the id, because valueChanged needs it to tell
            // which channel a speaker change belongs to.
            watchedParams.emplace_back(k, speaker->id());
            // Zero is skipped, so such a channel keeps what setRoutingMode has just set up.
            if (speaker->value().toInt() != 0)
                quembra->applyOutputMode(bank, k, speaker->value().toInt());
        }
    }
    const std::vector<NetworkLabelledMeter*>& meters = bank->meters();
    // Returns null past either end of the bank or when the meter there is of the other kind, so an
    // input isn't paired with an output on a bank with few inputs.
    const auto sameKindAt = [&meters](int position, const NetworkLabelledMeter* meter) -> NetworkLabelledMeter* {
        if (position < 0 || position >= int(meters.size()))
            return nullptr;
        NetworkLabelledMeter* other = meters[std::size_t(position)];
        return other->bar()->channel().kind() == meter->bar()->channel().kind() ? other : nullptr;
    };
    for (int j = 0; j < int(meters.size()); ++j) {
        NetworkLabelledMeter* meter = meters[std::size_t(j)];
        const AudioChannelInfo channel = meter->bar()->channel();
        const bool input = channel.kind() == AudioChannelInfo::Input;
        // The number in the path is the channel's index within its kind, not its place in the
        // bank: output 1 uses "spkr/1/out_mute/enable".
        const QString mutePath = input ? QStringLiteral("spkr/%1/in_mute/enable") : QStringLiteral("spkr/%1/out_mute/enable");
        if (const QuembraParameter* mute = watched(mutePath.arg(channel.index()))) {
            meter->setMute(mute->uintAt(0) != 0);
            meter->muteParameterId = mute->id();
            connect(meter, &NetworkLabelledMeter::muteClicked, this, &NetworkProcessor::meterMuteClicked,
                    Qt::UniqueConnection);
        }
        if (!input)
            continue;
        if (const QuembraParameter* name =
                watched(QStringLiteral("ampli/dev_labels/Ch%1_zone_name").arg(letter(channel.index()))))
            meter->nameParameterId = name->id();
        // Here the place in the bank counts: only even places head a group of inputs.
        if (j % 2 != 0)
            continue;
        std::vector<NetworkLabelledMeter*> pair;
        // The first input may be joined with the next three or just the next one, so it lists all
        // three; the input at place 2 lists only place 3.
        for (int partner : j == 0 ? std::vector<int>{1, 2, 3} : std::vector<int>{j + 1})
            if (NetworkLabelledMeter* other = sameKindAt(partner, meter))
                pair.push_back(other);
        meter->setBridgedMeters(pair);
        // Mode 4 gives the first input a span of 4 and the third none. Mode 3 gives both the first
        // and the third a span of 2.
        if (j == 0) {
            if (mode == allJoined)
                meter->setBridgeMode(allJoined);
            else if (mode & firstPairJoined)
                meter->setBridgeMode(pairSpan);
        } else if (j == 2 && (mode & secondPairJoined)) {
            meter->setBridgeMode(pairSpan);
        }
    }
}

// The power button and speaker branches return once handled; a routing change goes on through the
// searches below.
void NetworkProcessorQuembra::valueChanged(int parameterId, const QVariant& value)
{
    NetworkMeterBank* bank = meterBank();
    if (parameterId == 0 || !bank || !quembra)
        return;
    if (parameterId == bank->routingParameterId) {
        quembra->setRoutingMode(bank, value.toInt());
    } else if (powerButton() && parameterId == powerButton()->paramId) {
        powerButton()->setOn(firstElementSet(value));
        powerButton()->update();
        return;
    } else {
        for (const auto& [key, id] : watchedParams)
            if (id == parameterId) {
                quembra->applyOutputMode(bank, key, value.toInt());
                return;
            }
    }
    // Mutes of this family carry their state in the first element.
    for (NetworkLabelledMeter* meter : bank->meters())
        if (meter->muteParameterId == parameterId) {
            // Must come before the shared search, which would turn the value into a bool directly:
            // Qt reads a list as false, so a muted channel would show as open.
            meter->setMute(firstElementSet(value));
            return;
        }
    applyToMeters(parameterId, value);
}

// Sets links on the inputs alone. Without a map, or with no channel entry for an input, its link
// stays as it was.
void NetworkProcessorQuembra::updateChannelLinks()
{
    NetworkMeterBank* bank = meterBank();
    const QuembraDataMap* map = quembra ? quembra->dataMap() : nullptr;
    if (!bank)
        return;
    for (int k = 0; k < quembraChannels; ++k) {
        NetworkLabelledMeter* meter = bank->findMeter(AudioChannelInfo::input(k));
        const std::vector<QuembraChannelMap*>* inputs = map ? &map->inputChannels() : nullptr;
        if (!meter || !inputs || k >= int(inputs->size()) || !(*inputs)[std::size_t(k)])
            continue;
        meter->setChannelLink(linkNumberOf((*inputs)[std::size_t(k)]->channelEqualizer()));
    }
}

} // namespace zok
