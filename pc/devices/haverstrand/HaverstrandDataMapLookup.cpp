/*
 * Finds parameters, channel maps, meter rows and enumerations in the containers the data map
 * holds. Searches that miss answer with null, -1 or false, so a caller tests the result before
 * using it. Lookups by name and by index meet in parameterAt when a definition file is loaded, and
 * the listener methods build on the same lookups.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <algorithm>

namespace zok {

HvEnum* HaverstrandDataMap::enumeration(int enumId) const
{
    const auto found = enums_.find(enumId);
    return found == enums_.end() ? nullptr : found->second.get();
}

HvParameter* HaverstrandDataMap::parameterAt(int index) const
{
    // Index 0 is refused like a negative one: with ten slots, 1 to 9 can be answered. A slot
    // inside that range may still be empty, which the caller also sees as null.
    if (index <= 0 || size_t(index) >= parameters_.size())
        return nullptr;
    return parameters_[size_t(index)].get();
}

HvParameter* HaverstrandDataMap::findParameter(const QString& name) const
{
    // A loaded definition file decides alone. A name it does not list is not found, even if a
    // parameter in the list bears it.
    if (definitions_) {
        if (const HvPDFParameter* definition = definitions_->findParameter(name))
            return parameterAt(definition->index);
        return nullptr;
    }
    // Without definitions the list is scanned from the front, so the first of two equal names
    // wins. The comparison is case-sensitive.
    for (const auto& parameter : parameters_)
        if (parameter && parameter->name() == name)
            return parameter.get();
    return nullptr;
}

HvParameter* HaverstrandDataMap::getParameter(const QString& name) const
{
    HvParameter* found = findParameter(name);
    if (!found)
        qCDebug(haverstrandLog).noquote().nospace() << "Haverstrand: getParameter(" << name << ") NOT A PARAMETER";
    return found;
}

HvParameter* HaverstrandDataMap::getChannelParameter(HvChannelInfo channel, const QString& key) const
{
    // Both markers are filled in one pass, so a percent sign in the channel's text is not taken
    // for a marker.
    return getParameter(QStringLiteral("%1.%2").arg(channel.toString(), key));
}

void HaverstrandDataMap::setParamValue(int index, const QVariant& value)
{
    if (HvParameter* parameter = parameterAt(index))
        parameter->setValue(value);
}

HvChannelMap* HaverstrandDataMap::findChannelMap(HvChannelInfo channel) const
{
    switch (channel.kind()) {
    case HvChannelInfo::Zone:
        return channel.index() < zones_.size() ? zones_[channel.index()] : nullptr;
    case HvChannelInfo::Output:
        return channel.index() < outputs_.size() ? outputs_[channel.index()] : nullptr;
    case HvChannelInfo::Input: {
        // Inputs are searched by bank and index together, since the same index can occur in two
        // banks; zones and outputs are reached directly by position.
        const auto found = std::find_if(inputs_.begin(), inputs_.end(), [channel](const HvInputMap* map) {
            return map->channel().bank() == channel.bank() && map->channel().index() == channel.index();
        });
        return found == inputs_.end() ? nullptr : *found;
    }
    default:
        return nullptr;
    }
}

int HaverstrandDataMap::inputCount(int bank) const
{
    return int(std::count_if(inputs_.begin(), inputs_.end(),
                             [bank](const HvInputMap* map) { return map->channel().bank() == bank; }));
}

int HaverstrandDataMap::indexOfName(const QString& channelName) const
{
    for (size_t row = 0; row < meterTable_.size(); ++row)
        if (meterTable_[row].name == channelName)
            return int(row);
    return -1;
}

void HaverstrandDataMap::forgetListener(ParamChangeListener* listener)
{
    for (const auto& parameter : parameters_)
        if (parameter)
            parameter->removeListener(listener);
}

std::unique_ptr<ProcParamIteratorI> HaverstrandDataMap::createIterator()
{
    return std::make_unique<HvParameterIterator>(systemParameters_);
}

bool HaverstrandDataMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    QString ending = suffix;
    ending.replace(QLatin1Char(':'), QLatin1Char('/'));
    // The first match in the map's order wins, and out is written only on a match. An ending
    // shared by several parameters needs more of the name to pick the right one.
    for (const auto& [id, parameter] : systemParameters_)
        if (parameter->name().endsWith(ending)) {
            *out = parameter;
            return true;
        }
    return false;
}

void HaverstrandDataMap::watchDeviceName(ParamChangeListener* listener)
{
    // The parameter is looked up afresh on each call, so no pointer to it is kept here.
    // forgetListener also undoes this.
    if (HvParameter* name = getParameter(QLatin1String(deviceNameParameter)))
        name->addListener(listener);
}

void HaverstrandDataMap::unwatchDeviceName(ParamChangeListener* listener)
{
    if (HvParameter* name = getParameter(QLatin1String(deviceNameParameter)))
        name->removeListener(listener);
}

} // namespace zok
