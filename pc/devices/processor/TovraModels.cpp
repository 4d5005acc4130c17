/*
 * Fills the capture lists of a device state from a model's parameter table and gives the amplifier
 * and KV72 processors their channel selection and bridge coupling. A constructor runs after the
 * base has settled product and map, so the lists and links are made from those. Later a change of
 * a bridge parameter arrives in valueChanged, passes through the base towards the device and then
 * switches the load type of the same output. Binding a device goes through the base first and then
 * reselects the panel's channel.
 */
#include "devices/processor/TovraModels.h"

#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/OnlineDeviceRecord.h"

#include <algorithm>

namespace zok {

namespace {
const char* const deviceBlobName = "OEMDataBlob";
} // namespace

void prepareDeviceStateLists(const QString& modelName, OnlineDeviceState* state)
{
    if (!state)
        return;
    const OnlineDeviceRecord* record = OnlineDeviceManager::instance()->getDevice(modelName);
    if (!record)
        return;
    // The counts go in before any entry, because the loops below index the state's input and
    // output lists by the record's channel numbers.
    state->setChannelCounts(record->inputs().size(), record->outputs().size());
    const auto enter = [&](const OnlineDeviceRecord::Channel& ids, OnDevState::ParmVec& values) {
        constexpr int firstGroup = 1;
        constexpr int lastGroup = 3;
        for (int id : ids) {
            PParam parameter;
            if (!record->copyParam(id, parameter))
                continue;
            // Groups 1, 2 and 3 become modes 0, 1 and 2; a parameter of group 0 or 4 is left out
            // of the capture.
            const int group = parameter.groupCode();
            if (group >= firstGroup && group <= lastGroup)
                state->addEntry(values, id, group - firstGroup);
        }
    };
    enter(record->deviceIds(), state->deviceValues());
    // The device's blob is what tells whether it can be pulled from and which Sablinks
    // it holds: the capture must hold it whatever its group.
    for (int id : record->deviceIds()) {
        PParam parameter;
        if (!record->copyParam(id, parameter) || parameter.name() != QLatin1String(deviceBlobName))
            continue;
        const auto& entries = state->deviceValues().entries;
        // A blob of group 2 is already listed as mode 1 by the pass above and must not be entered
        // twice; one of group 5 was left out and is added here as Ordinary.
        if (std::none_of(entries.begin(), entries.end(), [id](const auto& entry) { return entry.id == id; }))
            state->addEntry(state->deviceValues(), id, OnDevState::ParmVec::Ordinary);
        break;
    }
    for (int i = 0; i < record->inputs().size(); ++i)
        enter(record->inputs()[i], state->inputValues()[size_t(i)]);
    for (int i = 0; i < record->outputs().size(); ++i)
        enter(record->outputs()[i], state->outputValues()[size_t(i)]);
}

void TovraChannelSelection::select(AudioChannelInfo channel)
{
    if (channel.kind() != current.kind() || channel.index() != current.index())
        current = channel;
}

AudioChannelInfo TovraChannelSelection::whenBound() const
{
    // A negative index stands for no selection: input -1 turns into input 0, while output 3 stays
    // output 3.
    return current.index() < 0 ? AudioChannelInfo::input(0) : current;
}

TovraAmplifier::TovraAmplifier(node::BaseNode* parent, const QString& productName)
    : TovraProcessor(parent, productName)
{
    prepareDeviceStateLists(this->productName(), deviceState());
    linkAmpBridges();
}

TovraAmplifier::TovraAmplifier(const TovraAmplifier& other)
    : TovraProcessor(other)
    , selection(other.selection)
{
    // The base has cloned the map by now, so the links are found in the copy's own parameters
    // instead of being taken from the other amplifier.
    linkAmpBridges();
}

Processor* TovraAmplifier::clone() const
{
    return new TovraAmplifier(*this);
}

void TovraAmplifier::linkAmpBridges()
{
    TovraParamMap* parameters = paramMap();
    if (!parameters)
        return;
    // Only even outputs are looked at: with four outputs, 0 and 2. An output lacking either
    // parameter gets no link.
    for (int index = 0; index < parameters->outputCount(); index += 2) {
        TovraChanMap* output = parameters->output(index);
        const auto bridge = output->findParamObjectBySuffix(QStringLiteral("AmpBridge"));
        if (bridge == output->params().end())
            continue;
        const auto loadType = output->findParamObjectBySuffix(QStringLiteral("DriverLoadType"));
        if (loadType == output->params().end())
            continue;
        links.push_back({bridge->first, loadType->first, true, AudioChannelInfo::output(index)});
        bridge->second.addListener(this);
    }
}

void TovraAmplifier::selectChannel(AudioChannelInfo channel)
{
    selection.select(channel);
}

void TovraAmplifier::attachOnlineDevice(OnlineDevice* candidate)
{
    if (candidate != onlineDevice())
        TovraProcessor::attachOnlineDevice(candidate);
    // Runs for the device already bound too. Null leaves the selection alone, so the next device
    // meets the channel chosen last.
    if (candidate)
        selectChannel(selection.whenBound());
}

void TovraAmplifier::valueChanged(int parameterId, const QVariant& value)
{
    TovraProcessor::valueChanged(parameterId, value);
    for (const AmpBridgeLink& link : links) {
        if (link.ampBridgeId != parameterId || !link.active)
            continue;
        // The link holds ids and a channel, not pointers, so the load type is looked up at each
        // change and a link whose target is gone is skipped.
        TovraChanMap* output = chanMapForKey(link.channel);
        ProcParamI* found = output ? output->param(link.driverLoadTypeId) : nullptr;
        PParam* loadType = found ? found->toPParam() : nullptr;
        if (!loadType)
            continue;
        loadType->setEnumIndex(value.toBool() ? 1 : 0);
        // A listener may leave while it reloads.
        const std::set<ParamChangeListener*> listeners = loadType->listeners();
        // The loop walks the copied set, which a departure cannot disturb, and the lookup in the
        // live set passes over a listener that an earlier callback removed.
        for (ParamChangeListener* listener : listeners)
            if (loadType->listeners().count(listener))
                listener->reloaded(loadType->id());
    }
}

ProcessorKV72::ProcessorKV72(node::BaseNode* parent, const QString& productName)
    : TovraProcessor(parent, productName)
{
    prepareDeviceStateLists(this->productName(), deviceState());
}

void ProcessorKV72::selectChannel(AudioChannelInfo channel)
{
    selection.select(channel);
}

void ProcessorKV72::attachOnlineDevice(OnlineDevice* candidate)
{
    if (candidate != onlineDevice())
        TovraProcessor::attachOnlineDevice(candidate);
    if (candidate)
        selectChannel(selection.whenBound());
}

} // namespace zok
