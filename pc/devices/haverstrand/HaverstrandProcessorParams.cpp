#include "devices/haverstrand/HaverstrandProcessor.h"

#include "assistant/services/BandValues.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/processor/services/ParamAddress.h"
#include "model/ProcessorEqualizer.h"

// The processor operations through which the panels and the network view reach a
// Haverstrand amplifier's parameters: by definition index, by channel key and filter
// key, by full name. Channel keys of kind 0 name the zones, of kind 2 the outputs.

namespace zok {

namespace {

constexpr int zoneNameLabel = 1;
constexpr int muteLabel = 2;
constexpr uint32_t invalidChannelBit = 1u << 23;
constexpr int namedZones = 4;

int channelIndexOfKey(uint32_t key)
{
    return int((key >> 8) & 0xFFFF);
}

eq_data::FilterT filterOfKey(int filterKey)
{
    const auto bits = uint32_t(filterKey);
    return eq_data::FilterT(uint8_t(bits & 0xFF), uint8_t((bits >> 8) & 0xFF), (bits >> 16) & 0x3FFF);
}

} // namespace

int HaverstrandProcessor::channelCount() const
{
    return map_ ? int(map_->inputs().size()) : HaverstrandDataMap::fallbackChannelCount;
}

int HaverstrandProcessor::inputCount(int bank) const
{
    return map_ ? map_->inputCount(bank) : HaverstrandDataMap::fallbackChannelCount;
}

HvChannelMap* HaverstrandProcessor::channelMapForKey(AudioChannelInfo channel) const
{
    if (!map_ || (channel.bits & invalidChannelBit))
        return nullptr;
    const auto index = size_t(channelIndexOfKey(channel.bits));
    switch (channel.kind()) {
    case AudioChannelInfo::Input:
        return index < map_->zones().size() ? map_->zones()[index] : nullptr;
    case AudioChannelInfo::Output:
        return index < map_->outputs().size() ? map_->outputs()[index] : nullptr;
    default:
        return nullptr;
    }
}

HvEqualizerData* HaverstrandProcessor::equalizerForKey(AudioChannelInfo channel) const
{
    const HvChannelMap* map = channelMapForKey(channel);
    return map ? map->equalizer() : nullptr;
}

HvParameter* HaverstrandProcessor::parameterById(int paramId) const
{
    return map_ ? map_->parameterAt(paramId) : nullptr;
}

bool HaverstrandProcessor::describe(const HvParameter* parameter, ProcParamInfo* out) const
{
    if (!parameter || !out)
        return false;
    out->id = parameter->id();
    out->value = parameter->value();
    out->minimum = parameter->minimum();
    out->maximum = parameter->maximum();
    out->choiceCount = parameter->maxLength() >= 2 ? int32_t(parameter->maxLength()) : 1;
    return true;
}

void HaverstrandProcessor::setChannelParamBool(AudioChannelInfo, int paramId, bool value)
{
    if (HvParameter* parameter = parameterById(paramId))
        parameter->setBool(value);
}

void HaverstrandProcessor::toggleChannelParam(int paramId, AudioChannelInfo)
{
    if (HvParameter* parameter = parameterById(paramId))
        parameter->setBool(parameter->value().toUInt() == 0);
}

void HaverstrandProcessor::setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text)
{
    HvParameter* parameter = parameterById(paramId);
    if (parameter && channelMapForKey(channel))
        parameter->setValue(text);
}

EQData* HaverstrandProcessor::channelEQ(AudioChannelInfo channel)
{
    HvEqualizerData* equalizer = equalizerForKey(channel);
    return equalizer ? equalizer->channelEqualizer() : nullptr;
}

namespace {

// The setter of the equalizer's band at the flat index; nothing without that band.
template <typename Value>
void setBandValue(HvEqualizerData* equalizer, int eqDataFilterIndex, void (HvEqualizerData::*setter)(eq_data::FilterT, Value),
                  Value value)
{
    EQData* eq = equalizer ? equalizer->channelEqualizer() : nullptr;
    if (const BandValues* band = eq ? eq->bandAt(eqDataFilterIndex) : nullptr)
        (equalizer->*setter)(band->filterType(), value);
}

} // namespace

void HaverstrandProcessor::setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq)
{
    setBandValue(equalizerForKey(channel), eqDataFilterIndex, &HvEqualizerData::filterFreqChanged, freq);
}

void HaverstrandProcessor::setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain)
{
    setBandValue(equalizerForKey(channel), eqDataFilterIndex, &HvEqualizerData::filterGainChanged, gain);
}

void HaverstrandProcessor::setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q)
{
    setBandValue(equalizerForKey(channel), eqDataFilterIndex, &HvEqualizerData::filterQFactorChanged, q);
}

void HaverstrandProcessor::setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb)
{
    setBandValue(equalizerForKey(channel), eqDataFilterIndex, &HvEqualizerData::filterEnabledChanged, enb);
}

bool HaverstrandProcessor::paramInfoByName(AudioChannelInfo, const QString& name, ProcParamInfo* out)
{
    return map_ && describe(map_->getParameter(name), out);
}

bool HaverstrandProcessor::channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out)
{
    const HvChannelMap* map = channelMapForKey(channel);
    if (!map)
        return false;
    const auto found = map->parametersById().find(paramId);
    return found != map->parametersById().end() && describe(found->second, out);
}

bool HaverstrandProcessor::filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out)
{
    HvChannelMap* map = channelMapForKey(channel);
    ProcParamI* found = nullptr;
    return map && map->eqParam(filterOfKey(filterKey), paramCode, &found) && describe(found->toHvParameter(), out);
}

bool HaverstrandProcessor::channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out)
{
    if (kind == zoneNameLabel) {
        const int index = channelIndexOfKey(channel.bits);
        if (channel.kind() != AudioChannelInfo::Input || (channel.bits & invalidChannelBit) || index >= namedZones)
            return false;
        return paramInfoByName(channel, QStringLiteral("ZONE-%1.NAME").arg(QChar('A' + index)), out);
    }
    if (kind == muteLabel)
        return filterParamInfo(channel, 0, MuteCode, out);
    return false;
}

void HaverstrandProcessor::addParamListener(int paramId, ParamChangeListener* listener)
{
    if (HvParameter* parameter = parameterById(paramId))
        parameter->addListener(listener);
}

void HaverstrandProcessor::removeParamListener(ParamChangeListener* listener)
{
    if (map_)
        map_->forgetListener(listener);
}

void HaverstrandProcessor::pullOnNextSync()
{
    forcePull_ = false;
    if (!deviceState_)
        forcePull_ = true;
}

} // namespace zok
