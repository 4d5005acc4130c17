/*
 * Saves an amplifier's state into its project element and rebuilds it from there. Writing adds the
 * data map and three channel lists to the element that the base class makes. Reading clears the
 * old device state, lets the base class read its part, creates a data map for the product name and
 * then feeds it the saved binding, device element and channel entries. Those entries are matched
 * to channels by their display name, not by their place in the list.
 */
#include "devices/haverstrand/HaverstrandProcessor.h"

#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "model/AbstractNetworkDevice.h"

#include <juce_core/juce_core.h>

// The "processor" element of a Haverstrand amplifier in the project file.

namespace zok {

namespace {

template <typename Map>
void appendChannels(juce::XmlElement& element, const char* tag, const std::vector<Map*>& maps)
{
    auto* list = element.createNewChildElement(tag);
    ChildElements children;
    for (const Map* map : maps)
        children.push_back(map->toXml());
    appendChildElements(*list, children);
}

// An input of a bank, or a zone or output of none.
bool isValidChannel(HvChannelInfo channel)
{
    // The empty id is an Input with NoBank, so a name that could not be parsed fails here. "Zone
    // B" gives kind 1 and bank 0 and passes.
    return channel.kind() == HvChannelInfo::Input ? channel.bank() != HvChannelInfo::NoBank
                                                  : channel.kind() <= HvChannelInfo::lastKind
                                                        && channel.bank() == HvChannelInfo::NoBank;
}

} // namespace

std::unique_ptr<juce::XmlElement> HaverstrandProcessor::toXml() const
{
    if (!definition())
        return nullptr;
    auto element = Processor::toXml();
    // Without a data map the base class's element is returned as it is, with no device part or
    // channel lists.
    if (!element || !map_)
        return element;
    element->addChildElement(map_->toXml().release());
    appendChannels(*element, "inputs", map_->inputs());
    appendChannels(*element, "zones", map_->zones());
    appendChannels(*element, "outputs", map_->outputs());
    return element;
}

bool HaverstrandProcessor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element || !element->hasTagName("processor"))
        return false;
    loading_ = true;
    bindDevice(nullptr);
    dropDeviceState(true);
    setDeviceKind(HaverstrandKind);
    // The binding is read once the parameters are there to follow it.
    juce::XmlElement body(*element);
    // Works on the copy, so the binding is still in the original element when it is looked up
    // further down.
    while (juce::XmlElement* bound = body.getChildByName("network_device"))
        body.removeChildElement(bound, true);
    Processor::fromXml(&body, version, errors);
    setDataMap(HaverstrandDataMap::createForModel(productName(), this));
    const ZokDefinitionFile* found = definition();
    // A missing definition does not keep the map from being read; it skips the binding and makes
    // the result false.
    if (map_) {
        const juce::XmlElement* bound = element->getChildByName("network_device");
        if (found && found->networkData && bound && networkDevice())
            networkDevice()->fromXml(bound, version, errors);
        map_->fromXml(element->getChildByName("device"), version, errors);
        readChannels(*element, version, errors);
    }
    loading_ = false;
    return found && map_;
}

void HaverstrandProcessor::readChannels(const juce::XmlElement& element, const QString& version, LoadErrors& errors)
{
    static const struct
    {
        const char* list;
        const char* tag;
    } lists[] = {{"inputs", "input"}, {"zones", "zone"}, {"outputs", "output"}};
    for (const auto& entry : lists) {
        const juce::XmlElement* list = element.getChildByName(entry.list);
        if (!list)
            continue;
        for (const juce::XmlElement* child : list->getChildWithTagNameIterator(entry.tag)) {
            const HvChannelInfo channel =
                HvChannelInfo::fromDisplayName(QString::fromUtf8(child->getStringAttribute("chan").toRawUTF8()));
            if (!isValidChannel(channel))
                continue;
            // An entry whose channel this model lacks is skipped without an entry in errors.
            if (HvChannelMap* map = map_->findChannelMap(channel))
                map->fromXml(child, version, errors);
        }
    }
}

} // namespace zok
