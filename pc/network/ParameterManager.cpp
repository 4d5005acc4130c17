/*
 * Keeps the equalizer targets of the Dante devices in step with the document and sends changed
 * values to the upload queue. Document notices are sorted by nodeChanged into pendingEqualizers,
 * which gathers equalizers and the bindings they act on until a delayed handleAsyncUpdate
 * recomputes the targets and starts listening to the bindings' values. From then on paramChanged
 * looks up a value's binding in paramOwners and queues the upload. Pending entries and paramOwners
 * hold plain pointers into the document, so forgetRemoved has to clear them whenever a node goes.
 */
#include "network/ParameterManager.h"

#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/ZoneEqualizer.h"
#include "service/ParameterSyncWorker.h"

#include <algorithm>
#include <set>

namespace zok {

namespace {

using Notice = node::BaseNode::Notice;

// Names the manager constructed last. The destructor resets it only if it still names that object,
// so a replacement may be constructed before the old manager is destroyed.
ParameterManager* currentManager = nullptr;

// Removes every occurrence, which matters for the pending device lists, where one binding can
// stand several times. A value that is not in the list changes nothing.
template <typename Item>
void eraseValue(std::vector<Item*>& list, const Item* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <typename Item>
bool contains(const std::vector<Item*>& list, const Item* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The array or group whose equalizer acts on an array: the group while it
// processes its columns as one.
AbstractLineArray* equalizerArrayOf(AbstractLineArray* array)
{
    // An array that is not a control unit hands over to its parent if that is itself an
    // AbstractLineArray, in practice its group. A control unit, or an array with no such parent,
    // answers for itself, and null stays null.
    if (array && !array->isControlUnit())
        if (auto* group = dynamic_cast<AbstractLineArray*>(array->parent()))
            return group;
    return array;
}

// The equalizers that act on the binding's device: its array's zone equalizer, the
// array's or group's equalizer, and the speaker's own one, which only a module of
// the DMV line carries as processing of its own.
std::vector<Equalizer*> equalizersActingOn(const NetworkDanteDevice* binding)
{
    // Each of the three sources is optional, so the result can be empty. scheduleBinding then
    // queues nothing for that binding.
    std::vector<Equalizer*> found;
    AbstractLineArray* array = findParentAbstractLineArray(binding);
    if (auto* line = dynamic_cast<LineArray*>(array); line && line->zoneEqualizer())
        found.push_back(line->zoneEqualizer());
    if (AbstractLineArray* owner = equalizerArrayOf(array); owner && owner->equalizer())
        found.push_back(owner->equalizer());
    const LineArrayItem* item = findParentLineArrayItem(binding);
    const ZokDefinitionFile* product = item ? item->definition() : nullptr;
    if (item && item->speaker() && item->speaker()->equalizer() && product && isDmvProductLine(*product))
        found.push_back(item->speaker()->equalizer());
    return found;
}

std::vector<NetworkDanteDevice*> bindingsBelow(const node::BaseNode* node)
{
    return node::findDescendants<NetworkDanteDevice>(node);
}

} // namespace

ParameterManager::ParameterManager(QObject* parent, Model* document, SonoplexisNotificationArea* area)
    : QObject(parent), notificationArea(area), model(document)
{
    DanteManager* dante = DanteManager::instance();
    dante->addListener(this);
    if (model)
        model->addListener(this);
    if (notificationArea)
        notificationArea->addListener(this);

    // Ordered by address, without duplicates.
    std::set<Equalizer*> equalizers;
    // Several bindings of one array share its equalizer; the set makes sure it is recomputed once
    // and not once per device.
    for (NetworkDanteDevice* binding : bindingsBelow(model))
        for (Equalizer* equalizer : equalizersActingOn(binding))
            equalizers.insert(equalizer);
    for (Equalizer* equalizer : equalizers)
        recomputeEqualizerTargets(equalizer);
    // Watching starts after the recomputation on purpose. Until paramOwners has entries,
    // paramChanged finds no owner, so values set while the manager is being constructed are not
    // uploaded.
    for (NetworkDanteDevice* binding : bindingsBelow(model))
        watchParameters(binding);

    // Queued connections look a parameter type up by the name written in the signal's signature,
    // so the map is registered under both spellings, with and without the namespace.
    qRegisterMetaType<TargetParameterMap>("ZOKDeviceParameterInterface::TargetParameterMap");
    qRegisterMetaType<TargetParameterMap>("zok::ZOKDeviceParameterInterface::TargetParameterMap");
    if (ParameterQueue* queue = ParameterQueue::current()) {
        connect(queue, &ParameterQueue::paramsDownloaded, this, &ParameterManager::checkEQParams);
        connect(queue, &ParameterQueue::paramsUploaded, this, &ParameterManager::paramsUploaded);
    }

    // The simulated table while "debugDeviceList" is on, else the live one.
    const QMap<QString, DanteDevice*> devices = dante->devices();
    for (DanteDevice* device : devices) {
        device->addListener(this);
        watchedDevices.push_back(device);
    }
    currentManager = this;
}

ParameterManager::~ParameterManager()
{
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    if (notificationArea)
        notificationArea->removeListener(this);
    if (model)
        model->removeListener(this);
    removeSyncMessage();
    // This relies on deviceRemoved having taken out each device that went, because the pointers
    // are used directly. Devices whose specifics do not implement the parameter interface are just
    // released from listening.
    for (DanteDevice* device : watchedDevices) {
        device->removeListener(this);
        if (auto* parameters = dynamic_cast<ZOKDeviceParameterInterface*>(device->specifics()))
            parameters->resetTargetParameters(false);
    }
    // The document outlives its manager whenever another one is set: none of its
    // values may keep calling this one.
    releaseParameters();
    if (currentManager == this)
        currentManager = nullptr;
}

ParameterManager* ParameterManager::current()
{
    return currentManager;
}

// Walks the values the document has now instead of the keys of paramOwners, so no stored value
// pointer is followed. It needs model to be set still, which is why nodeChanged calls it before
// clearing that pointer.
void ParameterManager::releaseParameters()
{
    for (NetworkDanteDevice* binding : bindingsBelow(model))
        for (Param* value : binding->targetParameterList())
            value->removeListener(this);
    for (Speaker* speaker : node::findDescendants<Speaker>(model))
        if (SpeakerParameters* parameters = speaker->parameters())
            for (Param* value : parameters->allParameters())
                value->removeListener(this);
    paramOwners.clear();
}

bool ParameterManager::inDocument(const NetworkDanteDevice* binding) const
{
    return binding && contains(bindingsBelow(model), binding);
}

void ParameterManager::watchParameters(NetworkDanteDevice* binding)
{
    for (Param* value : binding->targetParameterList()) {
        // emplace leaves an existing entry alone, so the listener is added for values not seen
        // before. The assignment below then hands a known value over to the latest binding.
        // Calling this repeatedly for one binding is therefore harmless.
        const auto [entry, added] = paramOwners.emplace(value, binding);
        if (added)
            value->addListener(this);
        entry->second = binding;
    }
}

void ParameterManager::watchSpeakerParameters(NetworkDanteDevice* binding)
{
    const LineArrayItem* item = findParentLineArrayItem(binding);
    SpeakerParameters* parameters = item && item->speaker() ? item->speaker()->parameters() : nullptr;
    if (!parameters)
        return;
    for (Param* value : parameters->allParameters()) {
        const auto [entry, added] = paramOwners.emplace(value, binding);
        if (added)
            value->addListener(this);
        entry->second = binding;
    }
}

void ParameterManager::requestUpdate()
{
    triggerAsyncUpdate(0, updateDelayMs, true);
}

// A null binding asks for a recomputation without new values to watch. Suppression sticks for the
// round: if one request finds the sync flag off and the next finds it on, uploads stay suppressed,
// because the round is recomputed once for both.
void ParameterManager::mergePending(Equalizer* equalizer, NetworkDanteDevice* binding)
{
    PendingEqualizerUpdate& entry = pendingEqualizers[equalizer];
    entry.suppressUploads = entry.suppressUploads || !equalizer->syncFlag();
    if (binding)
        entry.devices.push_back(binding);
    requestUpdate();
}

// Unlike mergePending, this leaves an equalizer that is already waiting untouched, with its
// devices and its suppression as they are.
void ParameterManager::insertPending(Equalizer* equalizer, NetworkDanteDevice* binding)
{
    if (pendingEqualizers.count(equalizer))
        return;
    PendingEqualizerUpdate entry;
    entry.suppressUploads = !equalizer->syncFlag();
    entry.devices.push_back(binding);
    pendingEqualizers.emplace(equalizer, entry);
    requestUpdate();
}

void ParameterManager::scheduleBinding(NetworkDanteDevice* binding, bool insertOnly)
{
    for (Equalizer* equalizer : equalizersActingOn(binding)) {
        if (insertOnly)
            insertPending(equalizer, binding);
        else
            mergePending(equalizer, binding);
    }
}

void ParameterManager::forgetRemoved(node::BaseNode* source)
{
    // The source is added separately because the search covers what lies below it. From here on
    // the bindings are only compared as pointers.
    std::vector<NetworkDanteDevice*> going = bindingsBelow(source);
    if (auto* binding = dynamic_cast<NetworkDanteDevice*>(source))
        going.push_back(binding);
    // Remembered so that the message is taken down just when this removal empties the list, not on
    // each removal while the list was empty anyway.
    const bool wasOutOfSync = !outOfSyncDevices.empty();
    for (NetworkDanteDevice* binding : going) {
        eraseValue(outOfSyncDevices, binding);
        for (auto entry = paramOwners.begin(); entry != paramOwners.end();)
            entry = entry->second == binding ? paramOwners.erase(entry) : std::next(entry);
        for (auto& pending : pendingEqualizers)
            eraseValue(pending.second.devices, binding);
    }
    if (wasOutOfSync && outOfSyncDevices.empty())
        removeSyncMessage();

    // An equalizer that goes must leave the pending map as well, as its address would otherwise
    // remain a key there.
    std::vector<Equalizer*> equalizers = node::findDescendants<Equalizer>(source);
    if (auto* equalizer = dynamic_cast<Equalizer*>(source))
        equalizers.push_back(equalizer);
    for (Equalizer* equalizer : equalizers)
        pendingEqualizers.erase(equalizer);
}

void ParameterManager::nodeChanged(const Notice& notice)
{
    node::BaseNode* source = notice.source;
    if (!source)
        return;
    if (notice.kind == Notice::Removed) {
        // Whatever goes takes its bindings and equalizers with it, also those the
        // notices of a going array's own parts no longer tell of.
        forgetRemoved(source);
        if (source == model) {
            releaseParameters();
            model = nullptr;
            return;
        }
        if (dynamic_cast<NetworkDanteDevice*>(source))
            return;
    }

    // A notice may come from the equalizer or from any part below it. This test stands before the
    // speaker test, so whatever belongs to an equalizer is dealt with here and goes no further.
    auto* equalizer = dynamic_cast<Equalizer*>(source);
    if (!equalizer)
        equalizer = findParentOf<Equalizer>(source);
    if (equalizer) {
        // Just structural changes lead to a recomputation; other changes below an equalizer are
        // ignored at this point.
        if (notice.kind == Notice::Changed && (notice.flags & Notice::Structural))
            mergePending(equalizer, nullptr);
        else if (notice.kind == Notice::Removed)
            pendingEqualizers.erase(equalizer);
        return;
    }

    if (auto* specifics = dynamic_cast<DanteDeviceSpecifics*>(source)) {
        if (notice.kind != Notice::Added)
            return;
        const DanteDevice* device = specifics->device();
        if (!device || device->id().isEmpty())
            return;
        const QString& id = device->id();
        // New specifics mean that a device has become known. The first binding with the same id
        // gets its equalizers scheduled and the search ends. Empty ids were turned away above, so
        // they cannot match a binding without an id.
        for (NetworkDanteDevice* binding : bindingsBelow(model))
            if (binding->hasDevice() && QString::fromStdString(binding->id()) == id) {
                scheduleBinding(binding, true);
                break;
            }
        return;
    }

    if (auto* speaker = dynamic_cast<Speaker*>(source)) {
        // The binding goes along with the request so that handleAsyncUpdate also registers the
        // speaker's own values, through watchSpeakerParameters.
        if (notice.kind == Notice::Changed && (notice.flags & Notice::DeviceParameter) && speaker->equalizer()) {
            const auto* item = dynamic_cast<const LineArrayItem*>(speaker->parent());
            if (NetworkDanteDevice* binding = item ? item->networkDevice() : nullptr)
                mergePending(speaker->equalizer(), binding);
        }
        return;
    }

    std::vector<NetworkDanteDevice*> candidates;
    // A binding that was added or changed stands for itself. Any other added node, such as a whole
    // array, brings in each binding below it.
    if (auto* binding = dynamic_cast<NetworkDanteDevice*>(source); binding && notice.kind != Notice::Removed)
        candidates.push_back(binding);
    else if (notice.kind == Notice::Added)
        candidates = bindingsBelow(source);
    for (NetworkDanteDevice* binding : candidates) {
        if (binding->hasDevice()) {
            scheduleBinding(binding, false);
        } else {
            // A binding without a device cannot be out of sync, so it leaves the list before
            // promptEQSync looks at the state again.
            eraseValue(outOfSyncDevices, binding);
            promptEQSync();
        }
    }
}

void ParameterManager::handleAsyncUpdate()
{
    // Notices that the work below causes start a new round rather than change this one.
    std::map<Equalizer*, PendingEqualizerUpdate> pending;
    pending.swap(pendingEqualizers);
    const std::vector<Equalizer*> equalizers = node::findDescendants<Equalizer>(model);
    for (auto& [equalizer, entry] : pending) {
        // The check is repeated although forgetRemoved cleans the pending map: work for an earlier
        // entry can remove nodes, and forgetRemoved does not reach this local copy. The pointer is
        // compared before it is used.
        if (!contains(equalizers, equalizer))
            continue;
        // The flag covers the recomputation alone. While it is set paramChanged returns at once,
        // so values written for an equalizer whose sync flag was off do not reach the queue.
        suppressParamUploads = entry.suppressUploads;
        recomputeEqualizerTargets(equalizer);
        suppressParamUploads = false;
        if (entry.devices.empty())
            continue;
        // Collected after the recomputation and anew for each equalizer, so bindings that vanished
        // in the meantime are skipped.
        const std::vector<NetworkDanteDevice*> present = bindingsBelow(model);
        for (NetworkDanteDevice* binding : entry.devices) {
            if (!contains(present, binding))
                continue;
            watchParameters(binding);
            watchSpeakerParameters(binding);
        }
    }
}

void ParameterManager::paramChanged(Param* param)
{
    if (suppressParamUploads)
        return;
    // A value without a known owner is ignored, as is one whose binding's changeGuard() gives
    // false. The group and id that address it on the device come from locateTargetParameter, and
    // if that fails nothing is queued.
    const auto entry = paramOwners.find(param);
    if (entry == paramOwners.end() || !entry->second || !entry->second->changeGuard())
        return;
    NetworkDanteDevice* binding = entry->second;
    int group = 0;
    int id = 0;
    if (!binding->locateTargetParameter(param, group, id))
        return;
    if (ParameterQueue* queue = ParameterQueue::current())
        queue->queueUpload(binding, group, id, *param);
}

void ParameterManager::deviceAdded(DanteDevice* device)
{
    if (!device)
        return;
    device->addListener(this);
    // The constructor may have listed the device already; the check keeps a single entry per
    // device.
    if (!contains(watchedDevices, device))
        watchedDevices.push_back(device);
}

void ParameterManager::deviceRemoved(DanteDevice* device)
{
    // A device that was never listed, null included, is left alone.
    if (!contains(watchedDevices, device))
        return;
    device->removeListener(this);
    eraseValue(watchedDevices, device);
}

void ParameterManager::danteStopped()
{
    for (NetworkDanteDevice* binding : bindingsBelow(model))
        binding->clearTargetParameters();
    // The speakers keep their values when the bindings' targets are cleared, so this listener has
    // to be taken off them one by one. paramOwners is emptied last, without following its keys,
    // since the cleared target values may no longer exist.
    for (Speaker* speaker : node::findDescendants<Speaker>(model))
        if (SpeakerParameters* parameters = speaker->parameters())
            for (Param* value : parameters->allParameters())
                value->removeListener(this);
    removeSyncMessage();
    paramOwners.clear();
}

} // namespace zok
