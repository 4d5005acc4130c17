/*
 * Ties the item's meters to the parameters of a Tovra processor, which are found through one
 * channel map per input and output. buildInterface walks the inputs and then the outputs alongside
 * the meters, shows the present values, stores the ids and subscribes the item to the mutes,
 * names, sources and bridge settings. Changes come back through valueChanged and the shared search
 * over the meters. A bridge change is also written to the other channel of the pair.
 * releaseParameters ends the listening and clears the processor pointer.
 */
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/ProcParamI.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessorFamilies.h"

#include <QDebug>

namespace zok {

namespace {

// The channel maps' role of a channel's mute and key of an output's source.
constexpr int muteRole = 4;
constexpr int sourceKey = 1;

// Returns an invalid variant when the parameter can't be read; callers test for that and leave the
// meter as it is.
QVariant currentValue(const TovraChanMap& channel, int id)
{
    QVariant value;
    return channel.getParam(id, &value, ParamManagerI::FromProgram) ? value : QVariant();
}

} // namespace

NetworkProcessorTovra::NetworkProcessorTovra(Processor* processor, QWidget* view)
    : NetworkProcessor(processor, view), tovra(qobject_cast<TovraProcessor*>(processor))
{
}

// Releases the listener while this class's members still exist.
NetworkProcessorTovra::~NetworkProcessorTovra()
{
    releaseParameters();
}

void NetworkProcessorTovra::releaseParameters()
{
    // Must come before the pointer is cleared, because paramMap() reaches the map through it.
    if (TovraParamMap* map = paramMap())
        map->releaseListener(this);
    tovra = nullptr;
}

TovraParamMap* NetworkProcessorTovra::paramMap() const
{
    return tovra ? tovra->paramMap() : nullptr;
}

// Binds whatever each channel offers; a parameter that isn't found is skipped, at most with a
// debug line, and the rest is still bound.
void NetworkProcessorTovra::buildInterface()
{
    TovraParamMap* map = paramMap();
    if (!map)
        return;
    NetworkMeterBank* bank = meterBank();
    // Counts on from inputs to outputs and is the place in the bank: with 4 inputs, output 0
    // belongs to meter 4. This needs the bank to hold the inputs first.
    int i = 0;
    const auto bindMute = [this](TovraChanMap& channel, NetworkLabelledMeter* meter, int id) {
        if (meter) {
            const QVariant value = currentValue(channel, id);
            if (value.isValid())
                meter->setMute(value.toBool());
            meter->muteParameterId = id;
            connect(meter, &NetworkLabelledMeter::muteClicked, this, &NetworkProcessor::meterMuteClicked,
                    Qt::UniqueConnection);
        }
        // Stands outside the meter test, so the item is subscribed to an input's mute even if no
        // meter shows it.
        channel.requestSubscription(id, this, true);
    };
    // Finds the name by the end of the parameter's name. The subscription again doesn't depend on
    // a meter.
    const auto bindName = [this](TovraChanMap& channel, NetworkLabelledMeter* meter) {
        int id = 0;
        if (!channel.findParamBySuffix(QStringLiteral("BandName"), &id))
            return;
        channel.requestSubscription(id, this, true);
        if (!meter)
            return;
        meter->nameParameterId = id;
        const QVariant value = currentValue(channel, id);
        if (value.isValid())
            meter->setChannelName(value.toString());
    };
    for (int c = 0; c < map->inputCount(); ++c, ++i) {
        TovraChanMap& channel = *map->input(c);
        NetworkLabelledMeter* meter = (bank ? bank->meterAt(i) : nullptr);
        int id = 0;
        if (channel.paramValueById(muteRole, &id))
            bindMute(channel, meter, id);
        else
            qDebug().noquote() << "NetworkProcessor::buildInterface: failed to connect Mute button to Processor, input"
                               << i;
        bindName(channel, meter);
    }
    for (int c = 0; c < map->outputCount(); ++c, ++i) {
        TovraChanMap& channel = *map->output(c);
        NetworkLabelledMeter* meter = (bank ? bank->meterAt(i) : nullptr);
        // Unlike an input, an output without a meter is passed over whole and gets no
        // subscription.
        if (!meter)
            continue;
        int id = 0;
        if (channel.paramValueById(muteRole, &id))
            bindMute(channel, meter, id);
        else
            qDebug().noquote() << "NetworkProcessor::buildInterface: failed to connect Mute button to Processor";
        if (channel.paramByKey(sourceKey, &id)) {
            const QVariant value = currentValue(channel, id);
            if (value.isValid())
                meter->setStatus(value.toInt());
            meter->sourceParameterId = id;
            channel.requestSubscription(id, this, true);
        } else {
            qDebug().noquote() << "NetworkProcess::buildInterface: failed to connect source select to Processor, output"
                               << i;
        }
        NetAudioMeter* bar = meter->bar();
        // Driver protection is looked for on amplifiers only; other devices, and amplifiers
        // without that parameter, fall back to the limiter's gain reduction.
        if (tovra->isAmplifier() && channel.findParamBySuffix(QStringLiteral("DriverProtect"), &id)) {
            meter->reductionParameterId = id;
            if (const ProcParamI* record = channel.param(id)) {
                // The driver's protection is shown as the headroom it leaves.
                const double minimum = record->minimum().toDouble();
                const double maximum = record->maximum().toDouble();
                bar->setInverted(true);
                bar->setReduction(minimum);
                bar->setSecondReduction(minimum);
                // Set last, so the first reduction ends at the maximum while the second stays at
                // the minimum.
                bar->setReduction(maximum);
            }
        } else if (channel.findParamBySuffix(QStringLiteral("VxLimiterTmaxGainReduction"), &id)) {
            meter->reductionParameterId = id;
        }
        bindName(channel, meter);
        if (channel.findParamBySuffix(QStringLiteral("AmpBridge"), &id)) {
            meter->bridgeParameterId = id;
            channel.requestSubscription(id, this, true);
            // Flipping the lowest bit swaps the places of a pair: 4 gives 5 and 5 gives 4. With 3
            // inputs, the output at place 3 would get the input at place 2, which the kind test
            // rules out.
            NetworkLabelledMeter* partner = (bank ? bank->meterAt(i ^ 1) : nullptr);
            if (partner && partner->bar()->channel().kind() == bar->channel().kind()) {
                std::vector<NetworkLabelledMeter*> pair = meter->bridgedMeters();
                pair.push_back(partner);
                meter->setBridgedMeters(pair);
            }
            const QVariant value = currentValue(channel, id);
            // Follows setBridgedMeters, since applyOutputBridge returns at once for a meter
            // without partners.
            if (value.isValid())
                applyOutputBridge(meter, value.toBool());
        }
    }
}

void NetworkProcessorTovra::valueChanged(int parameterId, const QVariant& value)
{
    applyToMeters(parameterId, value);
}

// Shows the setting through the base class, which acts for the lower channel only, and then brings
// the partner's parameter in line, whichever of the two channels changed.
void NetworkProcessorTovra::applyOutputBridge(NetworkLabelledMeter* meter, bool bridged)
{
    if (!meter || meter->bridgedMeters().empty())
        return;
    NetworkProcessor::applyOutputBridge(meter, bridged);
    // Both channels of a pair carry the same setting.
    NetworkLabelledMeter* partner = meter->bridgedMeters().front();
    TovraParamMap* map = paramMap();
    TovraChanMap* channel = map ? map->chanMapForKey(int(partner->bar()->channel().bits)) : nullptr;
    // A negative id means the partner has no bridge parameter to write to.
    if (!channel || partner->bridgeParameterId < 0)
        return;
    const QVariant current = currentValue(*channel, partner->bridgeParameterId);
    // Writing only a differing value keeps the pair from answering each other endlessly. If output
    // 0 is bridged and output 1 reads false, output 1 is set to true; the change that follows for
    // output 1 finds output 0 already true and writes nothing.
    if (current.isValid() && current.toBool() != bridged)
        channel->setParam(partner->bridgeParameterId, bridged, ParamManagerI::FromProgram, false);
}

} // namespace zok
