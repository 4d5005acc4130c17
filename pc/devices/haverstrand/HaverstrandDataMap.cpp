#include "devices/haverstrand/HaverstrandDataMap.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvSourceRoutingMonitor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "model/ProcessorEqualizer.h"

#include <algorithm>

namespace zok {

HaverstrandDataMap::HaverstrandDataMap(DefinitionFile definitions, const QString& modelCode, node::BaseNode* parent)
    : ModelNode(parent)
    , name_(modelCode)
    , definitions_(std::move(definitions))
{
    initSendTimer();
    internal_ = isInternalMode();
    if (definitions_)
        build();
}

HaverstrandDataMap::HaverstrandDataMap(node::BaseNode* parent)
    : ModelNode(parent)
{
    initSendTimer();
    internal_ = isInternalMode();
}

HaverstrandDataMap::HaverstrandDataMap(const HaverstrandDataMap& other)
    : QObject()
    , ModelNode(other)
    , DeviceNameSource()
    , ProcParametersI()
    , name_(other.name_)
    , definitions_(other.definitions_)
{
    initSendTimer();
    internal_ = isInternalMode();
    if (definitions_) {
        build();
        copyValuesFrom(other);
        return;
    }
    for (const auto& parameter : other.parameters_)
        if (parameter)
            addParameter(parameter->definition())->copyValueFrom(*parameter);
    for (const HvEqualizerData* channel : other.channels_)
        addChannel(new HvEqualizerData(*channel));
}

HaverstrandDataMap::~HaverstrandDataMap()
{
    beginDestruction();
    notifyRemoved();
    sendTimer_.stop();
    channels_.clear();
    for (HvChannelMap* map : std::vector<HvChannelMap*>(inputs_.begin(), inputs_.end()))
        delete map;
    for (HvChannelMap* map : std::vector<HvChannelMap*>(zones_.begin(), zones_.end()))
        delete map;
    for (HvChannelMap* map : std::vector<HvChannelMap*>(outputs_.begin(), outputs_.end()))
        delete map;
    inputs_.clear();
    zones_.clear();
    outputs_.clear();
    addedChannels_.clear();
    routingMonitor_.reset();
    systemParameters_.clear();
    meterPairs_.clear();
    sendQueue_.clear();
    parameters_.clear();
    enums_.clear();
}

HaverstrandDataMap* HaverstrandDataMap::createForModel(const QString& modelCode, node::BaseNode* parent)
{
    enum Model { KVQ7111, KVQ7113, KVQ7217 };
    static const struct
    {
        const char* prefix;
        Model model;
    } models[] = {{"KVQ7111", KVQ7111}, {"KVQ7113", KVQ7113}, {"KVQ7217", KVQ7217}};
    for (const auto& entry : models) {
        if (!modelCode.startsWith(QLatin1String(entry.prefix), Qt::CaseInsensitive))
            continue;
        DefinitionLibrary* library = DefinitionLibrary::existingInstance();
        const auto definition = library ? library->sharedByIdent(modelCode) : nullptr;
        if (!definition || !definition->networkData || !definition->networkData->haverstrandParameters)
            return nullptr;
        DefinitionFile file = definition->networkData->haverstrandParameters;
        switch (entry.model) {
        case KVQ7111:
            return new ProcParamMapKVQ7111(std::move(file), modelCode, parent);
        case KVQ7113:
            return new ProcParamMapKVQ7113(std::move(file), modelCode, parent);
        case KVQ7217:
            return new ProcParamMapKVQ7217(std::move(file), modelCode, parent);
        }
    }
    return nullptr;
}

void HaverstrandDataMap::build()
{
    for (const auto& [id, type] : definitions_->enums())
        enums_.emplace(id, std::make_unique<HvEnum>(&type));
    for (const HvPDFParameter* definition : definitions_->parameters()) {
        HvParameter* parameter = addParameter(definition);
        if (parameter && definition->meter)
            addMeter(parameter);
    }

    int counts[HvChannelInfo::lastBank + 1] = {};
    countBanks(counts);
    const auto addInputs = [this](int bank, int count) {
        for (int index = 0; index < count; ++index)
            inputs_.push_back(new HvInputMap(this, HvChannelInfo(bank, index), *definitions_));
    };
    addInputs(HvChannelInfo::Analog, counts[HvChannelInfo::Analog]);
    addInputs(HvChannelInfo::Spdif, counts[HvChannelInfo::Spdif]);
    addInputs(HvChannelInfo::Mix, channelCount("MIX.COUNT"));
    addInputs(HvChannelInfo::Generator, 1);
    addInputs(HvChannelInfo::Dante, counts[HvChannelInfo::Dante]);

    const auto fileGroup = [this](HvChannelMap& map) {
        int first = 0, end = 0;
        if (!definitions_->groupRange(map.channel().toString(), first, end))
            return;
        for (int index = first; index < end; ++index)
            if (HvParameter* parameter = parameterAt(index))
                map.addParameter(parameter);
    };
    const int zoneCount = channelCount("ZONE.COUNT");
    for (int index = 0; index < zoneCount; ++index) {
        zones_.push_back(new HvZoneMap(this, HvChannelInfo::zone(index)));
        fileGroup(*zones_.back());
    }
    const int outputCount = channelCount("OUT.COUNT");
    for (int index = 0; index < outputCount; ++index) {
        outputs_.push_back(new HvOutputMap(this, HvChannelInfo::output(index)));
        fileGroup(*outputs_.back());
    }
    rebuildChannelList();
    collectSystemParameters();
    routingMonitor_ = std::make_unique<HvSourceRoutingMonitor>(this, QLatin1String(routingParameter));
    takePresetLibrary();
}

void HaverstrandDataMap::addMeter(HvParameter* parameter)
{
    const QString fullName = parameter->name();
    const int dot = fullName.indexOf(QLatin1Char('.'), 1);
    const QString channelName = dot > 0 ? fullName.left(dot) : fullName;
    const bool isClip = fullName.endsWith(QLatin1String(".CLIP"));
    const float lo = parameter->minimum().toFloat();
    const float hi = parameter->maximum().toFloat();
    if (meterTable_.empty() || meterTable_.back().name != channelName) {
        meterTable_.push_back(HvMeterRange{channelName, 0.0f, 0.0f, 0.0f, 0.0f});
        meterPairs_.emplace_back(nullptr, nullptr);
    }
    HvMeterRange& row = meterTable_.back();
    if (isClip) {
        row.clipMinimum = lo;
        row.clipMaximum = hi;
        meterPairs_.back().second = parameter;
    } else {
        row.levelMinimum = lo;
        row.levelMaximum = hi;
        meterPairs_.back().first = parameter;
    }
}

void HaverstrandDataMap::countBanks(int counts[HvChannelInfo::lastBank + 1]) const
{
    for (const auto& [id, type] : definitions_->enums()) {
        if (type.var != QLatin1String("IID"))
            continue;
        for (const HvPDFEnumValue& item : type.values) {
            if (!item.isInteger || item.intValue < 0)
                continue;
            const int bank = item.intValue / HvChannelInfo::codesPerBank;
            const int count = item.intValue % HvChannelInfo::codesPerBank + 1;
            if (bank < HvChannelInfo::Analog || bank > HvChannelInfo::lastBank)
                continue;
            if (count > maximumChannelCount) {
                qCDebug(haverstrandLog) << "Haverstrand: input id out of range" << item.intValue;
                continue;
            }
            counts[bank] = std::max(counts[bank], count);
        }
        return;
    }
}

int HaverstrandDataMap::channelCount(const char* name) const
{
    const HvPDFParameter* definition = definitions_->findParameter(QLatin1String(name));
    const int count = definition ? definition->defaultValue.toInt() : 0;
    if (count > maximumChannelCount) {
        qCDebug(haverstrandLog) << "Haverstrand:" << name << "out of range" << count;
        return fallbackChannelCount;
    }
    return count > 0 ? count : fallbackChannelCount;
}

void HaverstrandDataMap::collectSystemParameters()
{
    static const char* const prefixes[] = {"ROUT-", "VC-", "SETUP", "SYSTEM"};
    const std::vector<HvPDFGroup>& groups = definitions_->groups();
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        if (group->name.isEmpty() || group->name.at(0) <= QLatin1Char('Q'))
            break;
        const bool system = std::any_of(std::begin(prefixes), std::end(prefixes), [&](const char* prefix) {
            return group->name.startsWith(QLatin1String(prefix));
        });
        if (!system)
            continue;
        for (int index = group->first; index < group->end; ++index) {
            HvParameter* parameter = parameterAt(index);
            if (parameter && !parameter->definition()->meter)
                systemParameters_.emplace(index, parameter);
        }
    }
}

void HaverstrandDataMap::takePresetLibrary()
{
    DefinitionLibrary* library = DefinitionLibrary::existingInstance();
    const auto definition = library ? library->sharedByIdent(name_) : nullptr;
    const bool packaged = definition && definition->networkData && definition->networkData->haverstrandPresets;
    presetLibrary_.assign(packaged ? definition->networkData->haverstrandPresets.get() : nullptr);
}

void HaverstrandDataMap::copyValuesFrom(const HaverstrandDataMap& other)
{
    // The equalizers first: what they write into the parameters is then replaced by
    // the stored values, which tell nobody.
    for (size_t i = 0; i < channels_.size() && i < other.channels_.size(); ++i) {
        ProcessorEqualizer* mine = channels_[i]->channelEqualizer();
        const ProcessorEqualizer* theirs = other.channels_[i]->channelEqualizer();
        if (mine && theirs)
            mine->EQData::copyFrom(*theirs);
    }
    for (size_t index = 0; index < parameters_.size() && index < other.parameters_.size(); ++index)
        if (parameters_[index] && other.parameters_[index])
            parameters_[index]->copyValueFrom(*other.parameters_[index]);
    sendTimer_.stop();
    sendQueue_.clear();
}

void HaverstrandDataMap::rebuildChannelList()
{
    channels_.clear();
    for (const std::vector<HvChannelMap*>& maps :
         {std::vector<HvChannelMap*>(inputs_.begin(), inputs_.end()), std::vector<HvChannelMap*>(outputs_.begin(), outputs_.end())})
        for (HvChannelMap* map : maps)
            if (map->equalizer())
                channels_.push_back(map->equalizer());
    for (const auto& added : addedChannels_)
        channels_.push_back(added.get());
}

std::vector<node::BaseNode*> HaverstrandDataMap::getChildren() const
{
    std::vector<node::BaseNode*> children;
    const auto add = [&children](HvChannelMap* map) {
        children.push_back(map);
        for (node::BaseNode* child : map->getChildren())
            children.push_back(child);
    };
    std::for_each(inputs_.begin(), inputs_.end(), add);
    std::for_each(zones_.begin(), zones_.end(), add);
    std::for_each(outputs_.begin(), outputs_.end(), add);
    for (const auto& added : addedChannels_)
        children.push_back(added.get());
    return children;
}

HvParameter* HaverstrandDataMap::addParameter(const HvPDFParameter* definition)
{
    if (!definition)
        return nullptr;
    if (definition->enumType && !enums_.count(definition->enumId))
        enums_.emplace(definition->enumId, std::make_unique<HvEnum>(definition->enumType));
    auto parameter = std::make_unique<HvParameter>(this, definition);
    HvParameter* added = parameter.get();
    if (definitions_ && definition->index > 0) {
        if (parameters_.size() <= size_t(definition->index))
            parameters_.resize(size_t(definition->index) + 1);
        parameters_[size_t(definition->index)] = std::move(parameter);
    } else {
        parameters_.push_back(std::move(parameter));
    }
    return added;
}

void HaverstrandDataMap::addChannel(HvEqualizerData* channel)
{
    addedChannels_.emplace_back(channel);
    channel->node::BaseNode::setParent(this);
    channels_.push_back(channel);
}

void HaverstrandDataMap::removeChannel(HvEqualizerData* channel)
{
    const auto found = std::find_if(addedChannels_.begin(), addedChannels_.end(),
                                    [channel](const auto& added) { return added.get() == channel; });
    if (found == addedChannels_.end())
        return;
    channels_.erase(std::remove(channels_.begin(), channels_.end(), channel), channels_.end());
    addedChannels_.erase(found);
}

} // namespace zok
