/*
 * Mirrors values between a channel's parameters and its equalizer. Filing a parameter gives it a
 * filter address, sets up the equalizer from its limits or state and starts listening to it. After
 * that a parameter change runs through valueChanged into applyToEqualizer, and an equalizer change
 * runs through the listener callbacks or slots into writeParameter or writeBandType. Both
 * directions rely on the same lookup structures: group_ for channel-level parameters, bands_ for
 * the parametric bands and byId_ for finding a parameter by its id. The parameters are borrowed
 * and must outlive this object.
 */
#include "devices/haverstrand/HvEqualizerData.h"

#include "devices/haverstrand/services/HvPDFTypes.h"
#include "model/ProcessorEqualizer.h"

#include <algorithm>

namespace zok {

using eq_data::FilterT;
using Role = ProcParamI::EqRole;

namespace {

// Addresses the channel as a whole rather than a filter: gain, delay, mute, polarity and bypass
// all use this key and differ by role.
const FilterT overallKey(eq_data::Gain, 0, 0);
const FilterT highPassKey(eq_data::HPF, 0, 0);
constexpr uint32_t highPassCode = 2;
constexpr uint32_t highPassSubtype = 2;
// Keeps the upper frequency limit just above the lower one, so the high-pass can move only between
// 100 and 100.001 Hz.
constexpr float highPassSpan = 0.001f;

FilterT bandKey(int band)
{
    return FilterT(eq_data::PEQ, 0, uint32_t(band));
}

// The slot of a band record a parameter type takes; -1 for none.
int bandSlot(int type)
{
    // These numbers index Band::parameters, so they must stay below its size of 5 and keep its
    // order.
    switch (type) {
    case Role::EnableRole:
        return 0;
    case Role::BandTypeRole:
        return 1;
    case Role::GainRole:
        return 2;
    case Role::FrequencyRole:
        return 3;
    case Role::WidthRole:
        return 4;
    default:
        return -1;
    }
}

int channelKeyOf(HvChannelInfo channel)
{
    // The kind sits in the low byte and the index above it: kind 1 with index 2 gives 1 | 512 =
    // 513. The bank is not part of the key.
    return channel.kind() | channel.index() << 8;
}

int bandCountOf(HvChannelInfo channel)
{
    if (channel.kind() == HvChannelInfo::Output)
        return HvEqualizerData::outputBandCount;
    if (channel.isInput() && channel.bank() == HvChannelInfo::Analog)
        return HvEqualizerData::inputBandCount;
    // Other channels have no band count of their own here, and bandTypes returns null for the same
    // ones.
    return -1;
}

} // namespace

HvEqualizerData::HvEqualizerData(HvChannelInfo channel, node::BaseNode* parent)
    : ProcessorChannelNode(bandCountOf(channel), channelKeyOf(channel))
    , channel_(channel)
    , label_(channel.displayName())
{
    // Qualified because QObject, the other base, has a setParent too.
    if (parent)
        node::BaseNode::setParent(parent);
    ProcessorEqualizer* eq = channelEqualizer();
    if (eq && channel.isInput()) {
        // The band must exist before its limits and subtype can be set by key. All this happens
        // before setUpEqualizer registers the listener, so none of it is reported back to this
        // object.
        eq->addFilterBand(highPassCode, 0);
        eq->setFilterFreqLimits(highPassKey, highPassFrequency, highPassFrequency + highPassSpan, highPassFrequency);
        eq->setFilterSubtype(highPassKey, highPassSubtype);
    }
    setUpEqualizer();
}

HvEqualizerData::HvEqualizerData(const QString& label, int peqBands, int channelKey)
    : ProcessorChannelNode(peqBands, channelKey)
    , channel_(HvChannelInfo::fromBits(uint32_t(channelKey & 0xff) | uint32_t(channelKey >> 8) << 16))
    , label_(label)
{
    setUpEqualizer();
}

HvEqualizerData::HvEqualizerData(const HvEqualizerData& other)
    : QObject()
    , ProcessorChannelNode(other)
    , ParamChangeListener()
    , ProcParametersI()
    , EQData::DataListener()
    , channel_(other.channel_)
    , label_(other.label_)
{
    setUpEqualizer();
}

void HvEqualizerData::setUpEqualizer()
{
    // Each constructor ends here. channelEqualizer may be null, which is why its users test it
    // first.
    if (ProcessorEqualizer* eq = channelEqualizer()) {
        eq->setKeyLookupMode(keyLookupByPosition);
        eq->addDataListener(this);
    }
}

HvEqualizerData::~HvEqualizerData()
{
    // The body runs before the base classes are destroyed, so the equalizer can still be reached.
    // Both registrations must be undone here, or the parameters would go on calling a destroyed
    // listener.
    if (ProcessorEqualizer* eq = channelEqualizer())
        eq->removeDataListener(this);
    for (const auto& [id, parameter] : byId_)
        parameter->removeListener(this);
    byId_.clear();
    group_.clear();
    bands_.clear();
}

const std::vector<HvEqualizerData::BandType>& HvEqualizerData::outputBandTypes()
{
    // The position in the list is the ordinal of the enum item, so entries must not be reordered.
    // The same pair can have another ordinal for inputs: {3, 8} is 6 here and 3 there.
    static const std::vector<BandType> types = {{0, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 6}, {3, 8}, {3, 2}, {3, 0},
                                                {3, 5}, {3, 7}, {3, 3}, {3, 1}, {7, 0}, {6, 0}, {8, 1}, {9, 1}};
    return types;
}

const std::vector<HvEqualizerData::BandType>& HvEqualizerData::inputBandTypes()
{
    static const std::vector<BandType> types = {{0, 0}, {1, 2}, {2, 2}, {3, 8}, {3, 7}};
    return types;
}

const std::vector<HvEqualizerData::BandType>* HvEqualizerData::bandTypes() const
{
    if (channel_.kind() == HvChannelInfo::Output)
        return &outputBandTypes();
    if (channel_.isInput() && channel_.bank() == HvChannelInfo::Analog)
        return &inputBandTypes();
    return nullptr;
}

void HvEqualizerData::listenTo(HvParameter* parameter)
{
    parameter->addListener(this);
}

void HvEqualizerData::addParameter(int type, HvParameter* parameter)
{
    if (!parameter)
        return;
    ProcessorEqualizer* eq = channelEqualizer();
    if (eq) {
        switch (type) {
        case Role::GainRole:
            // Only limits and default are passed on for gain and delay, whereas the switches below
            // hand over their present state.
            eq->setGainLimits(parameter->minimum().toFloat(), parameter->maximum().toFloat(),
                              parameter->defaultValue().toFloat());
            break;
        case Role::DelayRole:
            eq->setDelayLimits(parameter->minimum().toFloat(), parameter->maximum().toFloat(),
                               parameter->defaultValue().toFloat());
            break;
        case Role::EnableRole:
            eq->setEnabled(parameter->effectiveBool());
            break;
        case Role::HpfEnableRole:
            eq->setFilterEnabled(highPassKey, parameter->value().toBool());
            parameter->setFilterAddress({highPassKey, type, true});
            break;
        case Role::MuteRole:
            eq->setMuted(parameter->value().toBool());
            break;
        case Role::PolarityRole:
            eq->setInvert(parameter->value().toBool());
            break;
        default:
            break;
        }
    }
    // A parameter that is already bound keeps its address, so the high-pass switch is not moved to
    // the overall key.
    if (!parameter->eqBound)
        parameter->setFilterAddress({overallKey, type, true});
    // Filing comes last: while the first parameter of a type sets up the equalizer, group_ has no
    // entry for it yet and a callback finds nothing to write to.
    listenTo(parameter);
    group_.insertById(type, parameter);
    byId_.emplace(parameter->id(), parameter);
}

void HvEqualizerData::addCountParameter(HvParameter* parameter)
{
    if (!parameter->eqBound)
        parameter->setFilterAddress({overallKey, Role::CountRole, true});
    listenTo(parameter);
    group_.insertById(Role::CountRole, parameter);
    byId_.emplace(parameter->id(), parameter);
}

void HvEqualizerData::addBandParameter(int band, int type, HvParameter* parameter)
{
    if (!parameter)
        return;
    // A negative band is addressed as band 0, since the cast to unsigned would turn -1 into a huge
    // index. Such a parameter is neither filed nor listened to.
    parameter->setFilterAddress({FilterT(eq_data::PEQ, 0, uint32_t(std::max(band, 0))), type, true});
    if (band < 0)
        return;
    // Bands are opened one at a time and must arrive in order from 0. With two bands present, band
    // 2 opens the third, while band 4 gets no slot and is reachable only by its id.
    if (band == int(bands_.size()))
        bands_.push_back(Band{band, {}});
    byId_.emplace(parameter->id(), parameter);
    const int slot = bandSlot(type);
    if (band < int(bands_.size()) && slot >= 0)
        bands_[size_t(band)].parameters[size_t(slot)] = parameter;

    ProcessorEqualizer* eq = channelEqualizer();
    if (eq && band < eq->peqBandCount()) {
        const FilterT key = bandKey(band);
        QVariant lower, upper, defaultCell;
        parameter->limits(lower, upper, defaultCell);
        switch (type) {
        case Role::EnableRole:
            eq->setPEQEnabled(band, parameter->effectiveBool());
            break;
        case Role::WidthRole:
            eq->setFilterQLimits(key, lower.toFloat(), upper.toFloat(), defaultCell.toFloat());
            eq->setPEQQ(band, defaultCell.toFloat());
            // Reads the value back from the equalizer, so that the parameter holds what the
            // equalizer actually kept. The same is done for the gain.
            parameter->setFloat(eq->peqQ(band));
            break;
        case Role::GainRole:
            eq->setFilterGainLimits(key, lower.toFloat(), upper.toFloat(), defaultCell.toFloat());
            eq->setPEQGain(band, defaultCell.toFloat());
            parameter->setFloat(eq->peqGain(band));
            break;
        case Role::FrequencyRole: {
            // A default below the range is raised to the lower limit: limits from 20 with a
            // default of 0 start at 20.
            const float start = std::max(lower.toFloat(), defaultCell.toFloat());
            eq->setFilterFreqLimits(key, lower.toFloat(), upper.toFloat(), start);
            parameter->setFloat(start);
            break;
        }
        default:
            break;
        }
    }
    // Listening starts only now, so the setFloat calls above do not come back through valueChanged
    // when the parameter is first added.
    listenTo(parameter);
}

HvParameter* HvEqualizerData::Band::paramForKind(int kind) const
{
    const int slot = bandSlot(kind);
    return slot < 0 ? nullptr : parameters[size_t(slot)];
}

HvParameter* HvEqualizerData::parameterFor(FilterT key, int type) const
{
    if (key.kind() == eq_data::Gain)
        return group_.findById(type);
    // A high-pass key leads to the enable switch whatever type is asked for.
    if (key.kind() == eq_data::HPF)
        return group_.findById(Role::HpfEnableRole);
    // The index is a position in bands_, and a band not opened yet gives null.
    if (key.index() >= bands_.size())
        return nullptr;
    return bands_[key.index()].paramForKind(type);
}

void HvEqualizerData::writeParameter(FilterT key, int type, const QVariant& value)
{
    HvParameter* parameter = parameterFor(key, type);
    if (!parameter)
        return;
    // An inverted switch stores the opposite: enabled = true with the flag set gives true != true,
    // so false is written.
    if (parameter->isBool())
        parameter->setBool(value.toBool() != parameter->isInvertedSwitch());
    else
        parameter->setValue(value);
}

void HvEqualizerData::writeBandType(FilterT key, uint32_t type, uint32_t subtype)
{
    const std::vector<BandType>* types = bandTypes();
    if (!types)
        return;
    // The pair is turned into its position in the channel's list; on an output {3, 8} is written
    // as 6. A pair that is not listed leaves the parameter as it is.
    const auto found = std::find(types->begin(), types->end(), BandType(type, subtype));
    if (found == types->end())
        return;
    if (HvParameter* parameter = parameterFor(key, Role::BandTypeRole))
        parameter->setInt(int(found - types->begin()));
}

void HvEqualizerData::valueChanged(int parameterId, const QVariant&)
{
    const auto found = byId_.find(parameterId);
    // Past this check applyToEqualizer may dereference the equalizer without testing it. The value
    // argument is ignored because the parameter is read directly.
    if (found == byId_.end() || !channelEqualizer() || !found->second->eqBound)
        return;
    applyToEqualizer(*found->second);
}

void HvEqualizerData::applyToEqualizer(const HvParameter& parameter)
{
    ProcessorEqualizer& eq = *channelEqualizer();
    const FilterT key = parameter.eqKey;
    const QVariant value = parameter.value();
    if (key.kind() == eq_data::PEQ) {
        const int band = int(key.index());
        // There may be more bands filed than the equalizer has, and those have nothing to update.
        if (band >= eq.peqBandCount())
            return;
        switch (parameter.eqRole) {
        case Role::GainRole:
            eq.setPEQGain(band, value.toFloat());
            break;
        case Role::FrequencyRole:
            eq.setPEQFreq(band, value.toFloat());
            break;
        case Role::WidthRole:
            eq.setPEQQ(band, value.toFloat());
            break;
        case Role::EnableRole:
            eq.setPEQEnabled(band, parameter.effectiveBool());
            break;
        case Role::BandTypeRole: {
            const std::vector<BandType>* types = bandTypes();
            const HvPDFEnumValue* item = parameter.enumItem();
            // The reverse of writeBandType: ordinal 5 on an output selects {3, 6}. An ordinal
            // outside the list changes nothing.
            if (types && item && item->ordinal >= 0 && size_t(item->ordinal) < types->size()) {
                const BandType& pair = (*types)[size_t(item->ordinal)];
                eq.setPEQType(band, pair.first, pair.second);
            }
            break;
        }
        default:
            break;
        }
        return;
    }
    if (key.kind() == eq_data::HPF) {
        // Not every channel has a high-pass band, so it is looked up before it is switched.
        if (parameter.eqRole == Role::HpfEnableRole && eq.bandForFilter(highPassKey))
            eq.setFilterEnabled(highPassKey, value.toBool());
        return;
    }
    if (key.kind() != eq_data::Gain)
        return;
    switch (parameter.eqRole) {
    case Role::GainRole:
        eq.setGain(value.toFloat());
        break;
    case Role::MuteRole:
        eq.setMuted(value.toBool());
        break;
    case Role::PolarityRole:
        eq.setInvert(value.toBool());
        break;
    case Role::DelayRole:
        eq.setDelay(value.toFloat());
        break;
    case Role::EnableRole:
        eq.setEnabled(parameter.effectiveBool());
        break;
    default:
        break;
    }
}

void HvEqualizerData::filterTypeChanged(FilterT ft, uint32_t type, uint32_t subtype)
{
    writeBandType(ft, type, subtype);
}

void HvEqualizerData::filterSubtypeChanged(FilterT, uint32_t) {}

void HvEqualizerData::filterFreqChanged(FilterT ft, float freq)
{
    writeParameter(ft, Role::FrequencyRole, freq);
}

void HvEqualizerData::filterGainChanged(FilterT ft, float gain)
{
    writeParameter(ft, Role::GainRole, gain);
}

void HvEqualizerData::filterQFactorChanged(FilterT ft, float q)
{
    writeParameter(ft, Role::WidthRole, q);
}

void HvEqualizerData::filterEnabledChanged(FilterT ft, bool enabled)
{
    writeParameter(ft, Role::EnableRole, enabled);
}

void HvEqualizerData::filterHiddenChanged(FilterT, bool) {}

void HvEqualizerData::eqGainChanged(float gain)
{
    writeParameter(overallKey, Role::GainRole, gain);
}

void HvEqualizerData::eqDelayChanged(float delay)
{
    writeParameter(overallKey, Role::DelayRole, delay);
}

void HvEqualizerData::eqPolarityChanged(bool invert)
{
    writeParameter(overallKey, Role::PolarityRole, invert);
}

void HvEqualizerData::eqMuteChanged(bool muted)
{
    writeParameter(overallKey, Role::MuteRole, muted);
}

void HvEqualizerData::eqPolarityEnabled(bool enabled)
{
    // This goes to the parameter's enabled state, not to its value, and does nothing when the
    // channel has no such parameter. The three methods that follow work alike.
    if (HvParameter* polarity = group_.findById(Role::PolarityRole))
        polarity->setEnabled(enabled);
}

void HvEqualizerData::eqDelayEnabled(bool enabled)
{
    if (HvParameter* delay = group_.findById(Role::DelayRole))
        delay->setEnabled(enabled);
}

void HvEqualizerData::eqPolarityHidden(bool hidden)
{
    if (HvParameter* polarity = group_.findById(Role::PolarityRole))
        polarity->setHidden(hidden);
}

void HvEqualizerData::eqDelayHidden(bool hidden)
{
    if (HvParameter* delay = group_.findById(Role::DelayRole))
        delay->setHidden(hidden);
}

void HvEqualizerData::onPEQBandChanged(EQData* data, int peqIndex)
{
    const FilterT key = bandKey(peqIndex);
    // The callback names only the band, not what changed in it, so the type and all four values
    // are written. Parameters the band lacks are skipped by the lookup.
    writeBandType(key, uint32_t(data->peqType(peqIndex)), uint32_t(data->peqSubtype(peqIndex)));
    writeParameter(key, Role::FrequencyRole, data->peqFreq(peqIndex));
    writeParameter(key, Role::GainRole, data->peqGain(peqIndex));
    writeParameter(key, Role::WidthRole, data->peqQ(peqIndex));
    writeParameter(key, Role::EnableRole, data->isPEQEnabled(peqIndex));
}

// The bypass switch is held inverted, so a disabled equalizer writes true.
void HvEqualizerData::onEnabledChanged(EQData* data)
{
    writeParameter(overallKey, Role::EnableRole, data->isEnabled());
}

void HvEqualizerData::onMutedChanged(EQData* data)
{
    writeParameter(overallKey, Role::MuteRole, data->isMuted());
}

void HvEqualizerData::onGainChanged(EQData* data)
{
    writeParameter(overallKey, Role::GainRole, data->gain());
}

void HvEqualizerData::onDelayChanged(EQData* data)
{
    writeParameter(overallKey, Role::DelayRole, data->delay());
}

void HvEqualizerData::onInvertChanged(EQData* data)
{
    writeParameter(overallKey, Role::PolarityRole, data->isInverted());
}

void HvEqualizerData::onEQDataDestroyed(EQData* data)
{
    data->removeDataListener(this);
}

std::unique_ptr<ProcParamIteratorI> HvEqualizerData::createIterator()
{
    // The iterator gets its own list in ascending id order, so a parameter filed later does not
    // show up in it.
    std::vector<HvParameter*> parameters;
    for (const auto& [id, parameter] : byId_)
        parameters.push_back(parameter);
    return std::make_unique<HvParameterIterator>(std::move(parameters));
}

bool HvEqualizerData::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    const struct
    {
        const char* name;
        int type;
    } named[] = {{"gain", Role::GainRole},
                 {"enable", Role::EnableRole},
                 {"sens", Role::SensRole},
                 {"mute", Role::MuteRole},
                 {"polarity", Role::PolarityRole}};
    // Suffixes match exactly and in lower case. A known suffix without a parameter returns false
    // at once and leaves *out untouched.
    for (const auto& entry : named)
        if (suffix == QLatin1String(entry.name)) {
            HvParameter* found = group_.findById(entry.type);
            if (found)
                *out = found;
            return found;
        }
    return false;
}

bool HvEqualizerData::roleParamId(FilterT key, int role, int* outId) const
{
    const HvParameter* found = parameterFor(key, role);
    // outId is written only on success, so callers must look at the result first.
    if (found)
        *outId = found->id();
    return found;
}

bool HvEqualizerData::resolveFilterOrdinal(FilterT* key) const
{
    if (key->kind() != eq_data::PEQ && key->kind() != eq_data::HPF)
        return false;
    // The key is checked but not changed, since its index already is the band's position: with
    // five bands filed, 4 passes and 5 fails.
    return key->index() < bands_.size();
}

bool HvEqualizerData::eqParam(FilterT key, int role, ProcParamI** out)
{
    HvParameter* found = parameterFor(key, role);
    if (found)
        *out = found;
    return found;
}

void HvEqualizerData::setParamValue(int id, const QVariant& value)
{
    const auto found = byId_.find(id);
    // The value is stored as given, without the inversion writeParameter applies to switches; an
    // unknown id is ignored.
    if (found != byId_.end())
        found->second->setValue(value);
}

} // namespace zok
