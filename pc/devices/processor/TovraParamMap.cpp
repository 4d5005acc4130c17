/*
 * Stores the device-level parameters of one device by id and passes what it does not hold itself
 * on to its channel maps, inputs before outputs. Values set by the program and values reported by
 * the device both end in setParam, which converts them to the parameter's kind. Subscriptions are
 * kept in a table apart from the device link, so they can be taken while no device is attached and
 * are handed over when setDevice brings one. The builders fill the map first; listeners are
 * attached to the parameters present at that moment.
 */
#include "devices/processor/TovraParamMap.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/TovraValues.h"
#include "devices/processor/services/TovraParameterIterator.h"

namespace zok {

using Value = PParam::ParamValue;

TovraParamMap::TovraParamMap() = default;

// Device link, subscriptions and the synced and suspended flags are left at their defaults; only
// the name, the parameters and the channels come from the other map.
TovraParamMap::TovraParamMap(const TovraParamMap& other)
    : ParamManagerI()
    , OnlineDeviceListener()
    , ProcParametersI()
    , boundName_(other.boundName_)
    , params_(other.params_)
{
    const auto copyChannels = [this](const auto& from, auto& to) {
        for (const auto& channel : from) {
            auto copy = std::make_unique<TovraChanMap>(*channel);
            // The channel copy is pointed at this map and taken off the device before its
            // equalizer is connected, so that nothing done through it reaches the map it was
            // copied from.
            copy->setOwner(this);
            copy->attachDevice(nullptr);
            TovraChanMap::connectEqSignals(copy.get());
            to.push_back(std::move(copy));
        }
    };
    copyChannels(other.inputs_, inputs_);
    copyChannels(other.outputs_, outputs_);
}

TovraParamMap::~TovraParamMap()
{
    // The device is left while the channels still exist, because setDevice visits each of them to
    // end its subscriptions.
    setDevice(nullptr);
    inputs_.clear();
    outputs_.clear();
}

// Const, yet it hands out channels that can be changed, since a const unique_ptr does not make its
// target const. Inputs come before outputs, each by rising index, and the searches below take
// their precedence from this order.
template <typename Visit>
void TovraParamMap::forEachChannel(Visit visit) const
{
    for (const auto& channel : inputs_)
        visit(*channel);
    for (const auto& channel : outputs_)
        visit(*channel);
}

PParam* TovraParamMap::find(int id)
{
    return tovra::findParam(params_, id);
}

const PParam* TovraParamMap::find(int id) const
{
    return tovra::findParam(params_, id);
}

bool TovraParamMap::setParam(int id, const QVariant& value, int, bool)
{
    PParam* parameter = find(id);
    // False means either an unknown id or a value that does not fit the kind; setParamAnywhere
    // goes on to the channels in both cases.
    if (!parameter || !tovra::fitsKind(*parameter, value))
        return false;
    switch (parameter->kind()) {
    case Value::Float:
        parameter->setFloat(value.toFloat(), synced_);
        break;
    case Value::Integer:
    case Value::Enumeration:
        parameter->setUnsigned(uint32_t(value.toInt()), synced_);
        break;
    case Value::Bool:
        parameter->setBool(value.toBool(), synced_);
        break;
    case Value::String:
        parameter->setString(value.toString(), synced_);
        break;
    case Value::Bytes:
        parameter->setBytes(value.toByteArray(), synced_);
        break;
    }
    return true;
}

bool TovraParamMap::setParamAnywhere(int id, const QVariant& value, int source, bool force)
{
    if (setParam(id, value, source, force))
        return true;
    bool stored = false;
    // The walk itself cannot stop early, but once a channel has stored the value the short circuit
    // keeps the later ones from being called: if input 1 takes it, input 2 and the outputs stay
    // untouched.
    forEachChannel([&](TovraChanMap& channel) { stored = stored || channel.setParam(id, value, source, force); });
    return stored;
}

bool TovraParamMap::getParam(int id, QVariant* out, int source) const
{
    const PParam* parameter = find(id);
    if (!parameter)
        return false;
    *out = tovra::readValue(*parameter, source);
    return true;
}

bool TovraParamMap::getParamAnywhere(int id, QVariant* out, int source) const
{
    if (getParam(id, out, FromProgram))
        return true;
    bool found = false;
    forEachChannel([&](const TovraChanMap& channel) { found = found || channel.getParam(id, out, source); });
    return found;
}

ProcParamI* TovraParamMap::param(int id)
{
    if (PParam* parameter = find(id))
        return parameter;
    ProcParamI* found = nullptr;
    forEachChannel([&](TovraChanMap& channel) {
        if (!found)
            found = channel.param(id);
    });
    return found;
}

bool TovraParamMap::requestParamFromDevice(int id, OnlineDeviceListener* listener)
{
    return link_.request(id, listener);
}

void TovraParamMap::addListener(ParamChangeListener* listener)
{
    // The listener is registered at each parameter, not at the map, so a parameter inserted
    // afterwards does not have it.
    for (auto& entry : params_)
        entry.second.addListener(listener);
    forEachChannel([&](TovraChanMap& channel) { channel.addListener(listener); });
}

bool TovraParamMap::requestSubscription(int id, ParamChangeListener* listener, bool subscribe)
{
    if (PParam* parameter = find(id)) {
        parameter->addListener(listener);
        // Without a device the entry still goes into the table and the answer is still true;
        // setDevice passes the table to the link, which takes it to the next device.
        if (subscribe && subscriptions_.add(id, listener) && device()) {
            qCDebug(tovraLog).nospace() << "TovraParamMap::requestSubscription(" << id << ","
                                        << static_cast<const void*>(listener) << ")";
            link_.subscribe(this, id);
        }
        return true;
    }
    bool taken = false;
    forEachChannel([&](TovraChanMap& channel) {
        taken = taken || channel.requestSubscription(id, listener, subscribe);
    });
    return taken;
}

void TovraParamMap::releaseSubscription(int id, ParamChangeListener* listener)
{
    // The entry is removed before the device is tested, so a subscription given up while detached
    // is not taken to the next device.
    if (!subscriptions_.remove(id, listener) || !device())
        return;
    qCDebug(tovraLog).nospace() << "TovraParamMap::releaseSubscription(" << id << ","
                                << static_cast<const void*>(listener) << ")";
    link_.unsubscribe(id, this);
}

void TovraParamMap::releaseParam(int id, ParamChangeListener* listener)
{
    if (PParam* parameter = find(id)) {
        parameter->removeListener(listener);
        releaseSubscription(id, listener);
    }
}

void TovraParamMap::releaseListener(ParamChangeListener* listener)
{
    // The ids are gathered first so that no iterator into the parameters is held while listeners
    // are removed and the device is called.
    std::vector<int> ids;
    for (const auto& entry : params_)
        ids.push_back(entry.first);
    for (int id : ids)
        releaseParam(id, listener);
    forEachChannel([&](TovraChanMap& channel) { channel.releaseListener(listener); });
}

TovraParamMap* TovraParamMap::clone() const
{
    return new TovraParamMap(*this);
}

std::unique_ptr<juce::XmlElement> TovraParamMap::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("device");
    for (const auto& entry : params_) {
        const PParam& parameter = entry.second;
        if (!parameter.eqBound && (parameter.access() & ProcParamI::Writable) == 0 && parameter.isPersistent())
            element->addChildElement(parameter.toXml().release());
    }
    // The increment comes before the use, so index 0 is written as number 1. JUCE's
    // addChildElement takes ownership of the raw pointer, hence release().
    int number = 0;
    for (const auto& channel : inputs_)
        element->addChildElement(channel->toChannelXml(QStringLiteral("input"), ++number).release());
    number = 0;
    for (const auto& channel : outputs_)
        element->addChildElement(channel->toChannelXml(QStringLiteral("output"), ++number).release());
    return element;
}

void TovraParamMap::setDevice(OnlineDevice* device)
{
    // The map moves its own table only; each channel is told separately and moves its own.
    link_.moveTo(device, this, subscriptions_);
    forEachChannel([device](TovraChanMap& channel) { channel.attachDevice(device); });
}

void TovraParamMap::setSyncedAll(bool synced)
{
    // Values already stored at the device level are not touched: the flag is handed to the
    // parameter with each later set. Unlike setSynced, this reaches the channels too.
    synced_ = synced;
    forEachChannel([synced](TovraChanMap& channel) { channel.setSynced(synced); });
}

void TovraParamMap::setSuspended(bool suspended)
{
    suspended_ = suspended;
    forEachChannel([suspended](TovraChanMap& channel) { channel.setSuspended(suspended); });
}

bool TovraParamMap::findParamId(int* outId, const QString& suffix, int group, int index) const
{
    switch (group) {
    case 0:
        // The map is sorted by id, so among several matching names the lowest id wins. Case is
        // ignored, and the id behind the pointer is left as it was when nothing matches.
        for (const auto& entry : params_) {
            if (entry.second.name().endsWith(suffix, Qt::CaseInsensitive)) {
                *outId = entry.first;
                return true;
            }
        }
        return false;
    case 1:
    case 2: {
        const TovraChanMap* channel = group == 1 ? input(index) : output(index);
        return channel && channel->findParamBySuffix(suffix, outId);
    }
    default:
        return false;
    }
}

TovraChanMap* TovraParamMap::chanMapForKey(int key) const
{
    if (key & NoChannelBit)
        return nullptr;
    // Key 0x0302 has kind 2 and index 3 and gives output(3), the fourth output. A kind of 1 gives
    // null, as does an index beyond the channels.
    const int index = (key >> 8) & 0x7FFF;
    switch (key & 0xFF) {
    case InputKind:
        return input(index);
    case OutputKind:
        return output(index);
    default:
        return nullptr;
    }
}

TovraChanMap* TovraParamMap::input(int i) const
{
    return i >= 0 && i < inputCount() ? inputs_[size_t(i)].get() : nullptr;
}

TovraChanMap* TovraParamMap::output(int i) const
{
    return i >= 0 && i < outputCount() ? outputs_[size_t(i)].get() : nullptr;
}

bool TovraParamMap::hasOutput(const TovraChanMap* channel) const
{
    // Only addresses are compared; the given pointer is not followed, so a channel that no longer
    // exists may be asked about.
    for (const auto& output : outputs_) {
        if (output.get() == channel)
            return true;
    }
    return false;
}

void TovraParamMap::insertParam(const PParam& parameter)
{
    // A second parameter with the same id replaces the first in place, and pointers handed out by
    // param() still point at the entry.
    params_.insert_or_assign(parameter.id(), parameter);
}

TovraChanMap* TovraParamMap::appendInput(std::unique_ptr<TovraChanMap> channel)
{
    // The map takes ownership. The returned pointer stays valid as the vector grows, because the
    // channel itself does not move, and ends with the map.
    inputs_.push_back(std::move(channel));
    return inputs_.back().get();
}

TovraChanMap* TovraParamMap::appendOutput(std::unique_ptr<TovraChanMap> channel)
{
    outputs_.push_back(std::move(channel));
    return outputs_.back().get();
}

std::unique_ptr<ProcParamIteratorI> TovraParamMap::createIterator()
{
    // Covers the device level only; the parameters of the channels are not visited.
    return std::make_unique<TovraParameterIterator>(params_);
}

bool TovraParamMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    for (auto& entry : params_) {
        if (entry.second.name().endsWith(suffix, Qt::CaseInsensitive)) {
            *out = &entry.second;
            return true;
        }
    }
    return false;
}

bool TovraParamMap::roleParamId(eq_data::FilterT, int, int*) const
{
    return false;
}

bool TovraParamMap::resolveFilterOrdinal(eq_data::FilterT*) const
{
    return false;
}

bool TovraParamMap::eqParam(eq_data::FilterT, int, ProcParamI**)
{
    return false;
}

void TovraParamMap::setParamValue(int id, const QVariant& value)
{
    setParam(id, value, FromProgram, false);
}

void TovraParamMap::parameterValue(OnlineDevice* device, int id, const QVariant& value)
{
    // Looks at the device level alone: the id of a channel parameter finds nothing here and the
    // report is dropped without a sign.
    TovraDeviceLink::storeReported(device, id, [&] { setParam(id, value, FromDevice, false); });
}

} // namespace zok
