#include "devices/quembra/QuembraDataMap.h"

#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/services/QuembraPaths.h"

#include <algorithm>

namespace zok {

QuembraDataMap::QuembraDataMap(node::BaseNode* parent)
    : ModelNode(parent)
{
}

QuembraDataMap::QuembraDataMap(const QuembraDataMap& other)
    : ModelNode(other)
{
    for (const auto& payload : other.payloads_)
        for (const auto& parameter : payload->parameters())
            addParameter(parameter->path())->setValue(parameter->value());
    for (const QuembraChannelMap* channel : other.channels_)
        addChannel(new QuembraChannelMap(*channel));
}

QuembraDataMap::~QuembraDataMap()
{
    beginDestruction();
    notifyRemoved();
    std::vector<QuembraChannelMap*> doomed;
    doomed.swap(channels_);
    for (QuembraChannelMap* channel : doomed)
        delete channel;
}

std::vector<node::BaseNode*> QuembraDataMap::getChildren() const
{
    return std::vector<node::BaseNode*>(channels_.begin(), channels_.end());
}

QuembraParameter* QuembraDataMap::addParameter(const QString& path)
{
    const QString parent = parentPath(path);
    QuembraPayload* payload = findPayload(parent);
    if (!payload) {
        payloads_.push_back(std::make_unique<QuembraPayload>(parent));
        payload = payloads_.back().get();
    }
    return payload->addParameter(nextId_++, path);
}

QuembraPayload* QuembraDataMap::findPayload(const QString& path) const
{
    for (const auto& payload : payloads_)
        if (payload->path() == path)
            return payload.get();
    return nullptr;
}

QuembraParameter* QuembraDataMap::getParameter(const QString& path) const
{
    const QuembraPayload* payload = findPayload(parentPath(path));
    return payload ? payload->findParameter(path) : nullptr;
}

void QuembraDataMap::addChannel(QuembraChannelMap* channel)
{
    channels_.push_back(channel);
    channel->setParent(this);
}

void QuembraDataMap::removeChannel(QuembraChannelMap* channel)
{
    const auto found = std::find(channels_.begin(), channels_.end(), channel);
    if (found == channels_.end())
        return;
    channels_.erase(found);
    delete channel;
}

void QuembraDataMap::watchDeviceName(ParamChangeListener* listener)
{
    if (QuembraParameter* name = getParameter(QLatin1String(deviceNamePath)))
        name->addListener(listener);
}

void QuembraDataMap::unwatchDeviceName(ParamChangeListener* listener)
{
    const QString path = QLatin1String(deviceNamePath);
    QuembraPayload* payload = findPayload(parentPath(path));
    QuembraParameter* name = payload ? payload->findParameter(path) : nullptr;
    if (!name)
        return;
    name->removeListener(listener);
    if (!name->hasListeners())
        payload->setObserved(false);
}

} // namespace zok
