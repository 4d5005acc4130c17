/*
 * Keeps the device parameters of one channel and the channel's equalizer in step, in both
 * directions. The bind methods sort parameters into tables by id, by band and by role, and align
 * limits and start values with the equalizer before they listen to a parameter. After that, a
 * parameter change arrives in valueChanged and is applied to the equalizer, while equalizer
 * callbacks look up the matching parameter and set it. Filter types need translation on the way,
 * because the device splits into type and order what the equalizer holds as type and subtype. A
 * channel may have no equalizer, and its parameters are then stored without this coupling.
 */
#include "devices/quembra/QuembraChannelMap.h"

#include "devices/processor/EqualizerSlots.h"
#include "devices/quembra/QuembraDataMap.h"
#include "model/ProcessorEqualizer.h"

#include <QSignalBlocker>

namespace zok {

using eq_data::FilterT;

namespace {

using Id = QuembraParameter::ChannelParameterId;

// Kind 0 addresses the channel as a whole; parameterFor then searches the group instead of the
// bands.
const FilterT overallKey(eq_data::Gain, 0, 0);

FilterT bandKey(int band)
{
    // Bands are addressed as PEQ with subtype 0 whatever their filter type is, so a key stays
    // valid when the type changes.
    return FilterT(eq_data::PEQ, 0, uint32_t(band));
}

// The slot of a parameter id in a band entry; -1 for an id a band does not hold.
int bandSlot(int parameterId)
{
    // The slots index the parameters array of a band entry, so they must stay distinct and within
    // its size.
    switch (parameterId) {
    case Id::BandEnabledId:
        return 0;
    case Id::FilterTypeId:
        return 1;
    case Id::FilterOrderId:
        return 2;
    case Id::QId:
        return 3;
    case Id::GainId:
        return 4;
    case Id::FrequencyId:
        return 5;
    default:
        return -1;
    }
}

// The equalizer's types of a band: off, shelf-like pass filters and the parametric
// band, as the device's type codes group them.
constexpr uint32_t eqTypeOff = 0;
constexpr uint32_t eqTypeHighPass = 1;
constexpr uint32_t eqTypeLowPass = 2;
constexpr uint32_t eqTypeShelf = 3;

// Order columns beyond the last repeat it.
constexpr int lastOrderColumn = 7;
// Each row is indexed by the device's order and gives the equalizer's subtype. All rows need
// lastOrderColumn + 1 entries, here eight.
const uint32_t butterworthRow[] = {1, 2, 19, 3, 4, 5, 6, 7};
const uint32_t linkwitzRileyRow[] = {1, 14, 14, 15, 15, 16, 16, 17};
const uint32_t besselRow[] = {1, 8, 18, 9, 10, 11, 12, 13};

} // namespace

// The low byte of the key holds the kind of channel. An output passes -1 to the base in place of
// the band count.
QuembraChannelMap::QuembraChannelMap(int channelKey, QuembraDataMap* dataMap)
    : ProcessorChannelNode((channelKey & 0xFF) == OutputChannelKind ? -1 : peqBandCount, channelKey)
{
    if (dataMap)
        node::BaseNode::setParent(dataMap);
    if (ProcessorEqualizer* equalizer = channelEqualizer()) {
        equalizer->addDataListener(this);
        connectEqualizer();
    }
}

// The parameter tables are not copied: the new map starts with none bound and needs its own bind
// calls. It registers with its own equalizer, not through the registration of the source.
QuembraChannelMap::QuembraChannelMap(const QuembraChannelMap& other, QuembraDataMap* dataMap)
    : QObject()
    , ProcessorChannelNode(other)
    , ParamChangeListener()
    , ProcParametersI()
    , EQData::DataListener()
{
    if (dataMap)
        node::BaseNode::setParent(dataMap);
    if (ProcessorEqualizer* equalizer = channelEqualizer()) {
        equalizer->addDataListener(this);
        connectEqualizer();
    }
}

// Withdraws from the equalizer and from the parameters, so that neither calls a destroyed map. The
// parameters are not deleted here, but they are still called, so they must outlive this object.
QuembraChannelMap::~QuembraChannelMap()
{
    if (ProcessorEqualizer* equalizer = channelEqualizer()) {
        equalizer->removeDataListener(this);
        QObject::disconnect(equalizer, nullptr, this, nullptr);
    }
    for (const auto& [id, parameter] : byId_)
        parameter->removeListener(this);
    byId_.clear();
    group_.clear();
    bands_.clear();
}

void QuembraChannelMap::connectEqualizer()
{
    connectEqualizerSlots(channelEqualizer(), this);
}

bool QuembraChannelMap::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    // A missing element counts as success and leaves the channel as it is.
    return !element || readNodeChild(*element, version, errors);
}

QString QuembraChannelMap::channelLabel() const
{
    // Index 0 is "1" for an output and "A" for any other channel.
    return isOutputChannel() ? QString::number(channelIndex() + 1) : QString(QChar('A' + channelIndex()));
}

QuembraDataMap* QuembraChannelMap::dataMap() const
{
    // Null when the node has no parent or the parent is of another type; callers have to test it.
    return dynamic_cast<QuembraDataMap*>(node::BaseNode::parent());
}

void QuembraChannelMap::bindChannelParameter(int parameterId, QuembraParameter* parameter)
{
    if (!parameter)
        return;
    byId_.emplace(parameter->id(), parameter);
    // Gain, mute, polarity and delay are coupled to the equalizer. Any other parameter can be
    // found by its id and goes no further.
    if (parameterId != Id::GainId && parameterId != Id::MuteId && parameterId != Id::PolarityId
        && parameterId != Id::DelayId)
        return;
    // Runs before the parameter enters the group and before this map listens to it. Equalizer
    // callbacks during the alignment therefore find no parameter under this role, and the start
    // value does not come back through valueChanged.
    alignChannelParameter(parameterId, *parameter);
    FilterT key = parameter->eqKey;
    key.setKind(eq_data::Gain);
    key.setSubtype(0);
    key.setIndex(0);
    parameter->eqKey = key;
    parameter->eqRole = parameterId;
    parameter->eqBound = true;
    parameter->addListener(this);
    group_.insertById(parameterId, parameter);
}

void QuembraChannelMap::bindBandParameter(int band, int parameterId, QuembraParameter* parameter)
{
    if (!parameter || band < 0)
        return;
    FilterT key = parameter->eqKey;
    key.setKind(eq_data::PEQ);
    key.setSubtype(0);
    key.setIndex(uint32_t(band));
    parameter->eqKey = key;
    parameter->eqRole = parameterId;
    parameter->eqBound = true;
    // Bands have to arrive in ascending order without gaps. With two entries present, band 2
    // appends a third, while band 4 returns below and enters no table.
    if (band == int(bands_.size()))
        bands_.push_back(BandEntry{band, {}});
    if (band >= int(bands_.size()))
        return;
    const int slot = bandSlot(parameterId);
    if (slot >= 0)
        bands_[std::size_t(band)].parameters[std::size_t(slot)] = parameter;
    byId_.emplace(parameter->id(), parameter);
    // Listening starts after the alignment, so that start values are not reported back. A
    // parameter without a slot stays findable by id but does not drive the equalizer.
    if (channelEqualizer() && slot >= 0) {
        alignBandParameter(key, parameterId, *parameter);
        parameter->addListener(this);
    }
}

void QuembraChannelMap::bindRoutingMember(QuembraParameter* parameter)
{
    if (!parameter)
        return;
    parameter->specialKind = QuembraParameter::MainInputRole;
    // Routing and speaker members are stored for lookup alone: eqBound is not set and no listener
    // is added.
    group_.insertByRouting(QuembraParameter::MainInputRole, parameter);
    byId_.emplace(parameter->id(), parameter);
}

void QuembraChannelMap::bindSpeakerMember(int role, QuembraParameter* parameter)
{
    if (!parameter)
        return;
    parameter->speakerRole = role;
    group_.insertBySpeaker(role, parameter);
    byId_.emplace(parameter->id(), parameter);
}

QuembraParameter* QuembraChannelMap::BandEntry::paramForKind(int kind) const
{
    const int slot = bandSlot(kind);
    return slot < 0 ? nullptr : parameters[std::size_t(slot)];
}

QuembraParameter* QuembraChannelMap::parameterFor(FilterT key, int parameterId) const
{
    if (key.kind() == 0)
        return group_.findById(parameterId);
    // An index past the bound bands gives null, as does an id that bands do not hold.
    return key.index() < bands_.size() ? bands_[key.index()].paramForKind(parameterId) : nullptr;
}

void QuembraChannelMap::alignChannelParameter(int parameterId, QuembraParameter& parameter)
{
    ProcessorEqualizer* eq = channelEqualizer();
    // With no equalizer to take a value from, the parameter starts at 0.
    if (!eq) {
        parameter.setValue(0);
        return;
    }
    switch (parameterId) {
    case Id::GainId: {
        const float lower = parameter.minimum().toFloat();
        const float upper = parameter.maximum().toFloat();
        eq->setGainLimits(lower, upper, 0.0f);
        // The equalizer's gain wins, clamped to the device's range: with limits -60 and 12, a gain
        // of 15 becomes 12.
        parameter.setValue(qBound(lower, eq->gain(), upper));
        break;
    }
    case Id::MuteId: {
        // Holds back the equalizer's Qt signals while the mute is cleared; the parameter is set by
        // hand right after.
        const QSignalBlocker quiet(eq);
        eq->setMuted(false);
        parameter.setValue(0);
        break;
    }
    case Id::DelayId: {
        const float lower = parameter.minimum().toFloat();
        const float upper = parameter.maximum().toFloat();
        // The limits are set together with the current delay clamped into them, and the parameter
        // then reads back what the equalizer holds.
        eq->setDelayLimits(lower, upper, qBound(lower, eq->delay(), upper));
        parameter.setValue(eq->delay());
        break;
    }
    case Id::PolarityId:
        eq->clearInvert();
        parameter.setValue(eq->isInverted() ? 1 : 0);
        break;
    default:
        break;
    }
}

void QuembraChannelMap::alignBandParameter(FilterT key, int parameterId, QuembraParameter& parameter)
{
    ProcessorEqualizer* eq = channelEqualizer();
    const int band = int(key.index());
    // The device may bind more bands than the equalizer has; the surplus ones are left unaligned.
    if (!eq || band >= eq->peqBandCount())
        return;
    QVariant lower, upper, defaultCell;
    parameter.limits(lower, upper, defaultCell);
    switch (parameterId) {
    case Id::BandEnabledId:
        eq->initFilterEnabled(key, defaultCell.toDouble() != 0.0);
        break;
    case Id::QId:
        eq->setFilterQLimits(key, lower.toFloat(), upper.toFloat(), defaultCell.toFloat());
        // The device's default replaces the equalizer's value. Reading it back gives the parameter
        // the value the equalizer kept, which covers any adjustment made there.
        eq->setPEQQ(band, defaultCell.toFloat());
        parameter.setValue(eq->peqQ(band));
        break;
    case Id::GainId:
        eq->setFilterGainLimits(key, lower.toFloat(), upper.toFloat(), defaultCell.toFloat());
        eq->setPEQGain(band, defaultCell.toFloat());
        parameter.setValue(eq->peqGain(band));
        break;
    case Id::FrequencyId:
        eq->setFilterFreqLimits(key, lower.toFloat(), upper.toFloat(), parameter.defaultValue().toFloat());
        parameter.setValue(parameter.defaultValue());
        break;
    default:
        break;
    }
}

void QuembraChannelMap::set(FilterT key, int parameterId, const QVariant& value)
{
    // A role the device does not offer is passed over silently, so the callbacks need no checks of
    // their own.
    if (QuembraParameter* parameter = parameterFor(key, parameterId))
        parameter->setValue(value);
}

void QuembraChannelMap::setOverall(int parameterId, const QVariant& value)
{
    set(overallKey, parameterId, value);
}

// Translates an equalizer type into the device's type and order. For shelves, subtype 3 becomes
// type 1 with order 0, subtype 1 type 1 with order 1, subtype 2 type 2 with order 0, and subtype 0
// type 2 with order 1. This must remain the inverse of equalizerTypeOf. Off writes the type and
// leaves the order alone; other types write nothing.
void QuembraChannelMap::applyTypeToDevice(FilterT key, uint32_t type, uint32_t subtype)
{
    if (type == eqTypeOff) {
        set(key, Id::FilterTypeId, 0);
        return;
    }
    if (type != eqTypeShelf || subtype > 3)
        return;
    set(key, Id::FilterTypeId, subtype == 3 || subtype == 1 ? 1 : 2);
    set(key, Id::FilterOrderId, subtype == 3 || subtype == 2 ? 0 : 1);
}

uint32_t QuembraChannelMap::subtypeFor(int deviceType, int order)
{
    // An order outside the row is clamped: device type 3 with order 9 reads column 7 and gives 7,
    // and with order 2 it gives 19. Different orders may share a subtype, as 1 and 2 do for type
    // 5, so the result does not lead back to one order.
    const int column = qBound(0, order, lastOrderColumn);
    if (deviceType == 3 || deviceType == 4)
        return butterworthRow[column];
    if (deviceType == 5 || deviceType == 6)
        return linkwitzRileyRow[column];
    if (deviceType >= 7)
        return besselRow[column];
    return 0;
}

QuembraChannelMap::EqualizerType QuembraChannelMap::equalizerTypeOf(int deviceType, int order)
{
    // A negative order means that none is known. Types 1 and 2 then take the same subtype as for a
    // nonzero order, whereas the pass filters cannot be mapped without one.
    const bool hasOrder = order >= 0;
    switch (deviceType) {
    case 0:
        return {true, eqTypeOff, 0};
    case 1:
        return {true, eqTypeShelf, hasOrder && order == 0 ? 3u : 1u};
    case 2:
        return {true, eqTypeShelf, hasOrder && order == 0 ? 2u : 0u};
    default:
        break;
    }
    if (deviceType < 0 || !hasOrder)
        return {};
    // Type 3 with order 4 gives low pass, subtype 4; type 6 with order 3 gives high pass, subtype
    // 15.
    const bool lowPass = deviceType == 3 || deviceType == 5 || deviceType == 7;
    return {true, lowPass ? eqTypeLowPass : eqTypeHighPass, subtypeFor(deviceType, order)};
}

void QuembraChannelMap::valueChanged(int parameterId, const QVariant& value)
{
    const auto found = byId_.find(parameterId);
    ProcessorEqualizer* eq = channelEqualizer();
    // The test for the equalizer matters here, because applyToEqualizer dereferences it unchecked.
    if (found == byId_.end() || !eq)
        return;
    applyToEqualizer(*found->second, value);
}

void QuembraChannelMap::applyToEqualizer(const QuembraParameter& parameter, const QVariant& value)
{
    ProcessorEqualizer& eq = *channelEqualizer();
    // Parameters that were stored for lookup but not coupled have no valid key or role.
    if (!parameter.eqBound)
        return;
    if (parameter.eqKey.kind() == 0) {
        switch (parameter.eqRole) {
        case Id::GainId:
            eq.setGain(value.toFloat());
            break;
        case Id::MuteId:
            eq.setMuted(value.toBool());
            break;
        case Id::DelayId:
            eq.setDelay(value.toFloat());
            break;
        case Id::PolarityId:
            eq.setInvert(value.toBool());
            break;
        default:
            break;
        }
        return;
    }
    const int band = int(parameter.eqKey.index());
    if (band >= eq.peqBandCount())
        return;
    const FilterT key = bandKey(band);
    switch (parameter.eqRole) {
    case Id::GainId:
        eq.setPEQGain(band, value.toFloat());
        break;
    case Id::FrequencyId:
        eq.setPEQFreq(band, value.toFloat());
        break;
    case Id::QId:
        eq.setPEQQ(band, value.toFloat());
        break;
    case Id::BandEnabledId:
        eq.setPEQEnabled(band, value.toBool());
        break;
    case Id::FilterTypeId: {
        const QuembraParameter* order = parameterFor(key, Id::FilterOrderId);
        // Takes the order as it stands now. If the device sends type and order one after the
        // other, the order case below completes the subtype.
        const EqualizerType mapped = equalizerTypeOf(value.toInt(), order ? order->value().toInt() : -1);
        if (mapped.known)
            eq.setPEQType(band, mapped.type, mapped.subtype);
        break;
    }
    case Id::FilterOrderId: {
        const QuembraParameter* type = parameterFor(key, Id::FilterTypeId);
        const int deviceType = type ? type->value().toInt() : 0;
        const int order = value.toInt();
        // Must agree with equalizerTypeOf. Type 1 with order 0 gives 3, type 2 with order 1 gives
        // 0, and type 5 with order 3 gives 15 from the table. Without a type parameter the type
        // counts as 0, and so does the subtype.
        const uint32_t subtype = deviceType == 1   ? (order != 0 ? 1u : 3u)
                                 : deviceType == 2 ? (order != 0 ? 0u : 2u)
                                                   : subtypeFor(deviceType, order);
        eq.setPEQSubtype(band, subtype);
        break;
    }
    default:
        break;
    }
}

QString QuembraChannelMap::channelLetters() const
{
    const QuembraDataMap* map = dataMap();
    if (!map)
        return QString();
    const int index = channelIndex();
    const QString single(QChar('A' + index));
    const QuembraParameter* mode = map->findParameter(QLatin1String(QuembraDataMap::outputModePath));
    if (!mode)
        return single;
    // Mode 4 joins all four channels and is tested first, since it has neither pair bit set. Bit 1
    // joins A with B and bit 2 joins C with D: mode 1 gives "AB" for channel A but "C" for channel
    // C, and mode 3 joins both pairs.
    const int value = mode->value().toInt();
    if (value == 4)
        return QStringLiteral("ABCD");
    if ((index == 2 || index == 3) && (value & 2))
        return QStringLiteral("CD");
    if ((index == 0 || index == 1) && (value & 1))
        return QStringLiteral("AB");
    return single;
}

void QuembraChannelMap::filterTypeChanged(FilterT ft, uint32_t type, uint32_t subtype)
{
    applyTypeToDevice(ft, type, subtype);
}

void QuembraChannelMap::filterSubtypeChanged(FilterT, uint32_t) {}

void QuembraChannelMap::filterFreqChanged(FilterT ft, float freq)
{
    set(ft, Id::FrequencyId, freq);
}

void QuembraChannelMap::filterGainChanged(FilterT ft, float gain)
{
    set(ft, Id::GainId, gain);
}

void QuembraChannelMap::filterQFactorChanged(FilterT ft, float q)
{
    set(ft, Id::QId, q);
}

void QuembraChannelMap::filterEnabledChanged(FilterT ft, bool enabled)
{
    set(ft, Id::BandEnabledId, enabled);
}

void QuembraChannelMap::filterHiddenChanged(FilterT, bool) {}

void QuembraChannelMap::eqGainChanged(float gain)
{
    setOverall(Id::GainId, gain);
}

void QuembraChannelMap::eqDelayChanged(float delay)
{
    setOverall(Id::DelayId, delay);
}

void QuembraChannelMap::eqPolarityChanged(bool invert)
{
    setOverall(Id::PolarityId, invert);
}

void QuembraChannelMap::eqMuteChanged(bool muted)
{
    setOverall(Id::MuteId, muted);
}

void QuembraChannelMap::eqPolarityEnabled(bool enabled)
{
    if (QuembraParameter* polarity = group_.findById(Id::PolarityId))
        polarity->setEnabled(enabled);
}

void QuembraChannelMap::eqDelayEnabled(bool enabled)
{
    if (QuembraParameter* delay = group_.findById(Id::DelayId))
        delay->setEnabled(enabled);
}

void QuembraChannelMap::eqPolarityHidden(bool hidden)
{
    if (QuembraParameter* polarity = group_.findById(Id::PolarityId))
        polarity->setHidden(hidden);
}

void QuembraChannelMap::eqDelayHidden(bool hidden)
{
    if (QuembraParameter* delay = group_.findById(Id::DelayId))
        delay->setHidden(hidden);
}

void QuembraChannelMap::onPEQBandChanged(EQData* data, int peqIndex)
{
    // Ignores reports from equalizer data other than the channel's own.
    if (data != channelEqualizer())
        return;
    const FilterT key = bandKey(peqIndex);
    applyTypeToDevice(key, uint32_t(data->peqType(peqIndex)), uint32_t(data->peqSubtype(peqIndex)));
    set(key, Id::FrequencyId, data->peqFreq(peqIndex));
    set(key, Id::GainId, data->peqGain(peqIndex));
    set(key, Id::QId, data->peqQ(peqIndex));
    set(key, Id::BandEnabledId, data->isPEQEnabled(peqIndex));
}

void QuembraChannelMap::onMutedChanged(EQData* data)
{
    setOverall(Id::MuteId, data->isMuted());
}

void QuembraChannelMap::onGainChanged(EQData* data)
{
    setOverall(Id::GainId, data->gain());
}

void QuembraChannelMap::onDelayChanged(EQData* data)
{
    setOverall(Id::DelayId, data->delay());
}

void QuembraChannelMap::onInvertChanged(EQData* data)
{
    if (QuembraParameter* polarity = group_.findById(Id::PolarityId))
        polarity->setEnabled(data->isInverted());
}

void QuembraChannelMap::onEQDataDestroyed(EQData* data)
{
    // Drops the registration while the data can still be called.
    data->removeDataListener(this);
}

std::unique_ptr<ProcParamIteratorI> QuembraChannelMap::createIterator()
{
    // The iterator gets its own list of pointers, so later bind calls do not change it. It covers
    // every parameter stored by id, including those of bands, routing and speakers.
    std::vector<QuembraParameter*> parameters;
    for (const auto& [id, parameter] : byId_)
        parameters.push_back(parameter);
    return std::make_unique<QuembraParameterIterator>(std::move(parameters));
}

bool QuembraChannelMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    const struct
    {
        const char* name;
        int id;
    } overall[] = {{"gain", Id::GainId}, {"polarity", Id::PolarityId}, {"mute", Id::MuteId}, {"delay", Id::DelayId}};
    for (const auto& entry : overall)
        if (suffix == QLatin1String(entry.name)) {
            QuembraParameter* found = group_.findById(entry.id);
            // One of the four names ends the search here even when its parameter is missing:
            // "gain" without a gain parameter gives false and does not go on to compare paths.
            if (found)
                *out = found;
            return found;
        }
    // Paths of the group's id table are tried before the routing ones, and the first match wins.
    // Bands and speaker members are not searched. On failure out stays untouched.
    for (const auto* map : {&group_.byId, &group_.byRouting})
        for (const auto& [key, parameter] : *map)
            if (parameter->path().endsWith(suffix)) {
                *out = parameter;
                return true;
            }
    return false;
}

bool QuembraChannelMap::roleParamId(FilterT key, int role, int* outId) const
{
    const QuembraParameter* found = parameterFor(key, role);
    // outId is written on success alone, so a caller must check the result before using it.
    if (found)
        *outId = found->id();
    return found;
}

bool QuembraChannelMap::resolveFilterOrdinal(FilterT* key) const
{
    // Checks the index without changing the key: with eight bands bound, 0 to 7 pass and 8 does
    // not.
    return key->index() < bands_.size();
}

bool QuembraChannelMap::eqParam(FilterT key, int role, ProcParamI** out)
{
    QuembraParameter* found = parameterFor(key, role);
    if (found)
        *out = found;
    return found;
}

void QuembraChannelMap::setParamValue(int index, const QVariant& value)
{
    // The index is resolved by the data map, not by this channel; without a parent map the value
    // is dropped.
    if (QuembraDataMap* map = dataMap())
        map->setParamValue(index, value);
}

} // namespace zok
