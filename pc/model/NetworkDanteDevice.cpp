/*
 * Compares, stores and announces the Dante side of a loudspeaker's binding. The setters that
 * notify here follow one pattern: return when nothing differs, hold an OwnChange, store the
 * fields, then notify, so listeners already read the new values while the guard is down. fromXml
 * goes through the same setters, and toXml adds only the source, channel and multicast fields to
 * the base's element. Target parameters live apart in a std::map, whose entries keep their
 * addresses, so pointers to them hold until the targets are cleared.
 */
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
    // QMap iterates in ascending key order, so maps with the same keys meet entry by entry; the
    // size check above keeps match from running past its end.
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

// The strings hold UTF-8, as toStdString gives them in fromXml; decoding them as such keeps
// accented names whole over a save and a load.
juce::String attributeText(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), int(text.size()));
}

} // namespace

NetworkDanteDevice::OwnChange::OwnChange(NetworkDanteDevice& binding)
    : binding_(binding), previous_(binding.guard_)
{
    binding_.guard_ = false;
}

// Puts back the earlier value rather than true, so that changes can nest: if a listener of
// setDanteSource calls setDanteChannel, the inner holder saves false and restores false, and the
// guard stays down until the outer one ends.
NetworkDanteDevice::OwnChange::~OwnChange()
{
    binding_.guard_ = previous_;
}

void NetworkDanteDevice::setDanteSource(const std::string& sourceId, const std::string& sourceName)
{
    if (sourceId == sourceId_) {
        sourceName_ = sourceName;
        return;
    }
    const OwnChange change(*this);
    sourceId_ = sourceId;
    sourceName_ = sourceName;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setDanteChannel(int channelId, const std::string& channelName)
{
    if (channelId == channelId_ && channelName == channelName_)
        return;
    const OwnChange change(*this);
    channelId_ = channelId;
    channelName_ = channelName;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setDanteSourceIsMulticast(bool multicast)
{
    if (multicast == multicast_)
        return;
    const OwnChange change(*this);
    multicast_ = multicast;
    notifyChanged(true, false);
}

// Targets, downloaded values and filter settings stay this binding's own. There is no single
// notice at the end, so listeners may see a half-copied binding between two steps.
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
    const OwnChange change(*this);
    downloaded_ = parameters;
    notifyChanged(true, false);
}

void NetworkDanteDevice::setFilterSettings(const ParamMap& settings)
{
    if (sameParams(settings, filterSettings_))
        return;
    const OwnChange change(*this);
    filterSettings_ = settings;
    notifyChanged(true, false);
}

NetworkDanteDevice::ParameterMap NetworkDanteDevice::targetParameters() const
{
    ParameterMap copy;
    for (const auto& group : targets_) {
        ParamMap& values = copy[group.first];
        for (const auto& entry : group.second)
            values.insert(entry.first, entry.second);
    }
    return copy;
}

void NetworkDanteDevice::setTargetParameter(int group, int id, const Param& value)
{
    // A missing entry is first made as a default Param and then assigned; an existing one is
    // assigned in place and keeps its address.
    targets_[group][id] = value;
}

std::vector<Param*> NetworkDanteDevice::targetParameterList()
{
    std::vector<Param*> list;
    for (auto& group : targets_)
        for (auto& entry : group.second)
            list.push_back(&entry.second);
    return list;
}

// Compares addresses, not values, so two targets with equal settings are still told apart. When
// the result is false, group and id are left as they were.
bool NetworkDanteDevice::locateTargetParameter(const Param* value, int& group, int& id) const
{
    for (const auto& values : targets_)
        for (const auto& entry : values.second)
            if (&entry.second == value) {
                group = values.first;
                id = entry.first;
                return true;
            }
    return false;
}

void NetworkDanteDevice::clearTargetParameters()
{
    // The targets are destroyed with the guard down. No notice follows, and pointers from
    // targetParameterList are dead afterwards.
    const OwnChange change(*this);
    targets_.clear();
}

void NetworkDanteDevice::setDownloadedEqParam(int key1, int key2, const Param& param)
{
    downloadedEq_[key1][key2] = param;
}

QList<Param*> NetworkDanteDevice::downloadedEqParamList()
{
    QList<Param*> list;
    // The non-const begin() detaches the map from copies given out by downloadedEqParams, so the
    // pointers lead to the binding's own values.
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
    // A null element leaves the binding as it is and still counts as read.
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
    // For example, 4294967297 arrives here as 2147483647, where a plain cast would have made it
    // channel 1. A missing attribute arrives as 0, not as the -1 of a fresh binding.
    setDanteChannel(int(channel), element->getStringAttribute("danteChannelName").toStdString());
    return true;
}

} // namespace zok
