/*
 * Builds the payloads, parameters and channel maps of one amplifier from its definition file and
 * joins them to a live device. Both constructors go through build(), which creates the payloads
 * first and then binds their members to channel maps or to deviceParameters_. Bytes from the
 * device reach a payload through payloadReceived(), and sendPayload() carries a payload's bytes
 * the other way. setDevice() undoes the old device's subscriptions through detachDevice() before
 * it makes new ones. Parameters, channel bindings and lookups share raw pointers into the
 * payloads, so the destructor has to take the parts down in a fixed order.
 */
#include "devices/quembra/QuembraDataMap.h"

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraEnum.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraPathTable.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "model/ProcessorEqualizer.h"

#include <algorithm>

namespace zok {

namespace {

constexpr int inputKind = ProcessorChannelNode::InputChannelKind;
constexpr int outputKind = ProcessorChannelNode::OutputChannelKind;

// The input channel a routing or speaker member names by its last letter, "A" first.
int channelOfLastLetter(const QString& name)
{
    // back() must not be called on an empty string, so this test comes first.
    if (name.isEmpty())
        return -1;
    // "main_input_ChC" gives 'C' - 'A' = 2. A name ending in "e" gives 101 - 65 = 36, which is out
    // of range and so becomes -1.
    const int index = name.back().unicode() - 'A';
    return index >= 0 && index < QuembraDataMap::channelCount ? index : -1;
}

// Compares the channel's own index rather than its position in the list, because a copied map
// holds just the channels its source had left. With input B gone, C sits at position 1 but still
// has index 2. Null means there is nothing to bind to, and the binding code skips the resource or
// member.
QuembraChannelMap* channelOf(const std::vector<QuembraChannelMap*>& channels, int index)
{
    for (QuembraChannelMap* channel : channels)
        if (channel->channelIndex() == index)
            return channel;
    return nullptr;
}

} // namespace

QuembraDataMap::QuembraDataMap(std::shared_ptr<const QuembraParameterDefinitionFile> file, node::BaseNode* parent)
    : ModelNode(parent)
    , file_(std::move(file))
{
    build(nullptr);
}

// QObject cannot be copied, so that base is default constructed, and device_ keeps its null
// initializer. The definition file is shared with the other map, which gives both maps the same
// payload layout and lets the loops below pair payloads by position.
QuembraDataMap::QuembraDataMap(const QuembraDataMap& other)
    : QObject()
    , ModelNode(other)
    , ProcParametersI()
    , VospaPayloadListener()
    , DeviceNameSource()
    , file_(other.file_)
{
    // Payloads, channels and their bindings have to exist before values can be copied into them.
    build(&other);
    // Automatic sending is off while the other's bytes go in and is switched on again for each
    // payload afterwards.
    for (std::size_t p = 0; p < payloads_.size() && p < other.payloads_.size(); ++p) {
        QuembraPayload& mine = *payloads_[p];
        mine.setAutoSend(false);
        mine.receive(other.payloads_[p]->toByteArray());
        mine.setAutoSend(true);
    }
    // The equalizers are copied again after the payload bytes, because a parameter change moves
    // the equalizer bound to it. The copy then ends with the other's exact settings. Positions
    // agree, since build() made one input for each input of the other, in the same order.
    for (std::size_t c = 0; c < inputs_.size() && c < other.inputs_.size(); ++c)
        inputs_[c]->channelEqualizer()->copyFrom(*other.inputs_[c]->channelEqualizer());
    // Each map owns its records, so they are duplicated rather than shared.
    for (const auto& entry : other.library_.records())
        library_.addRecord(std::make_unique<QuembraSablinkRecord>(*entry.second));
    for (std::size_t c = 0; c < channelSablinks_.size(); ++c)
        if (other.channelSablinks_[c])
            channelSablinks_[c] = std::make_unique<QuembraSablinkRecord>(*other.channelSablinks_[c]);
}

// The order matters: payloads before the observe marks, which look them up by path, and payloads
// and channel maps before the binding at the end, which links the two. Without a file it returns
// at once, and the lists stay empty.
void QuembraDataMap::build(const QuembraDataMap* source)
{
    if (!file_)
        return;
    modelName_ = file_->product();
    modelName_.replace(QLatin1String("Quembra"), QLatin1String("KVQ7126"));
    // The lookups by id use the id directly as a position in payloads_, so the file has to deliver
    // its groups in id order, starting at 0 and without gaps.
    for (const QuembraPDFGroup* group : file_->groups()) {
        auto* payload = new QuembraPayload(group, this);
        payloads_.push_back(payload);
        // parameters_ keeps addresses of the payload's own members, so a payload's member list
        // must not be resized or reordered after this point. The order built here is also the
        // numbering that parameterByIndex() uses.
        for (QuembraParameter& member : payload->members())
            parameters_.push_back(&member);
        if (payload->meters())
            meters_.push_back(payload->meters());
    }
    // Each enumeration is given the address of an entry inside the file; file_ shares ownership of
    // the file and keeps that entry alive.
    for (auto it = file_->enumTypes().cbegin(); it != file_->enumTypes().cend(); ++it)
        enumerations_.emplace(it.key(), new QuembraEnum(&it.value()));
    // A table row whose path this definition file does not have is passed over.
    for (const QuembraPathRow& row : quembraPathTable())
        if (row.observe)
            if (QuembraPayload* payload = findPayload(row.path))
                payload->setObservedByTable(true);
    // A copy keeps the channel maps the other has left, under their ids, which link
    // groups name them by.
    if (source) {
        for (const QuembraChannelMap* channel : source->inputs_)
            inputs_.push_back(new QuembraChannelMap(*channel, this));
        for (const QuembraChannelMap* channel : source->outputs_)
            outputs_.push_back(new QuembraChannelMap(*channel, this));
    } else {
        // The index goes into byte 1 above the kind: i = 2 gives 0x200 combined with the kind, and
        // channelIndex() reads 2 back from it.
        for (int i = 0; i < channelCount; ++i)
            inputs_.push_back(new QuembraChannelMap(i << 8 | inputKind, this));
        for (int i = 0; i < channelCount; ++i)
            outputs_.push_back(new QuembraChannelMap(i << 8 | outputKind, this));
    }
    // Payloads of any other stage stay in payloads_ but are bound neither to a channel nor to
    // deviceParameters_.
    for (QuembraPayload* payload : payloads_) {
        const int stage = payload->definition()->stage;
        if (stage == InputStage || stage == OutputStage)
            bindChannelResource(*payload);
        else if (stage == NotInChannel)
            bindDeviceResource(*payload);
    }
}

// Chooses the binding by the end of the path and the channel by the group's channel number. An
// output takes nothing but its mute; an input takes mute, gain with polarity, equalizer and delay.
// Each matched resource also gets its send settings here.
void QuembraDataMap::bindChannelResource(QuembraPayload& payload)
{
    const QuembraPDFGroup& group = *payload.definition();
    const QString& path = group.path;
    const int n = group.channel;
    if (n < 0 || n >= channelCount || !path.startsWith(QLatin1String("spkr")))
        return;
    // Mute resources pass true and the others false; the delay is the same for all of them.
    auto channelSettings = [&payload](bool atOnce) {
        payload.setSendDelay(QuembraPayload::channelSendDelayMs);
        payload.setSendAtOnce(atOnce);
    };
    using Id = QuembraParameter::ChannelParameterId;
    if (group.stage == OutputStage) {
        if (path.endsWith(QLatin1String("out_mute"))) {
            channelSettings(true);
            if (QuembraChannelMap* output = channelOf(outputs_, n))
                output->bindChannelParameter(Id::MuteId, payload.findMemberByName(QStringLiteral("enable")));
        }
        return;
    }
    // Null when the source of a copy had this input removed. The payload then stays without a
    // binding and without the channel send settings.
    QuembraChannelMap* channel = channelOf(inputs_, n);
    if (!channel)
        return;
    if (path.endsWith(QLatin1String("in_mute"))) {
        channelSettings(true);
        channel->bindChannelParameter(Id::MuteId, payload.findMemberByName(QStringLiteral("enable")));
    } else if (path.endsWith(QLatin1String("in_gain"))) {
        channelSettings(false);
        channel->bindChannelParameter(Id::GainId, payload.findMemberByName(QStringLiteral("gain")));
        channel->bindChannelParameter(Id::PolarityId, payload.findMemberByName(QStringLiteral("polarity")));
    } else if (path.endsWith(QLatin1String("user_eq"))) {
        channelSettings(false);
        // No suffix here is the end of another: a name ending in "_freq" ends in "eq", not in
        // "_q". The order of the entries therefore does not affect the match. The band number
        // comes from the member's definition, not from its name.
        const struct
        {
            const char* suffix;
            int id;
        } suffixes[] = {{"_enable", Id::BandEnabledId}, {"_type", Id::FilterTypeId}, {"_order", Id::FilterOrderId},
                        {"_q", Id::QId},           {"_gain", Id::GainId},       {"_freq", Id::FrequencyId}};
        for (QuembraParameter& member : payload.members())
            for (const auto& entry : suffixes)
                if (member.name().endsWith(QLatin1String(entry.suffix))) {
                    channel->bindBandParameter(member.definition()->bandIndex, entry.id, &member);
                    break;
                }
    } else if (path.endsWith(QLatin1String("user_delay"))) {
        channelSettings(false);
        channel->bindChannelParameter(Id::DelayId, payload.findMemberByName(QStringLiteral("delay")));
    }
}

// Members of the routing matrix and of the speaker resource are handed to the input channels. Both
// branches return early, so these members do not enter deviceParameters_, and createIterator() and
// paramBySuffix() do not find them; lookups by path and by index still do.
void QuembraDataMap::bindDeviceResource(QuembraPayload& payload)
{
    const QString& path = payload.definition()->path;
    if (path == QLatin1String("ampli/routing_mtx")) {
        for (QuembraParameter& member : payload.members())
            if (member.name().startsWith(QLatin1String("main_input_Ch"))) {
                const int channel = channelOfLastLetter(member.name());
                if (QuembraChannelMap* input = channelOf(inputs_, channel))
                    input->bindRoutingMember(&member);
            }
        return;
    }
    if (path == QLatin1String("spkr/devices")) {
        for (QuembraParameter& member : payload.members()) {
            // "speaker_id_ChB" yields the speaker id role and channel 1. "output_mode" yields no
            // role, and its last letter gives no channel, so it is not bound.
            const int role = member.name().startsWith(QLatin1String("speaker_id_Ch"))       ? QuembraParameter::SpeakerIdRole
                             : member.name().startsWith(QLatin1String("nr_of_speakers_Ch")) ? QuembraParameter::SpeakerCountRole
                                                                                             : QuembraParameter::NoSpeakerRole;
            const int channel = channelOfLastLetter(member.name());
            QuembraChannelMap* input = channelOf(inputs_, channel);
            if (role != QuembraParameter::NoSpeakerRole && input)
                input->bindSpeakerMember(role, &member);
        }
        return;
    }
    if (path.startsWith(QLatin1String(".vospa")))
        return;
    // emplace() keeps the first parameter if two members have the same id.
    for (QuembraParameter& member : payload.members())
        deviceParameters_.emplace(member.id(), &member);
}

// The device is released first, while the payloads and meters that detachDevice() walks through
// still exist. Parameter listeners are dropped next, so that nothing is notified during the rest
// of the teardown. Channel maps go before the payloads because they hold pointers to the payloads'
// members. The lists of parameters and meters are merely cleared, as this class does not delete
// their entries itself.
QuembraDataMap::~QuembraDataMap()
{
    beginDestruction();
    notifyRemoved();
    setDevice(nullptr);
    for (QuembraParameter* parameter : parameters_)
        parameter->clearListeners();
    while (!inputs_.empty()) {
        delete inputs_.back();
        inputs_.pop_back();
    }
    while (!outputs_.empty()) {
        delete outputs_.back();
        outputs_.pop_back();
    }
    deviceParameters_.clear();
    parameters_.clear();
    meters_.clear();
    for (QuembraPayload* payload : payloads_)
        delete payload;
    payloads_.clear();
    for (const auto& [id, enumeration] : enumerations_)
        delete enumeration;
    enumerations_.clear();
}

QuembraChannelMap* QuembraDataMap::channelAt(AudioChannelInfo channel) const
{
    const std::vector<QuembraChannelMap*>* list = nullptr;
    if (channel.kind() == AudioChannelInfo::Input)
        list = &inputs_;
    else if (channel.kind() == AudioChannelInfo::Output)
        list = &outputs_;
    const int index = channel.index();
    if (!list || index < 0 || index >= int(list->size()))
        return nullptr;
    return (*list)[size_t(index)];
}

// Inputs come before outputs. Payloads and parameters are not part of the node tree.
std::vector<node::BaseNode*> QuembraDataMap::getChildren() const
{
    std::vector<node::BaseNode*> children(inputs_.begin(), inputs_.end());
    children.insert(children.end(), outputs_.begin(), outputs_.end());
    return children;
}

void QuembraDataMap::removeChannel(QuembraChannelMap* channel)
{
    for (auto* list : {&inputs_, &outputs_}) {
        const auto found = std::find(list->begin(), list->end(), channel);
        if (found != list->end()) {
            // The channel leaves the list before it is deleted, so getChildren() and channelAt()
            // can no longer return it while its destructor runs. A pointer found in neither list
            // is not deleted.
            list->erase(found);
            delete channel;
            return;
        }
    }
}

QuembraEnum* QuembraDataMap::enumerationById(int id) const
{
    const auto found = enumerations_.find(id);
    return found == enumerations_.end() ? nullptr : found->second;
}

QuembraPayload* QuembraDataMap::findPayload(const QString& path) const
{
    if (file_) {
        const QuembraPDFGroup* group = file_->findParameterByPath(path);
        if (!group || group->id < 0 || group->id >= int(payloads_.size()))
            return nullptr;
        return payloads_[std::size_t(group->id)];
    }
    for (QuembraPayload* payload : payloads_)
        if (payload->path() == path)
            return payload;
    return nullptr;
}

// "ampli/dev_labels/device_name" is split so that "ampli/dev_labels" finds the payload, which then
// looks for the member by the full path.
QuembraParameter* QuembraDataMap::findParameter(const QString& fullPath) const
{
    QuembraPayload* payload = findPayload(parentPath(fullPath));
    return payload ? payload->findMember(fullPath) : nullptr;
}

QuembraParameter* QuembraDataMap::parameterByIndex(int index) const
{
    return index >= 1 && index <= int(parameters_.size()) ? parameters_[std::size_t(index - 1)] : nullptr;
}

int QuembraDataMap::addPayloadListener(const QString& path, QuembraPayloadListener* listener)
{
    QuembraPayload* payload = findPayload(path);
    if (!payload)
        return -1;
    payload->addListener(listener);
    return payload->id();
}

int QuembraDataMap::removePayloadListener(int payloadId, QuembraPayloadListener* listener)
{
    if (payloadId < 0 || payloadId >= int(payloads_.size()))
        return -1;
    payloads_[std::size_t(payloadId)]->removeListener(listener);
    return payloadId;
}

int QuembraDataMap::addMeterListener(int payloadId, QuembraMeterListener* listener)
{
    for (QuembraMeters* meters : meters_) {
        if (meters->payloadId() != payloadId)
            continue;
        // Has to be read before the listener is added, since afterwards there is always at least
        // one. Without a device nothing is subscribed here; bindMetersTo() does it when a device
        // arrives.
        const bool first = !meters->hasListeners();
        if (meters->addListener(listener) && first && device_)
            device_->subscribe(payloadId, meters, QuembraDevice::Register);
        return payloadId;
    }
    return -1;
}

int QuembraDataMap::addMeterListener(const QString& path, QuembraMeterListener* listener)
{
    const QuembraPayload* payload = findPayload(path);
    return payload ? addMeterListener(payload->id(), listener) : -1;
}

// Subscribing is shared by all listeners of the meters, so the device is told to stop when the
// last one has gone. The order of the conditions matters: the listener is removed before
// hasListeners() is asked. The id is returned even when no meters matched.
int QuembraDataMap::removeMeterListener(int payloadId, QuembraMeterListener* listener)
{
    for (QuembraMeters* meters : meters_)
        if (meters->payloadId() == payloadId && meters->removeListener(listener) && !meters->hasListeners() && device_)
            device_->unsubscribe(payloadId, meters);
    return payloadId;
}

int QuembraDataMap::featureLevel() const
{
    return device_ ? device_->firmwareFeatureLevel() : unboundFeatureLevel;
}

std::vector<const QuembraPathRow*> QuembraDataMap::applicableRows(int featureLevel)
{
    std::vector<const QuembraPathRow*> rows;
    for (const QuembraPathRow& row : quembraPathTable())
        if (row.appliesTo(featureLevel))
            rows.push_back(&row);
    return rows;
}

// Leaves any other device first, then subscribes just the meters somebody listens to. With a null
// device the meters end up unbound. It serves both setDevice() and the end of a firmware upgrade.
void QuembraDataMap::bindMetersTo(QuembraDevice* device)
{
    for (QuembraMeters* meters : meters_) {
        if (meters->device() && meters->device() != device)
            meters->device()->unsubscribe(meters->payloadId(), meters);
        meters->setDevice(device);
        if (device && meters->hasListeners())
            device->subscribe(meters->payloadId(), meters, QuembraDevice::Register);
    }
}

// Needs a non-null device_, which setDevice() checks, and leaves the member itself for the caller
// to replace.
void QuembraDataMap::detachDevice()
{
    QuembraDevice* old = device_;
    QObject::disconnect(old, nullptr, this, nullptr);
    // The device may have been given another map in the meantime, and that link must stay.
    if (old->dataMap() == this)
        old->setDataMap(nullptr);
    old->removePayloadListener(this);
    old->registry().removeListenerEverywhere(this);
    for (QuembraMeters* meters : meters_)
        if (meters->device() == old) {
            old->unsubscribe(meters->payloadId(), meters);
            meters->setDevice(nullptr);
        }
    // The next device knows nothing of what this one observed.
    for (QuembraPayload* payload : payloads_)
        payload->forgetObservation();
    // The library may hold the old device's own speakers, so it goes back to the product's
    // presets.
    resetSablinkLibrary();
}

void QuembraDataMap::setDevice(QuembraDevice* device)
{
    // Setting the same device again must not repeat the subscriptions and connections.
    if (device == device_)
        return;
    if (device_)
        detachDevice();
    device_ = device;
    if (!device_)
        return;
    bindMetersTo(device_);
    // Uses the library record the device already holds; without one the library stays as it is.
    if (const auto* libraryInfo = device_->systemInfo().record<SystemLibraryInfo>(QLatin1String(libraryInfoPath)))
        rebuildSablinkLibrary(*libraryInfo);
    device_->addPayloadListener(this);
    device_->setDataMap(this);
    connect(device_, &QuembraDevice::firmwareUpgradeStarted, this, &QuembraDataMap::onFirmwareUpgradeStarted);
    connect(device_, &QuembraDevice::firmwareUpgradeFinished, this, &QuembraDataMap::onFirmwareUpgradeFinished);
    const auto deviceFile = device_->definitionFile();
    // Meters are left out because bindMetersTo() has subscribed them with their own listener. The
    // others are observed under the id that the device's definition file gives their path, and a
    // path missing from that file is skipped.
    for (QuembraPayload* payload : payloads_) {
        if (!payload->isObservedByTable() || payload->meters())
            continue;
        const QuembraPDFGroup* group = deviceFile ? deviceFile->findParameterByPath(payload->path()) : nullptr;
        if (group)
            device_->observe(payload->path(), group->id, this, QuembraDevice::Register);
    }
    // Payloads outside the table are observed on demand. Listeners added while no device was
    // bound, or left over from the previous device, are picked up here.
    for (QuembraPayload* payload : payloads_)
        if (!payload->isObservedByTable()
            && std::any_of(payload->members().begin(), payload->members().end(),
                           [](const QuembraParameter& member) { return member.hasListeners(); }))
            payload->setObserved(true);
}

// Meters are skipped because they subscribe as their own listener, not through this map.
void QuembraDataMap::renewObservations()
{
    if (!device_)
        return;
    for (QuembraPayload* payload : payloads_)
        if (payload->isObserved() && !payload->meters())
            device_->subscribe(payload->id(), this, QuembraDevice::Register);
}

void QuembraDataMap::sendPayload(QuembraPayload* payload)
{
    if (!device_ || !payload)
        return;
    const auto deviceFile = device_->definitionFile();
    const QuembraPDFGroup* group = deviceFile ? deviceFile->groupById(payload->id()) : nullptr;
    if (!group)
        return;
    device_->setPayload(group->path, payload->toByteArray(), payload->id());
}

// The id is a position in payloads_: with 40 payloads, 0 to 39 are delivered and any other id is
// ignored.
void QuembraDataMap::payloadReceived(int payloadId, const QByteArray& bytes)
{
    if (payloadId >= 0 && payloadId < int(payloads_.size()))
        payloads_[std::size_t(payloadId)]->receive(bytes);
}

void QuembraDataMap::onDeviceMessageReceived(int payloadId, QByteArray bytes)
{
    payloadReceived(payloadId, bytes);
}

// Takes the meters off the device for the duration of the upgrade. Their listeners stay
// registered, which is how bindMetersTo() knows afterwards which ones to subscribe again. Other
// payload observations are not touched.
void QuembraDataMap::onFirmwareUpgradeStarted()
{
    for (QuembraMeters* meters : meters_)
        if (QuembraDevice* device = meters->device()) {
            device->unsubscribe(meters->payloadId(), meters);
            meters->setDevice(nullptr);
        }
}

// The result is ignored, so the meters return whatever the outcome of the upgrade.
void QuembraDataMap::onFirmwareUpgradeFinished(int)
{
    bindMetersTo(device_);
}

// True means that no difference was found among the resources that could be compared: entries
// without a table row, marked to be skipped or without a payload do not count, and an empty
// capture gives true. Payloads with a text member use their own comparison; the rest must match
// byte for byte.
bool QuembraDataMap::compareCaptured(const std::map<int, QuembraCapturedEntry>& captured) const
{
    for (const auto& [id, entry] : captured) {
        const QuembraPathRow* row = quembraPathRow(entry.path);
        if (!row || row->skipCompare)
            continue;
        // A definition file without the resource leaves nothing to compare it with.
        const QuembraPayload* payload = findPayload(entry.path);
        if (!payload)
            continue;
        if (payload->hasTextMember()) {
            if (!payload->compareWithDevice(entry.bytes))
                return false;
        } else if (payload->toByteArray() != entry.bytes) {
            return false;
        }
    }
    return true;
}

// The iterator gets its own list of pointers in id order, so parameters must outlive it.
std::unique_ptr<ProcParamIteratorI> QuembraDataMap::createIterator()
{
    std::vector<QuembraParameter*> parameters;
    for (const auto& [id, parameter] : deviceParameters_)
        parameters.push_back(parameter);
    return std::make_unique<QuembraParameterIterator>(std::move(parameters));
}

// "ampli:dev_labels:device_name" is read as the path "ampli/dev_labels/device_name". When no
// parameter has that path, the base class search decides the result.
bool QuembraDataMap::paramByName(const QString& name, ProcParamI** out)
{
    if (QuembraParameter* parameter = findParameter(quembraNameFromXml(name).replace(QLatin1Char(':'), QLatin1Char('/')))) {
        *out = parameter;
        return true;
    }
    return ProcParametersI::paramByName(name, out);
}

bool QuembraDataMap::paramBySuffix(const QString& suffix, ProcParamI** out)
{
    const QString wanted = quembraNameFromXml(suffix).replace(QLatin1Char(':'), QLatin1Char('/'));
    // Candidates are tried in id order, so the lowest id wins when several paths match. The
    // comparison is plain text and may start inside a path segment: "name" also matches
    // ".../device_name". On failure the output pointer is left untouched.
    for (const auto& [id, parameter] : deviceParameters_)
        if (parameter->path().endsWith(wanted)) {
            *out = parameter;
            return true;
        }
    return false;
}

// This and the next two methods answer false and leave their outputs alone: equalizer filters
// belong to the channel maps, which implement the same interface.
bool QuembraDataMap::roleParamId(eq_data::FilterT, int, int*) const
{
    return false;
}

bool QuembraDataMap::resolveFilterOrdinal(eq_data::FilterT*) const
{
    return false;
}

bool QuembraDataMap::eqParam(eq_data::FilterT, int, ProcParamI**)
{
    return false;
}

// The index runs over all members, so channel parameters can be set here too, although
// createIterator() does not list them.
void QuembraDataMap::setParamValue(int index, const QVariant& value)
{
    if (QuembraParameter* parameter = parameterByIndex(index))
        parameter->setValue(value);
}

// Does nothing when the definition file has no device name. The listener has to be removed with
// unwatchDeviceName() before it is destroyed if this map outlives it.
void QuembraDataMap::watchDeviceName(ParamChangeListener* listener)
{
    if (QuembraParameter* name = findParameter(QLatin1String(deviceNamePath)))
        name->addListener(listener);
}

void QuembraDataMap::unwatchDeviceName(ParamChangeListener* listener)
{
    if (QuembraParameter* name = findParameter(QLatin1String(deviceNamePath)))
        name->removeListener(listener);
}

// The null file makes build() return at once, so the map has no payloads or channels. The caller
// owns the result.
ProcParamMapKVQ7126* ProcParamMapKVQ7126::createEmpty() const
{
    return new ProcParamMapKVQ7126(nullptr, nullptr);
}

} // namespace zok
