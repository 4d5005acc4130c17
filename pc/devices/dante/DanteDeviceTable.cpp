#include "devices/dante/DanteManagerPrivate.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteStatusDecoding.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "platform/dante/DanteDeviceStatus.h"

#include <QLocale>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QStringList>
#include <QWriteLocker>

#include <memory>

namespace zok {

namespace {

using Worker = DanteManager::PrivateImpl;
using Flag = DanteManagerMessage::ChangeFlag;

void tellAdded(const Worker& worker, DanteDevice* device)
{
    for (DanteManagerListener* listener : worker.manager->listeners())
        listener->deviceAdded(device);
}

void tellRemoved(const Worker& worker, DanteDevice* device)
{
    for (DanteManagerListener* listener : worker.manager->listeners())
        listener->deviceRemoved(device);
}

void tellChanged(const Worker& worker, DanteDevice* device)
{
    for (DanteManagerListener* listener : worker.manager->listeners())
        listener->deviceChanged(device);
}

void addRoutingName(Worker& worker, const QString& name)
{
    QMutexLocker locker(&worker.nameSetMutex);
    worker.routingNames.insert(name);
}

void removeRoutingName(Worker& worker, const QString& name)
{
    QMutexLocker locker(&worker.nameSetMutex);
    worker.routingNames.remove(name);
}

DanteDevice* takeFrom(Worker& worker, QMap<QString, DanteDevice*>& table, const QString& name)
{
    QWriteLocker locker(&worker.tableLock);
    return table.take(name);
}

// A live record leaves the routing API and the table before its listeners
// hear of it, so that none of them finds it there any more.
void removeLive(Worker& worker, QMap<QString, DanteDevice*>& table, const QString& name)
{
    removeRoutingName(worker, name);
    DanteDevice* record = takeFrom(worker, table, name);
    if (!record)
        return;
    tellRemoved(worker, record);
    delete record;
}

// The end of the update rule for a record that changed: listeners hear of
// it when it is live, and new manufacturer versions have it queried at the
// next tick.
void recordChanged(Worker& worker, const QString& name, DanteDevice& record, quint32 flags)
{
    if (worker.liveTable.value(name) != &record)
        return;
    tellChanged(worker, &record);
    if (flags & Flag::ManfVersionsChanged)
        worker.nextQueryTimes.insert(name, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

// The update rule of a type-2 message, and the moves between the tables
// that an arriving id causes.
void updateDevice(Worker& worker, const DanteDevice& snapshot, quint32 flags)
{
    const QString& name = snapshot.name();
    DanteDevice* live = worker.liveTable.value(name);
    DanteDevice* unidentified = worker.unidentifiedTable.value(name);
    if (snapshot.id().isEmpty() && (!live || (flags & Flag::IdChanged))) {
        if (unidentified)
            Worker::applyUpdate(*unidentified, snapshot, flags);
        if (live && Worker::applyUpdate(*live, snapshot, flags, &worker.tableLock))
            tellChanged(worker, live);
        return;
    }
    // A name browsed again while live keeps a stale unidentified record
    // beside the live one; the update is the live record's.
    if (unidentified && !live) {
        unidentified->copyFrom(snapshot);
        // A record without an id, or one whose id is live under another
        // record already, stays where it is.
        if (unidentified->id().isEmpty() || worker.manager->findDeviceById(unidentified->id()))
            return;
        {
            QWriteLocker locker(&worker.tableLock);
            worker.unidentifiedTable.remove(name);
            worker.liveTable.insert(name, unidentified);
        }
        tellAdded(worker, unidentified);
        addRoutingName(worker, name);
        return;
    }
    if (live && Worker::applyUpdate(*live, snapshot, flags, &worker.tableLock))
        recordChanged(worker, name, *live, flags);
}

DanteDevice* storedRecord(const Worker& worker, const QString& name)
{
    if (DanteDevice* live = worker.liveTable.value(name))
        return live;
    return worker.unidentifiedTable.value(name);
}

void writeUpgradeReport(DanteDevice* device, const DanteUpgradeReport& report)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    if (!specifics)
        return;
    specifics->upgradeStatus = report.status;
    specifics->upgradeError = report.error;
    specifics->upgradeProgress = report.progress;
}

// The Audinate status bodies that change a stored record, each applied as
// the type-2 update of what it carries. The version reports bring no id, so
// the stored record takes them itself: a scratch record would choose
// specifics of its own for every manufacturer report.
void decodeStatus(Worker& worker, const QString& name, const quint8* body, int length)
{
    DanteDevice* stored = storedRecord(worker, name);
    if (!stored)
        return;
    switch (danteStatusType(body, length)) {
    case DANTE_STATUS_INTERFACE: {
        DanteInterface networkInterface;
        if (!decodeInterfaceStatus(body, length, networkInterface))
            return;
        // Only a record that may leave the unidentified table takes a whole
        // copy over; a live one takes what the flags select, so its
        // specifics need no clone.
        const bool live = worker.liveTable.value(name) == stored;
        const auto copy = live ? std::make_unique<DanteDevice>(name, stored->defaultName(), stored->id())
                               : std::make_unique<DanteDevice>(*stored);
        copy->setInterface(networkInterface);
        // A report without ports names no address to take as the id.
        const QString id = danteInterfaceId(networkInterface);
        if (!id.isEmpty())
            copy->setId(id);
        updateDevice(worker, *copy, Flag::IdChanged | Flag::InterfaceChanged | Flag::DefaultNameChanged);
        return;
    }
    case DANTE_STATUS_VERSIONS: {
        DanteVersions versions;
        if (!decodeVersionsStatus(body, length, versions))
            return;
        if (stored->setVersions(versions))
            recordChanged(worker, name, *stored, Flag::VersionsChanged);
        return;
    }
    case DANTE_STATUS_MANF_VERSIONS: {
        DanteManfVersions manfVersions;
        if (!decodeManfVersionsStatus(body, length, manfVersions))
            return;
        if (stored->setManfVersions(manfVersions))
            recordChanged(worker, name, *stored, Flag::ManfVersionsChanged);
        return;
    }
    case DANTE_STATUS_UPGRADE: {
        DanteUpgradeReport report;
        if (!decodeUpgradeStatus(body, length, report))
            return;
        writeUpgradeReport(stored, report);
        const auto renamed = worker.renameMap.constFind(name);
        if (renamed != worker.renameMap.cend())
            writeUpgradeReport(storedRecord(worker, *renamed), report);
        return;
    }
    default:
        return;
    }
}

QString tableListing(const QMap<QString, DanteDevice*>& table)
{
    QString listing;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        listing += QStringLiteral("%1: %2\n").arg(entry.key(), entry.value()->id());
    return listing;
}

// A device that came back from a restart under another Dante name is still
// awaited by its specifics under its old one.
void noteRestartName(Worker& worker, DanteDevice* device, const QString& name)
{
    DanteDeviceSpecifics* specifics = device->specifics();
    if (!specifics || !specifics->waitingForDevice())
        return;
    specifics->setDeviceName(name);
    worker.renameMap.insert(name, device->name());
}

bool awaitsManfVersions(const DanteDevice& record)
{
    const DanteVersions* versions = record.versions();
    return !versions || ((versions->capabilities & DanteHasManufacturerVersions) && !record.manfVersions());
}

// Devices still to be identified or described are asked again soon, the
// others rarely.
qint64 queryDelayMs(bool identified, const DanteDevice& record)
{
    if (!identified || awaitsManfVersions(record))
        return QRandomGenerator::global()->bounded(1000, 3001);
    return QRandomGenerator::global()->bounded(10000, 30001);
}

void sendDeviceTime(DanteDeviceSpecifics& specifics)
{
    // The C locale's digits, which the numbers are read back with.
    const QStringList parts = QLocale::c()
                                  .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyy:MM:dd:hh:mm:ss"))
                                  .split(QLatin1Char(':'));
    if (parts.size() != 6)
        return;
    specifics.setDeviceTime(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt(),
                            parts[4].toInt(), parts[5].toInt());
}

} // namespace

void DanteManager::PrivateImpl::deviceFound(const DanteManagerMessage& message)
{
    auto* record = new DanteDevice(message.device);
    if (!firmwareChecker.isDone())
        firmwareChecker.deviceAdded(record);
    const QString name = record->name();
    if (record->id().isEmpty()) {
        DanteDevice* replaced = nullptr;
        {
            QWriteLocker locker(&tableLock);
            replaced = unidentifiedTable.take(name);
            unidentifiedTable.insert(name, record);
        }
        delete replaced;
        return;
    }
    // A device already live under its id, or a name already taken, keeps
    // the record it has.
    if (manager->findDeviceById(record->id()) || liveTable.contains(name)) {
        delete record;
        return;
    }
    {
        QWriteLocker locker(&tableLock);
        liveTable.insert(name, record);
    }
    tellAdded(*this, record);
    addRoutingName(*this, name);
}

void DanteManager::PrivateImpl::deviceGone(const DanteManagerMessage& message)
{
    const QString& name = message.device.name();
    removeLive(*this, liveTable, name);
    if (DanteDevice* unidentified = takeFrom(*this, unidentifiedTable, name)) {
        delete unidentified;
        renameMap.remove(name);
    }
}

void DanteManager::PrivateImpl::deviceUpdated(const DanteManagerMessage& message)
{
    updateDevice(*this, message.device, message.changeFlags);
}

DanteDevice* DanteManager::PrivateImpl::statusMessage(const DanteManagerMessage& message)
{
    const QString& name = message.device.name();
    decodeStatus(*this, name, message.body, message.bodyLength);
    if (DanteDevice* device = manager->getDevice(name))
        return device;
    const QString sourceId = danteSourceIdText(message.sourceId);
    DanteDevice* device = manager->findDeviceById(sourceId);
    if (!device) {
        logInternal(QStringLiteral("Could not find match for %1 using ID: %2. Options are:\n%3")
                        .arg(name, sourceId, tableListing(manager->devices())));
        return nullptr;
    }
    noteRestartName(*this, device, name);
    return device;
}

void DanteManager::PrivateImpl::pollTick()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList names = liveTable.keys();
    for (const QString& name : unidentifiedTable.keys())
        if (!liveTable.contains(name))
            names.append(name);
    names.sort();

    QMap<QString, QDateTime> queryTimes;
    QMap<QString, QDateTime> statusTimes;
    for (const QString& name : names) {
        const bool identified = liveTable.contains(name);
        DanteDevice* record = identified ? liveTable.value(name) : unidentifiedTable.value(name);
        if (!record)
            continue;

        const auto queryAt = nextQueryTimes.constFind(name);
        if (queryAt != nextQueryTimes.cend() && now < *queryAt) {
            queryTimes.insert(name, *queryAt);
        } else {
            queryTimes.insert(name, now.addMSecs(queryDelayMs(identified, *record)));
            manager->queryInterface(name);
            if (!record->versions())
                manager->queryVersions(name);
            if (awaitsManfVersions(*record))
                manager->queryManfVersions(name);
            if (DanteDeviceSpecifics* specifics = record->specifics())
                sendDeviceTime(*specifics);
        }

        const auto statusAt = nextStatusTimes.constFind(name);
        if (statusAt != nextStatusTimes.cend() && now < *statusAt) {
            statusTimes.insert(name, *statusAt);
        } else {
            statusTimes.insert(name, now.addSecs(5));
            if (DanteDeviceSpecifics* specifics = record->specifics()) {
                specifics->pollStatus();
                specifics->requestDiagnostics();
            }
        }
    }
    nextQueryTimes = queryTimes;
    nextStatusTimes = statusTimes;
}

void DanteManager::PrivateImpl::interfacesChanged(const DanteManagerMessage& message)
{
    // Module uploads read the list on their worker threads.
    QWriteLocker lock(&tableLock);
    interfaceList = message.interfaces;
}

void DanteManager::PrivateImpl::neighboursReported(const DanteManagerMessage& message)
{
    DanteDevice* device = manager->getDevice(message.device.name());
    if (!device)
        return;
    if (device->mergeNeighbors(message.neighbours))
        tellChanged(*this, device);
    if (device->specifics() && device->specifics()->isSubwoofer())
        return;
    for (auto entry = message.neighbours.cbegin(); entry != message.neighbours.cend(); ++entry) {
        DanteDevice* neighbour = manager->findDeviceById(entry->neighbor);
        if (!neighbour)
            continue;
        const int position = entry->facingPosition != 0 ? entry->facingPosition : dantePositionCounterpart(entry.key());
        if (position == DantePositionUnknown)
            continue;
        QMap<int, DanteNeighbor> mirror;
        mirror.insert(position, DanteNeighbor{device->id(), entry.key(), 0, 0});
        if (neighbour->mergeNeighbors(mirror))
            tellChanged(*this, neighbour);
    }
}

void DanteManager::PrivateImpl::forgetAllDevices()
{
    for (const QString& name : liveTable.keys())
        removeLive(*this, liveTable, name);
    // Also when the setting went off meanwhile: the next list must not find
    // the last one's records under its names.
    for (const QString& name : simulatedTable.keys())
        removeLive(*this, simulatedTable, name);
    QMap<QString, DanteDevice*> unidentified;
    {
        QWriteLocker locker(&tableLock);
        unidentified.swap(unidentifiedTable);
    }
    qDeleteAll(unidentified);
    nextQueryTimes.clear();
    nextStatusTimes.clear();
}

bool DanteManager::PrivateImpl::applyUpdate(DanteDevice& record, const DanteDevice& snapshot, quint32 flags,
                                            QReadWriteLock* tableLock)
{
    // The whole record is compared but taken over through the setters, so
    // that the specifics the record chose stay and the name, the key, never
    // changes.
    if (flags == Flag::AllFields) {
        if (record.equals(snapshot))
            return false;
        flags = Flag::IdChanged | Flag::DefaultNameChanged | Flag::VersionsChanged | Flag::ManfVersionsChanged
                | Flag::InterfaceChanged | Flag::TxChannelsChanged | Flag::RxChannelsChanged;
        const bool changed = applyUpdate(record, snapshot, flags, tableLock);
        return record.mergeNeighbors(snapshot.neighbors()) || changed;
    }
    bool changed = false;
    if (flags & Flag::IdChanged)
        changed |= record.setId(snapshot.id());
    if (flags & Flag::DefaultNameChanged)
        changed |= record.setDefaultName(snapshot.defaultName());
    if ((flags & Flag::VersionsChanged) && snapshot.versions())
        changed |= record.setVersions(*snapshot.versions());
    if ((flags & Flag::ManfVersionsChanged) && snapshot.manfVersions())
        changed |= record.setManfVersions(*snapshot.manfVersions());
    if ((flags & Flag::InterfaceChanged) && snapshot.networkInterface())
        changed |= record.setInterface(*snapshot.networkInterface());
    if ((flags & Flag::RoutingChanged) && snapshot.routingInfo()) {
        QWriteLocker locker(tableLock);
        changed |= record.setRoutingInfo(*snapshot.routingInfo());
    }
    if (flags & Flag::TxChannelsChanged) {
        QWriteLocker locker(tableLock);
        changed |= record.setTxChannels(snapshot.txChannels());
    }
    if (flags & Flag::RxChannelsChanged)
        changed |= record.setRxChannels(snapshot.rxChannels());
    return changed;
}

const QMap<QString, DanteDevice*>& DanteManager::PrivateImpl::lookupTable() const
{
    return isDebugDeviceListEnabled() ? simulatedTable : liveTable;
}

} // namespace zok
