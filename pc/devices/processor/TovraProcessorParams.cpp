/*
 * Resolves channel operations to the table of one input or output and forwards parameter reads,
 * writes and subscriptions to the parameter map. Channel calls go through chanMapForKey first; the
 * filter setters then turn a band's position in the EQ data into the filter type that values are
 * set by, and the info calls turn a name or code into a parameter id and end in fillParamInfo. A
 * missing map, channel, band or parameter ends a call with false, null or no effect. Asking the
 * device for a value needs an attached device instead of a map.
 */
#include "assistant/services/BandValues.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/ParamAddress.h"
#include "devices/tarix/OnlineDevice.h"

// The channel operations and the parameter manager part of a Tovra processor: all of
// them reach the parameter map, none without one.

namespace zok {

TovraChanMap* TovraProcessor::chanMapForKey(AudioChannelInfo channel) const
{
    // An AudioChannelInfo can name no channel at all, so that is ruled out before its index is
    // used. Callers only have to test the result for null.
    if (!map || !channel.namesChannel())
        return nullptr;
    return channel.isInput() ? map->input(channel.index()) : map->output(channel.index());
}

// Shared last step of the info calls below. On false nothing in out has been touched, so the
// result has to be looked at first; a null out counts as failure too.
bool TovraProcessor::fillParamInfo(TovraChanMap& channel, int key, ProcParamInfo* out) const
{
    ProcParamI* parameter = channel.param(key);
    if (!parameter || !out)
        return false;
    out->id = key;
    out->value = parameter->value();
    out->minimum = parameter->minimum();
    out->maximum = parameter->maximum();
    const PParam* tovra = parameter->toPParam();
    // A string or byte parameter reports its maximum as the count, so a maximum of 32 gives 32;
    // other kinds report 1. The null test is needed because toPParam can give nothing.
    const bool sized = parameter->isString() || (tovra && tovra->kind() == PParam::ParamValue::Bytes);
    out->choiceCount = sized ? int32_t(out->maximum.toUInt()) : 1;
    return true;
}

void TovraProcessor::setChannelParamBool(AudioChannelInfo channel, int paramId, bool)
{
    toggleChannelParam(paramId, channel);
}

void TovraProcessor::toggleChannelParam(int paramId, AudioChannelInfo channel)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    QVariant current;
    // The new value depends on the stored one: a stored 1 reads as true and is written back as
    // false. If the read fails nothing is written, as there is no value to invert.
    if (channelMap && channelMap->getParam(paramId, &current, FromProgram))
        channelMap->setParam(paramId, !current.toBool(), FromProgram, false);
}

void TovraProcessor::setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    QVariant current;
    // Forced: the map counts texts equal when they trim alike, the user's blanks and
    // letter case are the user's.
    if (channelMap && channelMap->getParam(paramId, &current, FromProgram) && current.toString().trimmed() != text)
        channelMap->setParam(paramId, text, FromProgram, true);
}

EQData* TovraProcessor::channelEQ(AudioChannelInfo channel)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    return channelMap ? channelMap->eqData() : nullptr;
}

// The index is only a position in the channel's EQ data. The band found there supplies the filter
// type, and type and role together pick the value to set. An index without a band changes nothing.
void TovraProcessor::setFilterRole(AudioChannelInfo channel, int eqDataFilterIndex, int role, const QVariant& value)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    const BandValues* band = channelMap ? channelMap->eqData()->bandAt(eqDataFilterIndex) : nullptr;
    if (band)
        channelMap->setEqParam(band->filterType(), role, value);
}

void TovraProcessor::setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq)
{
    setFilterRole(channel, eqDataFilterIndex, FrequencyCode, freq);
}

void TovraProcessor::setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain)
{
    setFilterRole(channel, eqDataFilterIndex, GainCode, gain);
}

void TovraProcessor::setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    const BandValues* band = channelMap ? channelMap->eqData()->bandAt(eqDataFilterIndex) : nullptr;
    if (!band)
        return;
    const eq_data::FilterT key = band->filterType();
    // The filter kind decides where the number goes, so setFilterRole with its fixed role does not
    // serve here. For a low or high shelf 0.7 is written as the slope, for other kinds as the Q,
    // without conversion.
    const bool shelf = key.kind() == eq_data::LSF || key.kind() == eq_data::HSF;
    channelMap->setEqParam(key, shelf ? SlopeCode : QCode, q);
}

void TovraProcessor::setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb)
{
    setFilterRole(channel, eqDataFilterIndex, EnableCode, enb);
}

bool TovraProcessor::paramInfoByName(AudioChannelInfo channel, const QString& name, ProcParamInfo* out)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    int id = -1;
    // The order of the tests matters: id stays -1 until the search fills it, and the short circuit
    // keeps fillParamInfo from running with that value.
    return channelMap && channelMap->findParamBySuffix(name, &id) && fillParamInfo(*channelMap, id, out);
}

bool TovraProcessor::channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    return channelMap && fillParamInfo(*channelMap, paramId, out);
}

bool TovraProcessor::filterParamInfo(AudioChannelInfo channel, int, int paramCode, ProcParamInfo* out)
{
    TovraChanMap* channelMap = chanMapForKey(channel);
    int id = -1;
    return channelMap && channelMap->paramValueById(paramCode, &id) && fillParamInfo(*channelMap, id, out);
}

// Kind 1 is looked up by name, kind 2 by the mute code. Other kinds give false and leave out as it
// was.
bool TovraProcessor::channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out)
{
    constexpr int nameLabel = 1;
    constexpr int muteLabel = 2;
    switch (kind) {
    case nameLabel:
        return paramInfoByName(channel, QStringLiteral("BandName"), out);
    case muteLabel:
        return filterParamInfo(channel, 0, MuteCode, out);
    default:
        return false;
    }
}

// The result of the subscription is dropped here; a caller that must know whether it took hold
// uses requestSubscription, which returns it.
void TovraProcessor::addParamListener(int paramId, ParamChangeListener* listener)
{
    if (map)
        map->requestSubscription(paramId, listener, true);
}

void TovraProcessor::removeParamListener(ParamChangeListener* listener)
{
    if (map)
        map->releaseListener(listener);
}

bool TovraProcessor::setParam(int id, const QVariant& value, int source, bool force)
{
    return map && map->setParam(id, value, source, force);
}

bool TovraProcessor::setParamAnywhere(int id, const QVariant& value, int source, bool force)
{
    return map && map->setParamAnywhere(id, value, source, force);
}

bool TovraProcessor::getParam(int id, QVariant* out, int source) const
{
    return map && map->getParam(id, out, source);
}

bool TovraProcessor::getParamAnywhere(int id, QVariant* out, int source) const
{
    return map && map->getParamAnywhere(id, out, source);
}

ProcParamI* TovraProcessor::param(int id)
{
    return map ? map->param(id) : nullptr;
}

ProcParamI* TovraProcessor::paramAnywhere(int id)
{
    return param(id);
}

// True says only that the request was handed to the attached device, not that a value has come.
bool TovraProcessor::requestParamFromDevice(int id, OnlineDeviceListener* listener)
{
    if (!device)
        return false;
    device->requestParameter(id, listener);
    return true;
}

void TovraProcessor::addListener(ParamChangeListener*) {}

bool TovraProcessor::requestSubscription(int id, ParamChangeListener* listener, bool subscribe)
{
    return map && map->requestSubscription(id, listener, subscribe);
}

void TovraProcessor::releaseListener(ParamChangeListener* listener)
{
    if (map)
        map->releaseListener(listener);
}

void TovraProcessor::releaseParam(int id, ParamChangeListener* listener)
{
    if (map)
        map->releaseSubscription(id, listener);
}

} // namespace zok
