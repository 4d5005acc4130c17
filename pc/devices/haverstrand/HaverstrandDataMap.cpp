#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <algorithm>

namespace zok {

HaverstrandDataMap::HaverstrandDataMap(node::BaseNode* parent)
    : ModelNode(parent)
{
    initSendTimer();
}

HaverstrandDataMap::HaverstrandDataMap(const HaverstrandDataMap& other)
    : ModelNode(other)
{
    initSendTimer();
    for (const auto& parameter : other.parameters_)
        addParameter(parameter->definition())->copyValueFrom(*parameter);
    for (const HvEqualizerData* channel : other.channels_)
        addChannel(new HvEqualizerData(*channel));
}

HaverstrandDataMap::~HaverstrandDataMap()
{
    beginDestruction();
    notifyRemoved();
    std::vector<HvEqualizerData*> doomed;
    doomed.swap(channels_);
    for (HvEqualizerData* channel : doomed)
        delete channel;
}

std::vector<node::BaseNode*> HaverstrandDataMap::getChildren() const
{
    return std::vector<node::BaseNode*>(channels_.begin(), channels_.end());
}

HvParameter* HaverstrandDataMap::addParameter(const HvPDFParameter* definition)
{
    if (definition->enumType && !enums_.count(definition->enumId))
        enums_.emplace(definition->enumId, std::make_unique<HvEnum>(definition->enumType));
    parameters_.push_back(std::make_unique<HvParameter>(this, definition));
    return parameters_.back().get();
}

HvEnum* HaverstrandDataMap::enumeration(int enumId) const
{
    const auto found = enums_.find(enumId);
    return found == enums_.end() ? nullptr : found->second.get();
}

HvParameter* HaverstrandDataMap::getParameter(const QString& name) const
{
    for (const auto& parameter : parameters_)
        if (parameter->name() == name)
            return parameter.get();
    return nullptr;
}

void HaverstrandDataMap::addChannel(HvEqualizerData* channel)
{
    channels_.push_back(channel);
    channel->setParent(this);
}

void HaverstrandDataMap::removeChannel(HvEqualizerData* channel)
{
    const auto found = std::find(channels_.begin(), channels_.end(), channel);
    if (found == channels_.end())
        return;
    channels_.erase(found);
    delete channel;
}

void HaverstrandDataMap::watchDeviceName(ParamChangeListener* listener)
{
    if (HvParameter* name = getParameter(QLatin1String(deviceNameParameter)))
        name->addListener(listener);
}

void HaverstrandDataMap::unwatchDeviceName(ParamChangeListener* listener)
{
    if (HvParameter* name = getParameter(QLatin1String(deviceNameParameter)))
        name->removeListener(listener);
}

} // namespace zok
