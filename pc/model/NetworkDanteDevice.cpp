#include "model/NetworkDanteDevice.h"

#include <algorithm>
#include <limits>

namespace zok {

namespace {

bool sameValue(const ParamValue& a, const ParamValue& b)
{
    return a.payload == b.payload && a.tag == b.tag;
}

bool sameParam(const Param& a, const Param& b)
{
    return sameValue(a.value(), b.value()) && sameValue(a.defaultValue(), b.defaultValue())
           && sameValue(a.minimum(), b.minimum()) && sameValue(a.maximum(), b.maximum());
}

bool sameParams(const NetworkDanteDevice::ParamMap& a, const NetworkDanteDevice::ParamMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto entry = a.constBegin(), match = b.constBegin(); entry != a.constEnd(); ++entry, ++match)
        if (entry.key() != match.key() || !sameParam(*entry, *match))
            return false;
    return true;
}

bool sameParameters(const NetworkDanteDevice::ParameterMap& a, const NetworkDanteDevice::ParameterMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto group = a.constBegin(), other = b.constBegin(); group != a.constEnd(); ++group, ++other)
        if (group.key() != other.key() || !sameParams(*group, *other))
            return false;
    return true;
}

juce::String attributeText(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), int(text.size()));
}

} // namespace

void NetworkDanteDevice::setDanteSource(const std::string& sourceId, const std::string& sourceName)
{
    if (sourceId == sourceId_) {
        sourceName_ = sourceName;
        return;
    }
    sourceId_ = sourceId;
    sourceName_ = sourceName;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setDanteChannel(int channelId, const std::string& channelName)
{
    if (channelId == channelId_ && channelName == channelName_)
        return;
    channelId_ = channelId;
    channelName_ = channelName;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setDanteSourceIsMulticast(bool multicast)
{
    if (multicast == multicast_)
        return;
    multicast_ = multicast;
    notifyChanged(true, false);
}

void NetworkDanteDevice::assign(const NetworkDanteDevice& other)
{
    setDevice(other.id(), other.name());
    setDanteSource(other.sourceId_, other.sourceName_);
    setDanteSourceIsMulticast(other.multicast_);
    setDanteChannel(other.channelId_, other.channelName_);
    setInputType(other.inputType());
}

void NetworkDanteDevice::setDownloadedParameters(const ParameterMap& parameters)
{
    if (sameParameters(parameters, downloaded_))
        return;
    downloaded_ = parameters;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setFilterSettings(const ParamMap& settings)
{
    if (sameParams(settings, filterSettings_))
        return;
    filterSettings_ = settings;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setDownloadedEqParam(int key1, int key2, const Param& param)
{
    downloadedEq_[key1][key2] = param;
}

QList<Param*> NetworkDanteDevice::downloadedEqParamList()
{
    QList<Param*> list;
    for (auto group = downloadedEq_.begin(); group != downloadedEq_.end(); ++group)
        for (auto entry = group->begin(); entry != group->end(); ++entry)
            list.append(&entry.value());
    return list;
}

std::unique_ptr<juce::XmlElement> NetworkDanteDevice::toXml() const
{
    auto element = bindingElement();
    element->setAttribute("danteSourceId", attributeText(sourceId_));
    element->setAttribute("danteSourceName", attributeText(sourceName_));
    element->setAttribute("danteSourceIsMulticast", multicast_ ? "1" : "0");
    element->setAttribute("danteChannelId", channelId_);
    element->setAttribute("danteChannelName", attributeText(channelName_));
    return element;
}

bool NetworkDanteDevice::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    readBinding(*element, version, errors);
    setDanteSource(element->getStringAttribute("danteSourceId").toStdString(),
                   element->getStringAttribute("danteSourceName").toStdString());
    setDanteSourceIsMulticast(readFlagAttribute(*element, "danteSourceIsMulticast"));
    // A number beyond the channel's 32 bits is held at the nearest limit rather than
    // wrapped into an unrelated channel.
    const int64_t channel = std::clamp<int64_t>(readInt64Attribute(*element, "danteChannelId"),
                                                std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    setDanteChannel(int(channel), element->getStringAttribute("danteChannelName").toStdString());
    return true;
}

} // namespace zok
