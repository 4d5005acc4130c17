#include "devices/processor/TovraChanMap.h"
#include "devices/processor/EqualizerSlots.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/services/ProcEnumI.h"
#include "model/ProcessorEqualizer.h"

namespace zok {

using eq_data::FilterT;
using Role = ProcParamI::EqRole;

namespace {

// The channel itself: its gain, mute, polarity and delay.
const FilterT channelBand(eq_data::Gain, 0, 0);

// A value of the equalizer's own bands as the kind it is stored as.
QVariant storedForm(const ParamValue& value)
{
    switch (value.kind()) {
    case ParamValue::FloatTag:
        return value.floatPayload();
    case ParamValue::BoolTag:
        return value.boolPayload();
    case ParamValue::IntTag:
        break;
    }
    return value.intPayload();
}

bool isShelfKind(const FilterT& key)
{
    return key.kind() == eq_data::LSF || key.kind() == eq_data::HSF;
}

} // namespace

void TovraChanMap::connectEqSignals(TovraChanMap* channel)
{
    connectEqualizerSlots(channel->channelEqualizer(), channel);
}

void TovraChanMap::setEqParam(FilterT key, int role, const QVariant& value)
{
    PParam parameter;
    if (!copyEqParam(key, role, &parameter))
        return;
    QVariant stored = value;
    if (const ProcEnumI* items = parameter.enumeration()) {
        int position = 0;
        if (!items->indexOfValue(QVariant(value.toInt()), position)) {
            qCDebug(tovraLog) << "INVALID ENUM VALUE CHANGE: param" << parameter.id() << "FT" << key
                              << "EQInfo::ParamTy" << role << "value" << value;
            return;
        }
        stored = uint32_t(position);
    }
    setParam(parameter.id(), stored, FromProgram, false);
}

void TovraChanMap::setRoleHidden(FilterT ft, std::initializer_list<int> roles, bool hidden)
{
    for (int role : roles)
        setEqParam(ft, role, hidden);
}

template <typename Apply>
void TovraChanMap::applyToChannelRole(int role, Apply apply)
{
    int id = 0;
    if (paramValueById(role, &id))
        apply(*find(id));
}

void TovraChanMap::filterTypeChanged(FilterT ft, uint32_t type, uint32_t)
{
    setEqParam(ft, Role::BandTypeRole, type);
}

void TovraChanMap::filterSubtypeChanged(FilterT ft, uint32_t subtype)
{
    setEqParam(ft, Role::TypeRole, subtype);
}

void TovraChanMap::filterFreqChanged(FilterT ft, float freq)
{
    setEqParam(ft, Role::FrequencyRole, freq);
}

void TovraChanMap::filterGainChanged(FilterT ft, float gain)
{
    setEqParam(ft, Role::GainRole, gain);
}

void TovraChanMap::filterQFactorChanged(FilterT ft, float q)
{
    setEqParam(ft, isShelfKind(ft) ? Role::SlopeRole : Role::WidthRole, q);
}

void TovraChanMap::filterEnabledChanged(FilterT ft, bool enabled)
{
    setEqParam(ft, Role::EnableRole, enabled);
}

void TovraChanMap::filterHiddenChanged(FilterT ft, bool hidden)
{
    switch (ft.kind()) {
    case eq_data::PEQ:
        setRoleHidden(ft, {Role::FrequencyHideRole, Role::WidthHideRole, Role::GainHideRole}, hidden);
        break;
    case eq_data::LPF:
    case eq_data::HPF:
        setRoleHidden(ft, {Role::FrequencyHideRole, Role::TypeHideRole}, hidden);
        break;
    case eq_data::LSF:
    case eq_data::HSF:
        setRoleHidden(ft, {Role::FrequencyHideRole, Role::SlopeHideRole, Role::GainHideRole}, hidden);
        break;
    case eq_data::Gain: {
        int id = 0;
        if (roleParamId(ft, Role::GainRole, &id))
            if (PParam* gain = find(id))
                gain->setHidden(hidden);
        break;
    }
    default:
        break;
    }
}

void TovraChanMap::eqGainChanged(float gain)
{
    setEqParam(channelBand, Role::GainRole, gain);
}

void TovraChanMap::eqDelayChanged(float delay)
{
    setEqParam(channelBand, Role::DelayRole, delay);
}

void TovraChanMap::eqPolarityChanged(bool invert)
{
    setEqParam(channelBand, Role::PolarityRole, invert);
}

void TovraChanMap::eqMuteChanged(bool muted)
{
    setEqParam(channelBand, Role::MuteRole, muted);
}

void TovraChanMap::eqPolarityEnabled(bool enabled)
{
    applyToChannelRole(Role::PolarityRole, [enabled](PParam& p) { p.setEnabled(enabled); });
}

void TovraChanMap::eqDelayEnabled(bool enabled)
{
    applyToChannelRole(Role::DelayRole, [enabled](PParam& p) { p.setEnabled(enabled); });
}

void TovraChanMap::eqPolarityHidden(bool hidden)
{
    applyToChannelRole(Role::PolarityRole, [hidden](PParam& p) { p.setHidden(hidden); });
}

void TovraChanMap::eqDelayHidden(bool hidden)
{
    applyToChannelRole(Role::DelayRole, [hidden](PParam& p) { p.setHidden(hidden); });
}

void TovraChanMap::sendPeqBand(int peqIndex)
{
    const EQData& eq = *channelEqualizer();
    const FilterT band(eq_data::PEQ, 0, uint32_t(peqIndex));
    setEqParam(band, Role::WidthRole, eq.peqQ(peqIndex));
    setEqParam(band, Role::GainRole, eq.peqGain(peqIndex));
    setEqParam(band, Role::FrequencyRole, eq.peqFreq(peqIndex));
}

void TovraChanMap::onPEQBandChanged(EQData* data, int peqIndex)
{
    if (data == channelEqualizer())
        sendPeqBand(peqIndex);
}

void TovraChanMap::onEnabledChanged(EQData*)
{
}

void TovraChanMap::onPEQAllEnabledChanged(EQData*)
{
}

void TovraChanMap::onMutedChanged(EQData* data)
{
    if (data == channelEqualizer())
        setEqParam(channelBand, Role::MuteRole, data->isMuted());
}

void TovraChanMap::onGainChanged(EQData* data)
{
    if (data == channelEqualizer())
        setEqParam(channelBand, Role::GainRole, storedForm(data->gainBand().gain.value()));
}

void TovraChanMap::onDelayChanged(EQData* data)
{
    if (data == channelEqualizer())
        setEqParam(channelBand, Role::DelayRole, data->delay());
}

void TovraChanMap::onFilterBandChanged(EQData* data, FilterT key)
{
    if (data != channelEqualizer())
        return;
    switch (key.kind()) {
    case eq_data::PEQ:
        sendPeqBand(int(key.index()));
        break;
    case eq_data::LPF:
    case eq_data::HPF:
        setEqParam(key, Role::FrequencyRole, data->filterFreq(key));
        setEqParam(key, Role::TypeRole, data->filterSubtype(key));
        break;
    case eq_data::LSF:
    case eq_data::HSF:
        setEqParam(key, Role::FrequencyRole, data->filterFreq(key));
        if (key.shelfSubtypeIndex() == 4) {
            setEqParam(key, Role::GainRole, data->filterGain(key));
            setEqParam(key, Role::EnableRole, data->filterEnabled(key));
        } else {
            setEqParam(key, Role::SlopeRole, data->filterQ(key));
            setEqParam(key, Role::GainRole, data->filterGain(key));
        }
        break;
    default:
        break;
    }
}

void TovraChanMap::onInvertChanged(EQData* data)
{
    if (data == channelEqualizer())
        setEqParam(channelBand, Role::PolarityRole, data->invertParam().value().toBool());
}

void TovraChanMap::resetEqParams()
{
    ProcessorEqualizer& eq = *channelEqualizer();
    for (int j = 0; j < eq.filterBandCount(); ++j) {
        const int band = eq.peqBandCount() + j;
        eq.setFilterEnabled(band, false);
        eq.setFilterEnabled(band, true);
        eq.setFilterHidden(band, true);
        eq.setFilterHidden(band, false);
    }
    for (const auto& [role, id] : roleIds_) {
        PParam* parameter = find(id);
        if (!parameter)
            continue;
        if (parameter->sablink.rangeOverride)
            parameter->notifyRangeChanged();
        setParam(id, parameter->defaultValue(), FromProgram, false);
        parameter->setEnabled(true);
        parameter->setHidden(false);
    }
}

} // namespace zok
