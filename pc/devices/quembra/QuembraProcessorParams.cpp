#include "devices/quembra/QuembraProcessor.h"

#include "assistant/services/BandValues.h"
#include "devices/processor/services/ParamAddress.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "model/ProcessorEqualizer.h"

// The processor operations through which the panels reach a Quembra amplifier's
// parameters: by 1-based index, by channel key and filter key, by slash path.

namespace zok {

namespace {

constexpr int zoneNameLabel = 1;
constexpr int muteLabel = 2;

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

QuembraChannelMap* QuembraProcessor::channelMapForKey(AudioChannelInfo channel) const
{
    if (!map_ || (channel.bits & QuembraDataMap::invalidChannelBit))
        return nullptr;
    const std::vector<QuembraChannelMap*>* channels = channel.kind() == AudioChannelInfo::Input    ? &map_->inputChannels()
                                                      : channel.kind() == AudioChannelInfo::Output ? &map_->outputChannels()
                                                                                                   : nullptr;
    if (!channels)
        return nullptr;
    const int index = channelIndexOfKey(channel.bits);
    for (QuembraChannelMap* candidate : *channels)
        if (candidate->channelIndex() == index)
            return candidate;
    return nullptr;
}

QuembraParameter* QuembraProcessor::parameterById(int paramId) const
{
    return map_ ? map_->parameterByIndex(paramId) : nullptr;
}

bool QuembraProcessor::describe(const QuembraParameter* parameter, ProcParamInfo* out) const
{
    if (!parameter || !out)
        return false;
    out->id = parameter->id();
    out->value = parameter->value();
    out->minimum = parameter->minimum();
    out->maximum = parameter->maximum();
    out->choiceCount = (parameter->typeFlags() & VospaParameterValue::arrayFlag) ? int32_t(parameter->maxLength()) : 1;
    return true;
}

void QuembraProcessor::setChannelParamBool(AudioChannelInfo, int paramId, bool value)
{
    if (QuembraParameter* parameter = parameterById(paramId))
        parameter->setValue(value ? 1 : 0);
}

void QuembraProcessor::toggleChannelParam(int paramId, AudioChannelInfo)
{
    if (QuembraParameter* parameter = parameterById(paramId))
        parameter->setValue(parameter->uintAt(0) == 0 ? 1 : 0);
}

void QuembraProcessor::setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text)
{
    QuembraParameter* parameter = parameterById(paramId);
    if (parameter && channelMapForKey(channel))
        parameter->setValue(QVariant(text));
}

EQData* QuembraProcessor::channelEQ(AudioChannelInfo channel)
{
    QuembraChannelMap* map = channelMapForKey(channel);
    return map ? map->channelEqualizer() : nullptr;
}

void QuembraProcessor::setFilterRole(AudioChannelInfo channel, int eqDataFilterIndex, int role, const QVariant& value)
{
    QuembraChannelMap* map = channelMapForKey(channel);
    EQData* eq = map ? map->channelEqualizer() : nullptr;
    const BandValues* band = eq ? eq->bandAt(eqDataFilterIndex) : nullptr;
    if (!band)
        return;
    const eq_data::FilterT key = band->filterType();
    switch (role) {
    case FrequencyCode:
        map->filterFreqChanged(key, value.toFloat());
        break;
    case GainCode:
        map->filterGainChanged(key, value.toFloat());
        break;
    case QCode:
        map->filterQFactorChanged(key, value.toFloat());
        break;
    case EnableCode:
        map->filterEnabledChanged(key, value.toBool());
        break;
    default:
        break;
    }
}

void QuembraProcessor::setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq)
{
    setFilterRole(channel, eqDataFilterIndex, FrequencyCode, freq);
}

void QuembraProcessor::setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain)
{
    setFilterRole(channel, eqDataFilterIndex, GainCode, gain);
}

void QuembraProcessor::setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q)
{
    setFilterRole(channel, eqDataFilterIndex, QCode, q);
}

void QuembraProcessor::setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb)
{
    setFilterRole(channel, eqDataFilterIndex, EnableCode, enb);
}

bool QuembraProcessor::paramInfoByName(AudioChannelInfo, const QString& name, ProcParamInfo* out)
{
    return describe(getParameter(name), out);
}

bool QuembraProcessor::channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out)
{
    const QuembraChannelMap* map = channelMapForKey(channel);
    return map && describe(map->group().findById(paramId), out);
}

bool QuembraProcessor::filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out)
{
    const QuembraChannelMap* map = channelMapForKey(channel);
    return map && describe(map->parameterFor(filterOfKey(filterKey), paramCode), out);
}

bool QuembraProcessor::channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out)
{
    if (kind == zoneNameLabel) {
        const int index = channelIndexOfKey(channel.bits);
        if (channel.kind() != AudioChannelInfo::Input || (channel.bits & QuembraDataMap::invalidChannelBit)
            || index >= QuembraDataMap::channelCount)
            return false;
        return paramInfoByName(channel, QStringLiteral("ampli/dev_labels/Ch%1_zone_name").arg(QChar('A' + index)), out);
    }
    if (kind == muteLabel)
        return filterParamInfo(channel, 0, MuteCode, out);
    return false;
}

void QuembraProcessor::addParamListener(int paramId, ParamChangeListener* listener)
{
    if (QuembraParameter* parameter = parameterById(paramId))
        parameter->addListener(listener);
}

void QuembraProcessor::removeParamListener(ParamChangeListener* listener)
{
    if (!map_)
        return;
    for (QuembraParameter* parameter : map_->parameters())
        parameter->removeListener(listener);
}

int QuembraProcessor::addAmpStatusListener(QuembraMeterListener* listener)
{
    return map_ ? map_->addMeterListener(QLatin1String(ampStatusPath), listener) : -1;
}

int QuembraProcessor::addSpeakerStatusListener(int channel, QuembraMeterListener* listener)
{
    if (!map_ || channel < 0 || channel > 9)
        return -1;
    QString path = QLatin1String(speakerStatusPath);
    path.replace(QLatin1Char('$'), QChar('0' + channel));
    return map_->addMeterListener(path, listener);
}

QString QuembraProcessor::channelName(uint32_t channelKey) const
{
    AudioChannelInfo channel;
    channel.bits = channelKey;
    if (const QuembraChannelMap* map = channelMapForKey(channel))
        return map->channelLetters();
    return QString(QChar('A' + channelIndexOfKey(channelKey)));
}

} // namespace zok
