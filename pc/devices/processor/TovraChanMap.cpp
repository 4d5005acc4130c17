#include "devices/processor/TovraChanMap.h"

#include "devices/processor/InputParamOverride.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraValues.h"
#include "devices/processor/services/TovraParameterIterator.h"
#include "model/ProcessorEqualizer.h"

namespace zok {

using eq_data::FilterT;

namespace {

// Which filters count as one family for band ordinals: the band type codes of the
// equalizer's widgets, the shelves further by their shelf type.
bool sameFilterFamily(const FilterT& a, const FilterT& b)
{
    if (a.uiTypeIndex() != b.uiTypeIndex())
        return false;
    const bool shelf = a.kind() == eq_data::LSF || a.kind() == eq_data::HSF;
    return !shelf || a.shelfSubtypeIndex() == b.shelfSubtypeIndex();
}

bool nameEndsWith(const PParam& parameter, const QString& suffix)
{
    return parameter.name().endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

bool TovraChanMap::RoleKey::operator<(const RoleKey& other) const
{
    if (band.kind() != other.band.kind())
        return band.kind() < other.band.kind();
    if (band.index() != other.band.index())
        return band.index() < other.band.index();
    return role < other.role;
}

TovraChanMap::TovraChanMap(TovraParamMap* owner, int bandCount, int channelKey)
    : ProcessorChannelNode(bandCount, channelKey)
    , owner_(owner)
{
    channelEqualizer()->addDataListener(this);
}

TovraChanMap::TovraChanMap(const TovraChanMap& other)
    : QObject()
    , ProcessorChannelNode(other)
    , EQData::DataListener()
    , ParamManagerI()
    , OnlineDeviceListener()
    , ProcParametersI()
    , link_(other.link_)
    , owner_(other.owner_)
    , params_(other.params_)
    , roleIds_(other.roleIds_)
    , filterKeys_(other.filterKeys_)
{
}

TovraChanMap::~TovraChanMap()
{
    if (OnlineDevice* attached = link_.device()) {
        attached->removeParameterListener(this);
        attached->forgetListener(this);
    }
    // The equalizer goes with the node part, after this part is gone.
    ProcessorEqualizer* equalizer = channelEqualizer();
    equalizer->removeDataListener(this);
    QObject::disconnect(equalizer, nullptr, this, nullptr);
}

QString TovraChanMap::channelLabel() const
{
    const int index = (channelKey() >> 8) & 0x7FFF;
    return QString(QChar((isOutputChannel() ? '1' : 'A') + index));
}

PParam* TovraChanMap::find(int id)
{
    return tovra::findParam(params_, id);
}

const PParam* TovraChanMap::find(int id) const
{
    return tovra::findParam(params_, id);
}

const PParam* TovraChanMap::firstParam(const std::function<bool(const PParam&)>& matches) const
{
    for (const auto& entry : params_) {
        if (matches(entry.second))
            return &entry.second;
    }
    return nullptr;
}

bool TovraChanMap::setParamAnywhere(int id, const QVariant& value, int source, bool force)
{
    if (owner_)
        return owner_->setParamAnywhere(id, value, source, force);
    return setParam(id, value, source, force);
}

bool TovraChanMap::getParam(int id, QVariant* out, int source) const
{
    const PParam* parameter = find(id);
    if (!parameter)
        return false;
    if (const InputParamOverride* override = parameter->paramOverride(); override && override->redirectsReads())
        return override->read(this, id, out);
    *out = tovra::readValue(*parameter, source);
    return true;
}

bool TovraChanMap::getParamAnywhere(int id, QVariant* out, int source) const
{
    return owner_ && owner_->getParamAnywhere(id, out, source);
}

ProcParamI* TovraChanMap::param(int id)
{
    return find(id);
}

ProcParamI* TovraChanMap::paramAnywhere(int id)
{
    return owner_ ? owner_->param(id) : nullptr;
}

bool TovraChanMap::requestParamFromDevice(int id, OnlineDeviceListener* listener)
{
    return link_.request(id, listener);
}

void TovraChanMap::addListener(ParamChangeListener* listener)
{
    for (auto& entry : params_)
        entry.second.addListener(listener);
}

bool TovraChanMap::requestSubscription(int id, ParamChangeListener* listener, bool subscribe)
{
    PParam* parameter = find(id);
    if (!parameter)
        return false;
    parameter->addListener(listener);
    if (subscribe && subscriptions_.add(id, listener))
        link_.subscribe(this, id);
    return true;
}

void TovraChanMap::releaseParam(int id, ParamChangeListener* listener)
{
    PParam* parameter = find(id);
    if (!parameter)
        return;
    parameter->removeListener(listener);
    if (subscriptions_.remove(id, listener))
        link_.unsubscribe(id, this);
}

void TovraChanMap::releaseListener(ParamChangeListener* listener)
{
    std::vector<int> ids;
    for (const auto& entry : params_)
        ids.push_back(entry.first);
    for (int id : ids)
        releaseParam(id, listener);
}

void TovraChanMap::requestAllFromDevice()
{
    for (const auto& entry : params_)
        link_.request(entry.first, this);
}

EQData* TovraChanMap::eqData()
{
    return channelEqualizer();
}

std::unique_ptr<ProcParamIteratorI> TovraChanMap::createIterator()
{
    return std::make_unique<TovraParameterIterator>(params_);
}

bool TovraChanMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    const auto found = findParamObjectBySuffix(suffix);
    if (found == params_.end())
        return false;
    *out = &found->second;
    return true;
}

bool TovraChanMap::roleParamId(FilterT key, int role, int* outId) const
{
    const auto found = roleIds_.find({key, role});
    if (found == roleIds_.end())
        return false;
    *outId = found->second;
    return true;
}

bool TovraChanMap::resolveFilterOrdinal(FilterT* key) const
{
    uint32_t seen = 0;
    for (const FilterT& band : filterKeys_) {
        if (!sameFilterFamily(band, *key))
            continue;
        if (seen++ == key->index()) {
            key->setIndex(band.index());
            return true;
        }
    }
    return false;
}

bool TovraChanMap::eqParam(FilterT key, int role, ProcParamI** out)
{
    const PParam* found = firstParam(
        [&](const PParam& p) { return p.eqBound && p.eqKey == key && p.eqRole == role; });
    if (!found)
        return false;
    *out = const_cast<PParam*>(found);
    return true;
}

void TovraChanMap::setParamValue(int id, const QVariant& value)
{
    setParam(id, value, FromProgram, false);
}

void TovraChanMap::parameterValue(OnlineDevice* device, int id, const QVariant& value)
{
    TovraDeviceLink::storeReported(device, id, [&] { setParam(id, value, FromDevice, false); });
}

bool TovraChanMap::paramValueById(int role, int* outId) const
{
    const PParam* found =
        firstParam([&](const PParam& p) { return p.eqKey.kind() == eq_data::Gain && p.eqRole == role; });
    if (!found)
        return false;
    *outId = found->id();
    return true;
}

bool TovraChanMap::paramByKey(int key, int* outId) const
{
    const PParam* found = firstParam(
        [&](const PParam& p) { return p.specialKind != ProcParamI::OrdinaryParameter && p.specialKind == key; });
    if (!found)
        return false;
    *outId = found->id();
    return true;
}

bool TovraChanMap::findParamBySuffix(const QString& suffix, int* outId) const
{
    const PParam* found = firstParam([&](const PParam& p) { return nameEndsWith(p, suffix); });
    if (!found)
        return false;
    *outId = found->id();
    return true;
}

TovraChanMap::Params::iterator TovraChanMap::findParamObjectBySuffix(const QString& suffix)
{
    for (auto entry = params_.begin(); entry != params_.end(); ++entry) {
        if (nameEndsWith(entry->second, suffix))
            return entry;
    }
    return params_.end();
}

bool TovraChanMap::copyParamBySuffix(const QString& suffix, PParam* out) const
{
    const PParam* found = firstParam([&](const PParam& p) { return nameEndsWith(p, suffix); });
    if (!found)
        return false;
    *out = *found;
    return true;
}

bool TovraChanMap::copyEqParam(FilterT key, int role, PParam* out) const
{
    const PParam* found = firstParam(
        [&](const PParam& p) { return p.eqBound && p.eqKey == key && p.eqRole == role; });
    if (!found)
        return false;
    *out = *found;
    return true;
}

bool TovraChanMap::roleParamIdByOrdinal(FilterT key, int role, int* outId) const
{
    return resolveFilterOrdinal(&key) && roleParamId(key, role, outId);
}

bool TovraChanMap::copyFilterFreqParam(FilterT key, PParam* out) const
{
    return resolveFilterOrdinal(&key) && copyEqParam(key, ProcParamI::FrequencyRole, out);
}

void TovraChanMap::setParamVisible(int id, bool visible)
{
    if (PParam* parameter = find(id))
        parameter->setHidden(!visible);
}

bool TovraChanMap::setParamOverride(int id, InputParamOverride* override)
{
    PParam* parameter = find(id);
    if (!parameter)
        return false;
    parameter->setParamOverride(override);
    return true;
}

void TovraChanMap::setSablinkLevel(int id, float level)
{
    if (PParam* parameter = find(id)) {
        parameter->sablink.flag = false;
        parameter->sablink.level = level;
        parameter->sablink.rangeOverride = false;
        parameter->notifyRangeChanged();
    }
    emit updateSablinkEnabled(id, false, level);
}

void TovraChanMap::clearSablinkRange(int id)
{
    if (PParam* parameter = find(id)) {
        parameter->sablink.flag = false;
        parameter->sablink.level = 0.0f;
        parameter->notifyRangeChanged();
    }
}

void TovraChanMap::announceSablinkLoaded(bool loaded)
{
    sablinkLoaded_ = loaded;
    emit updateSablinkLoaded(loaded);
}

bool TovraChanMap::isOutput() const
{
    if (owner_)
        return owner_->hasOutput(this);
    return channelEqualizer()->peqBandCount() == 8;
}

void TovraChanMap::insertParam(const PParam& parameter)
{
    params_.insert_or_assign(parameter.id(), parameter);
}

void TovraChanMap::addRoleId(FilterT band, int role, int id)
{
    roleIds_.try_emplace({band, role}, id);
}

void TovraChanMap::addFilterKey(FilterT key)
{
    if (std::find(filterKeys_.begin(), filterKeys_.end(), key) == filterKeys_.end())
        filterKeys_.push_back(key);
}

void TovraChanMap::subscribePermanently(int id)
{
    if (subscriptions_.markPersistent(id))
        link_.subscribe(this, id);
}

void TovraChanMap::attachDevice(OnlineDevice* device)
{
    link_.moveTo(device, this, subscriptions_);
}

} // namespace zok
