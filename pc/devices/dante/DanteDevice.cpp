/*
 * Keeps the record of one Dante device in step with what is reported of it and announces the
 * changes to the node tree. Single sub-records go through storeRecord, channel lists through
 * updateChannels and neighbours through mergeNeighbors; each compares before it writes, so a
 * repeated report stays silent. The first manufacturer report that matches a prototype also brings
 * in the product specifics, which from then on decide on metering and the reboot name. Sub-records
 * and channels are owned outright and deleted here, while the specifics sit in a shared pointer
 * because a worker may outlast the record. Letting go of them therefore takes two steps: detach,
 * then drop the reference.
 */
#include "devices/dante/DanteDevice.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRecordFields.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "network/services/NetworkLogWindow.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <initializer_list>
#include <typeinfo>
#include <utility>

namespace zok {

namespace {

// A first copy is added as a child; a differing record takes the values
// over field by field, each changed field announcing itself.
template <typename Record>
bool storeRecord(node::BaseNode& owner, Record*& slot, const Record& record)
{
    if (!slot) {
        slot = new Record(record);
        // The parent is set before the announcement, so a listener told of the new record can
        // already walk up to its device.
        slot->setParent(&owner);
        slot->notifyAdded();
        return true;
    }
    if (slot->equals(record))
        return false;
    return slot->assignFrom(record);
}

// The slot is cleared first, so that listeners told of the removal no
// longer find the record among the owner's children.
template <typename Record>
void destroyRecord(Record*& slot, bool detach)
{
    Record* record = slot;
    slot = nullptr;
    if (!record)
        return;
    // The destructor asks for the detach, as the owner is itself going away; copyFrom does not,
    // and there the record is deleted while still parented to a living device.
    if (detach)
        record->setParent(nullptr);
    delete record;
}

// Channels are matched by their place in the list. With 3 held and 5 given, places 0 to 2 are
// compared and changed in place, then copies are added for 3 and 4. With 5 held and 3 given, the
// adding loop does not run and destroyRecordsPast gets 3 as the length to keep. Channels that stay
// keep their address, so pointers to them survive an update.
template <typename Channel>
bool updateChannels(node::BaseNode& owner, std::vector<Channel*>& list, const std::vector<Channel*>& channels)
{
    bool changed = false;
    const size_t common = std::min(list.size(), channels.size());
    for (size_t index = 0; index < common; ++index) {
        if (!list[index]->equals(*channels[index])) {
            list[index]->assignFrom(*channels[index]);
            changed = true;
        }
    }
    for (size_t index = common; index < channels.size(); ++index) {
        auto* channel = new Channel(*channels[index]);
        channel->setParent(&owner);
        list.push_back(channel);
        channel->notifyAdded();
        changed = true;
    }
    if (destroyRecordsPast(list, channels.size())) {
        owner.notifyChanged(false, true);
        changed = true;
    }
    return changed;
}

// Each channel leaves the list before it is deleted, so getChildren, which reads the same list,
// cannot hand out a dying channel while this runs.
template <typename Channel>
void destroyChannels(std::vector<Channel*>& list)
{
    while (!list.empty()) {
        Channel* channel = list.back();
        list.pop_back();
        channel->setParent(nullptr);
        delete channel;
    }
}

// Neighbours count as the same by id and facing side; the maker and model
// codes take no part.
bool sameNeighbor(const DanteNeighbor& first, const DanteNeighbor& second)
{
    return first.neighbor == second.neighbor && first.facingPosition == second.facingPosition;
}

// The last holder may be a worker thread; the specifics' own listeners
// live on the GUI thread, which hears of their removal.
void destroyOnGuiThread(DanteDeviceSpecifics* specifics)
{
    // Without an application there is no event loop to post to, so the specifics are destroyed on
    // the spot, as they are on the GUI thread. From a worker the call is queued, and they live on
    // until the GUI thread's event loop reaches it.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        specifics->destroy();
        return;
    }
    QMetaObject::invokeMethod(application, [specifics] { specifics->destroy(); }, Qt::QueuedConnection);
}

// The parent goes first: setParent waits for a running withDevice to finish, and later ones get
// null. Only then does deviceGone let a family wake its waiting workers, which thus cannot reach
// the record any more.
void detachSpecifics(const QSharedPointer<DanteDeviceSpecifics>& specifics)
{
    if (!specifics)
        return;
    specifics->setParent(nullptr);
    specifics->deviceGone();
}

// The exchange empties the slot before the detach, so nobody finds the old specifics through the
// record meanwhile. The temporary keeps them alive until detachSpecifics returns; if it was the
// last holder, destroyOnGuiThread runs after that.
void destroySpecifics(QSharedPointer<DanteDeviceSpecifics>& slot)
{
    detachSpecifics(std::exchange(slot, {}));
}

} // namespace

DanteDevice::DanteDevice(const QString& name, const QString& defaultName, const QString& id)
    : deviceId(id)
    , deviceName(name)
    , factoryName(defaultName)
{
}

// The slots start out null, so copyFrom fills them with fresh copies and shares no sub-record with
// the other device. Metering, routing info, the status item flag and the meter listeners are not
// taken over and start at their defaults.
DanteDevice::DanteDevice(const DanteDevice& other)
    : BaseNode(other)
{
    copyFrom(other);
}

DanteDevice::~DanteDevice()
{
    beginDestruction();
    notifyRemoved();
    // This has to come before the teardown below, because setMetering asks canMeter, which reads
    // the specifics and the versions record, and passes the parameter list subscription to the
    // specifics.
    if (metering)
        setMetering(false);
    // Detached first, so that a worker reading this record through the
    // specifics is done with it before any part of it goes.
    detachSpecifics(specificsObject);
    destroyRecord(versionsRecord, true);
    destroyRecord(manfVersionsRecord, true);
    destroyRecord(interfaceRecord, true);
    destroyRecord(routingRecord, true);
    // This drops only the record's own reference. A worker that still holds one keeps the detached
    // specifics alive until it lets go.
    specificsObject.reset();
    destroyChannels(rxList);
    destroyChannels(txList);
}

bool DanteDevice::setId(const QString& text)
{
    return assignAnnounced(*this, deviceId, text);
}

bool DanteDevice::setName(const QString& text)
{
    return assignAnnounced(*this, deviceName, text);
}

bool DanteDevice::setDefaultName(const QString& text)
{
    return assignAnnounced(*this, factoryName, text);
}

bool DanteDevice::setVersions(const DanteVersions& versions)
{
    return storeRecord(*this, versionsRecord, versions);
}

bool DanteDevice::setManfVersions(const DanteManfVersions& manfVersions)
{
    const bool stored = storeManfVersions(manfVersions);
    // Comparing addresses is enough here: chooseSpecifics leaves existing specifics alone, so the
    // pointer can only go from null to a new object. The result is thus true when the versions
    // changed, the specifics arrived, or both.
    const DanteDeviceSpecifics* before = specificsObject.data();
    chooseSpecifics();
    return stored || specificsObject.data() != before;
}

bool DanteDevice::storeManfVersions(const DanteManfVersions& manfVersions)
{
    return storeRecord(*this, manfVersionsRecord, manfVersions);
}

void DanteDevice::chooseSpecifics()
{
    // Once attached, specifics are not chosen again, even if a later report carries other
    // manufacturer or model codes. While no prototype matches, the search is repeated with each
    // report.
    if (!manfVersionsRecord || specificsObject)
        return;
    DanteDeviceSpecifics* prototype = findPrototype(manfVersionsRecord->manufacturerId, manfVersionsRecord->modelId);
    if (!prototype)
        return;
    // setSpecifics attaches a clone, so the prototype is still owned here and has to be destroyed
    // afterwards.
    setSpecifics(prototype);
    prototype->destroy();
}

bool DanteDevice::setInterface(const DanteInterface& networkInterface)
{
    return storeRecord(*this, interfaceRecord, networkInterface);
}

bool DanteDevice::setRoutingInfo(const DanteRoutingInfo& routingInfo)
{
    return storeRecord(*this, routingRecord, routingInfo);
}

bool DanteDevice::setTxChannels(const std::vector<DanteTxChannel*>& channels)
{
    return updateChannels(*this, txList, channels);
}

bool DanteDevice::setRxChannels(const std::vector<DanteRxChannel*>& channels)
{
    return updateChannels(*this, rxList, channels);
}

bool DanteDevice::mergeNeighbors(const QMap<int, DanteNeighbor>& neighbors)
{
    bool changed = false;
    for (auto entry = neighbors.cbegin(); entry != neighbors.cend(); ++entry) {
        const auto found = neighborMap.find(entry.key());
        if (found == neighborMap.end()) {
            neighborMap.insert(entry.key(), entry.value());
            changed = true;
        } else if (!sameNeighbor(*found, *entry)) {
            *found = entry.value();
            changed = true;
        }
    }
    if (changed)
        notifyChanged(false, true);
    return changed;
}

bool DanteDevice::setSpecifics(const DanteDeviceSpecifics* prototype)
{
    // typeid on the dereferenced pointers compares the run-time classes. For a match the attached
    // object stays, and with it state such as a running upgrade's progress or the restart name.
    if (prototype && specificsObject && typeid(*prototype) == typeid(*specificsObject))
        return false;
    if (!prototype && !specificsObject)
        return false;
    replaceSpecifics(prototype);
    notifyChanged(false, true);
    return true;
}

// The held specifics are let go before the source is cloned, so the source must not be the object
// this record holds. A null source, or a clone that comes back null, leaves the record without
// specifics.
void DanteDevice::replaceSpecifics(const DanteDeviceSpecifics* source)
{
    destroySpecifics(specificsObject);
    if (!source)
        return;
    DanteDeviceSpecifics* copy = source->clone();
    if (!copy)
        return;
    specificsObject = QSharedPointer<DanteDeviceSpecifics>(copy, destroyOnGuiThread);
    specificsObject->setParent(this);
    specificsObject->notifyAdded();
}

// Called through the base class, this still reaches the full copy when the other node is a device;
// for another kind of node only the base part is copied.
void DanteDevice::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* device = dynamic_cast<const DanteDevice*>(&other))
        copyFrom(*device);
}

void DanteDevice::copyFrom(const DanteDevice& other)
{
    setId(other.deviceId);
    setName(other.deviceName);
    setDefaultName(other.factoryName);
    if (other.versionsRecord)
        setVersions(*other.versionsRecord);
    else
        destroyRecord(versionsRecord, false);
    // The specifics are taken from the other record below, never chosen here.
    if (other.manfVersionsRecord)
        storeManfVersions(*other.manfVersionsRecord);
    else
        destroyRecord(manfVersionsRecord, false);
    if (other.interfaceRecord)
        setInterface(*other.interfaceRecord);
    else
        destroyRecord(interfaceRecord, false);
    // Unlike setSpecifics, this replaces specifics of the same class too, since the state inside
    // them has to come from the other device.
    replaceSpecifics(other.specificsObject.data());
    setTxChannels(other.txList);
    setRxChannels(other.rxList);
    mergeNeighbors(other.neighborMap);
}

bool DanteDevice::equals(const DanteDevice& other) const
{
    if (deviceId != other.deviceId || deviceName != other.deviceName || factoryName != other.factoryName)
        return false;
    // Two missing records count as equal, and one missing against one present as different.
    const auto sameRecord = [](const auto* first, const auto* second) {
        return (!first && !second) || (first && second && first->equals(*second));
    };
    if (!sameRecord(versionsRecord, other.versionsRecord) || !sameRecord(manfVersionsRecord, other.manfVersionsRecord)
        || !sameRecord(interfaceRecord, other.interfaceRecord))
        return false;
    if (!sameRecords(txList, other.txList) || !sameRecords(rxList, other.rxList))
        return false;
    // Equal sizes let the loop below test only its own end while both iterators advance. QMap
    // iterates in key order, so equal maps meet the same position at each step.
    if (neighborMap.size() != other.neighborMap.size())
        return false;
    for (auto mine = neighborMap.cbegin(), theirs = other.neighborMap.cbegin(); mine != neighborMap.cend();
         ++mine, ++theirs) {
        if (mine.key() != theirs.key() || !sameNeighbor(*mine, *theirs))
            return false;
    }
    return true;
}

DanteNeighbor DanteDevice::neighbor(int position) const
{
    return neighborMap.value(position);
}

bool DanteDevice::modelIs(const QString& model) const
{
    // Without a versions record the model is unknown and the answer is false, also for an empty
    // model text. The two Brooklyn tests follow the same rule but compare the packed model code
    // instead of the text.
    return versionsRecord && versionsRecord->model == model;
}

bool DanteDevice::isBrooklynII() const
{
    return versionsRecord && versionsRecord->modelId == packedAsciiCode(QByteArrayLiteral("Bklyn2"));
}

bool DanteDevice::isBrooklyn3() const
{
    return versionsRecord && versionsRecord->modelId == packedAsciiCode(QByteArrayLiteral("Bklyn3"));
}

bool DanteDevice::canMeter() const
{
    // Attached specifics have the last word, and the capability bits count only without them. The
    // answer can therefore change when the manufacturer report brings specifics in.
    if (specificsObject)
        return specificsObject->supportsMetering();
    if (!versionsRecord || (versionsRecord->capabilities & DanteHasMetering) == 0)
        return false;
    // A device that announces a manufacturer report is metered only once
    // that report has arrived.
    return (versionsRecord->capabilities & DanteHasManufacturerVersions) == 0 || manfVersionsRecord;
}

bool DanteDevice::providesOwnMeters() const
{
    return specificsObject && specificsObject->providesMeters();
}

bool DanteDevice::clearNeighbors()
{
    if (neighborMap.isEmpty())
        return false;
    neighborMap.clear();
    notifyChanged(false, true);
    return true;
}

bool DanteDevice::setMetering(bool on)
{
    // A repeated request ends here, so a subscription is neither queued nor announced twice in a
    // row for the same state.
    if (!canMeter() || metering == on)
        return false;
    if (specificsObject)
        specificsObject->subscribeParameterList(on);
    // Never creates the manager: a record may go away while it shuts down.
    if (DanteManager* manager = danteManagerIfCreated())
        cmc_enqueue_subscription(&manager->worker()->context, on ? CMC_SUBSCRIBE : CMC_UNSUBSCRIBE,
                                 deviceName.toUtf8().constData());
    metering = on;
    notifyChanged(false, true);
    return true;
}

bool DanteDevice::setMeteringFor(DanteMeterListener* listener, bool on)
{
    // The base class refuses meter listeners, so this takes effect only for product classes that
    // override subscribeMeters. No subscription is queued with the manager on this path.
    if (!specificsObject || !specificsObject->subscribeMeters(listener, on))
        return false;
    metering = on;
    notifyChanged(false, true);
    return true;
}

void DanteDevice::requestReboot()
{
    DanteManager::instance()->requestReboot(specificsObject ? specificsObject->rebootName(deviceName) : deviceName);
}

void DanteDevice::sendVendorMessage(const quint8* bytes, int length)
{
    DanteManager::instance()->sendVendorMessage(deviceName, bytes, length);
}

QString DanteDevice::logLine(const QString& text) const
{
    return deviceName + QStringLiteral(" : ") + text;
}

void DanteDevice::log(const QString& text, bool error) const
{
    NetworkLogWindow::log(logLine(text), error ? NetworkLogWindow::Error : NetworkLogWindow::Normal);
}

std::string DanteDevice::typeName() const
{
    return "DanteDevice";
}

std::vector<node::BaseNode*> DanteDevice::getChildren() const
{
    std::vector<node::BaseNode*> children;
    // Sub-records that have not arrived yet are null and must be left out, as callers get plain
    // node pointers.
    for (node::BaseNode* record : std::initializer_list<node::BaseNode*>{versionsRecord, manfVersionsRecord,
                                                                          interfaceRecord, specificsObject.data()})
        if (record)
            children.push_back(record);
    children.insert(children.end(), txList.begin(), txList.end());
    children.insert(children.end(), rxList.begin(), rxList.end());
    return children;
}

DanteDevice* findParentDanteDevice(const node::BaseNode* node)
{
    return node ? node->findModel<DanteDevice>() : nullptr;
}

} // namespace zok
