/*
 * Files the parameters of one amplifier channel by the part of their name that follows the
 * channel's prefix. The input and output maps supply a table of keys, and fileByTable sends each
 * parameter on to a role, a channel or routing property, or the plain set; the zone map decides by
 * the name's ending. Where a channel has an equalizer, role parameters and lookups by role go to
 * it. Value changes pass through to the data map, and the map removes itself as a listener when it
 * is destroyed.
 */
#include "devices/haverstrand/HvChannelMap.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

namespace zok {

using Role = ProcParamI::EqRole;

HvChannelMap::HvChannelMap(HaverstrandDataMap* dataMap, HvChannelInfo channel)
    : dataMap_(dataMap)
    , channel_(channel)
{
    // A null data map is accepted: the node then gets no parent and setParamValue does nothing.
    if (dataMap)
        node::BaseNode::setParent(dataMap);
}

HvChannelMap::~HvChannelMap()
{
    beginDestruction();
    // The parameters outlive this call and are not deleted here, so they must not keep a pointer
    // to this listener. The equalizer is owned and goes last.
    for (const auto& [id, parameter] : byId_)
        parameter->removeListener(this);
    delete equalizer_;
}

std::vector<node::BaseNode*> HvChannelMap::getChildren() const
{
    if (!equalizer_)
        return {};
    // The equalizer's direct children are listed beside it, on the same level, so a walk that also
    // descends into the equalizer meets them twice.
    std::vector<node::BaseNode*> children{equalizer_};
    for (node::BaseNode* child : equalizer_->getChildren())
        children.push_back(child);
    return children;
}

void HvChannelMap::createEqualizer()
{
    // Has to run before parameters are filed. A new equalizer starts without those given to the
    // old one, and addToGroup chooses its path by whether an equalizer exists.
    delete equalizer_;
    equalizer_ = new HvEqualizerData(channel_, this);
}

void HvChannelMap::enter(HvParameter* parameter)
{
    // The first parameter filed under an id stays; emplace does not replace it with a later one.
    byId_.emplace(parameter->id(), parameter);
    parameter->addListener(this);
}

void HvChannelMap::addToGroup(int type, HvParameter* parameter)
{
    byId_.emplace(parameter->id(), parameter);
    // With an equalizer the parameter is handed over, and this map does not add itself as its
    // listener.
    if (equalizer_) {
        equalizer_->addParameter(type, parameter);
        return;
    }
    const bool keyed = type == Role::GainRole || type == Role::MuteRole || type == Role::PolarityRole
                       || type == Role::DelayRole;
    parameter->setFilterAddress({eq_data::FilterT(eq_data::Gain, 0, 0), type, keyed});
    parameter->addListener(this);
}

void HvChannelMap::setChannelProperty(int property, HvParameter* parameter)
{
    parameter->channelProperty = property;
    enter(parameter);
}

void HvChannelMap::setRoutingProperty(int property, HvParameter* parameter)
{
    parameter->specialKind = property;
    enter(parameter);
}

void HvChannelMap::addPlain(HvParameter* parameter)
{
    enter(parameter);
}

bool HvChannelMap::keyOf(const HvParameter& parameter, QString& key) const
{
    const QString name = parameter.name();
    // The dot belongs to the prefix, so OUT-1 does not claim "OUT-10.GAIN". For OUT-1 the name
    // "OUT-1.DELAY.TIME" leaves the key "DELAY.TIME".
    const QString prefix = channel_.toString() + QLatin1Char('.');
    if (name.startsWith(prefix)) {
        key = name.mid(prefix.size());
        return true;
    }
    // The generator has two names: toString gives GENERATOR, while 400 is its source code, 4 × 100
    // + 0. Parameters under either prefix belong to it.
    const QLatin1String generatorPrefix("IN-400.");
    if (channel_.isInput() && channel_.bank() == HvChannelInfo::Generator && name.startsWith(generatorPrefix)) {
        key = name.mid(generatorPrefix.size());
        return true;
    }
    return false;
}

// A parameter of another channel is ignored. Keys that start with EQ are taken out before the
// table is searched, so an EQ entry in a table would have no effect. Table keys must match the
// whole key, and an unlisted key is still kept as a plain parameter.
void HvChannelMap::fileByTable(HvParameter* parameter, const KeyFiling* table, size_t count)
{
    QString key;
    if (!keyOf(*parameter, key))
        return;
    if (key.startsWith(QLatin1String("EQ"))) {
        addEqParameter(key, parameter);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const KeyFiling& entry = table[i];
        if (key != QLatin1String(entry.key))
            continue;
        switch (entry.how) {
        case KeyFiling::Type:
            // The role says whether something is enabled and the parameter says whether it is
            // bypassed, so the value is read the other way round. In the tables here this applies
            // to DELAY.BYPASS.
            if (key.endsWith(QLatin1String(".BYPASS")))
                parameter->setInverted(true);
            addToGroup(entry.value, parameter);
            return;
        case KeyFiling::ChannelProperty:
            setChannelProperty(entry.value, parameter);
            return;
        case KeyFiling::RoutingProperty:
            setRoutingProperty(entry.value, parameter);
            return;
        case KeyFiling::Plain:
            addPlain(parameter);
            return;
        }
    }
    addPlain(parameter);
}

// Splits a band key into number and property: "EQ-3.FREQ" gives number 3 and "FREQ", filed as the
// frequency of band index 2. Keys without a number go to the equalizer as a whole. On a channel
// without an equalizer the parameter is not filed at all, not even as plain.
void HvChannelMap::addEqParameter(const QString& key, HvParameter* parameter)
{
    if (!equalizer_)
        return;
    const QLatin1String bandPrefix("EQ-");
    if (key.startsWith(bandPrefix)) {
        int at = bandPrefix.size();
        int number = 0;
        // The bound ends the loop before a long run of digits can overflow int; the largest number
        // it can leave is 655349.
        while (at < key.size() && key.at(at).isDigit() && number < 0xffff)
            number = number * 10 + key.at(at++).digitValue();
        if (at < key.size() && key.at(at) == QLatin1Char('.'))
            ++at;
        const QStringRef bandKey = key.midRef(at);
        static const struct
        {
            const char* key;
            int type;
        } bandKeys[] = {{"BYPASS", Role::EnableRole},
                        {"FREQ", Role::FrequencyRole},
                        {"GAIN", Role::GainRole},
                        {"Q", Role::WidthRole},
                        {"TYPE", Role::BandTypeRole}};
        for (const auto& entry : bandKeys)
            if (bandKey == QLatin1String(entry.key)) {
                if (entry.type == Role::EnableRole)
                    parameter->setInverted(true);
                equalizer_->addBandParameter(number - 1, entry.type, parameter);
                return;
            }
        // An unknown band property is left unfiled without a diagnostic, unlike an unknown key
        // without a band number.
        return;
    }
    if (key == QLatin1String("EQ.BYPASS")) {
        parameter->setInverted(true);
        equalizer_->addParameter(Role::EnableRole, parameter);
        return;
    }
    if (key == QLatin1String("EQ.COUNT")) {
        equalizer_->addCountParameter(parameter);
        return;
    }
    qCDebug(haverstrandLog).noquote() << "Unexpected parameter" << parameter->name();
}

std::unique_ptr<ProcParamIteratorI> HvChannelMap::createIterator()
{
    return std::make_unique<HvParameterIterator>(byId_);
}

bool HvChannelMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    // The added dot makes the suffix match a whole last part: "gain" finds "OUT-1.GAIN". Only the
    // suffix is put in upper case, so names are expected in upper case already.
    const QString ending = QLatin1Char('.') + suffix.toUpper();
    for (const auto& [id, parameter] : byId_)
        if (parameter->name().endsWith(ending)) {
            *out = parameter;
            return true;
        }
    // Asked second, because band parameters are filed with the equalizer and not in byId_.
    return equalizer_ && equalizer_->paramBySuffix(suffix, out);
}

// Without an equalizer the filter key plays no part and the role alone decides. In that case outId
// is written only when a parameter is found, so callers must test the result first.
bool HvChannelMap::roleParamId(eq_data::FilterT key, int role, int* outId) const
{
    if (equalizer_)
        return equalizer_->roleParamId(key, role, outId);
    const HvParameter* found = group_.findById(role);
    if (found)
        *outId = found->id();
    return found;
}

bool HvChannelMap::resolveFilterOrdinal(eq_data::FilterT* key) const
{
    return equalizer_ && equalizer_->resolveFilterOrdinal(key);
}

bool HvChannelMap::eqParam(eq_data::FilterT key, int role, ProcParamI** out)
{
    if (equalizer_)
        return equalizer_->eqParam(key, role, out);
    HvParameter* found = group_.findById(role);
    if (found)
        *out = found;
    return found;
}

void HvChannelMap::setParamValue(int index, const QVariant& value)
{
    if (dataMap_)
        dataMap_->setParamValue(index, value);
}

HvInputMap::HvInputMap(HaverstrandDataMap* dataMap, HvChannelInfo channel,
                       const HaverstrandParameterDefinitionFile& definitions)
    : HvChannelMap(dataMap, channel)
{
    // Comes before the filing below, so that gain and EQ parameters find the equalizer in place.
    // Other input banks have none.
    if (channel.bank() == HvChannelInfo::Analog)
        createEqualizer();
    const auto fileGroup = [&](const QString& group) {
        int first = 0, end = 0;
        if (!definitions.groupRange(group, first, end))
            return;
        // The range is half open: end is the first index after the group. Indexes for which the
        // data map has no parameter are passed over.
        for (int index = first; index < end; ++index)
            if (HvParameter* parameter = dataMap ? dataMap->parameterAt(index) : nullptr)
                addParameter(parameter);
    };
    fileGroup(channel.toString());
    // Collects the generator's parameters under its second name as well; keyOf accepts both
    // prefixes.
    if (channel.bank() == HvChannelInfo::Generator)
        fileGroup(QStringLiteral("IN-400"));
}

void HvInputMap::addParameter(HvParameter* parameter)
{
    static const KeyFiling table[] = {{"GAIN", KeyFiling::Type, Role::GainRole},
                                      {"HPF_ENABLE", KeyFiling::Type, Role::HpfEnableRole},
                                      {"NAME", KeyFiling::ChannelProperty, HvParameter::ChannelName},
                                      {"SENS", KeyFiling::Type, Role::SensRole},
                                      {"STEREO", KeyFiling::ChannelProperty, HvParameter::ChannelStereoLink}};
    fileByTable(parameter, table, std::size(table));
}

// Looks only at the end of the name and does not check the channel prefix, so the caller must pass
// parameters of this zone only.
void HvZoneMap::addParameter(HvParameter* parameter)
{
    const QString name = parameter->name();
    if (name.endsWith(QLatin1String(".MUTE")))
        addToGroup(Role::MuteRole, parameter);
    else if (name.endsWith(QLatin1String(".GAIN")))
        addToGroup(Role::GainRole, parameter);
    else
        addPlain(parameter);
}

HvOutputMap::HvOutputMap(HaverstrandDataMap* dataMap, HvChannelInfo channel)
    : HvChannelMap(dataMap, channel)
{
    createEqualizer();
}

void HvOutputMap::addParameter(HvParameter* parameter)
{
    // The two source keys are marked through specialKind instead of a role. The Plain entries end
    // up where an unlisted key would, and the order of the rows does not matter because whole keys
    // are compared.
    static const KeyFiling table[] = {{"GAIN", KeyFiling::Type, Role::GainRole},
                                      {"MUTE", KeyFiling::Type, Role::MuteRole},
                                      {"NAME", KeyFiling::ChannelProperty, HvParameter::ChannelName},
                                      {"DELAY.BYPASS", KeyFiling::Type, Role::DelayEnableRole},
                                      {"DELAY.TIME", KeyFiling::Type, Role::DelayRole},
                                      {"POLARITY", KeyFiling::Type, Role::PolarityRole},
                                      {"SRC", KeyFiling::RoutingProperty, HvParameter::SourceSelector},
                                      {"SRC_CHANNEL", KeyFiling::RoutingProperty, HvParameter::SourceChannel},
                                      {"STEREO", KeyFiling::ChannelProperty, HvParameter::ChannelStereoLink},
                                      {"PRESET.CUSTOMIZED", KeyFiling::Plain, 0},
                                      {"PRESET.ID", KeyFiling::Plain, 0},
                                      {"PRESET.LOCKED", KeyFiling::Plain, 0},
                                      {"PRESET.NAME", KeyFiling::Plain, 0}};
    fileByTable(parameter, table, std::size(table));
}

} // namespace zok
