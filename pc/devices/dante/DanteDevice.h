#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteNeighbor.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <set>
#include <vector>

namespace zok {

class DanteDeviceSpecifics;
class DanteInterface;
class DanteManfVersions;
class DanteMeterListener;
class DanteRoutingInfo;
class DanteRxChannel;
class DanteTxChannel;
class DanteVersions;

// The program's record of one device on the Dante network: identity and
// names, what the kit reports of it, its infra-red neighbours, whether
// metering is on, and its product specifics. The record owns every
// sub-record, each parented to it. Changes made from kit data announce a
// change (not quiet, undoable) of the node that changed.
class DanteDevice : public node::BaseNode
{
public:
    DanteDevice(const QString& name, const QString& defaultName, const QString& id);
    DanteDevice(const DanteDevice& other);
    ~DanteDevice() override;

    const QString& id() const { return deviceId; }
    const QString& name() const { return deviceName; }
    const QString& defaultName() const { return factoryName; }
    bool setId(const QString& text);
    bool setName(const QString& text);
    bool setDefaultName(const QString& text);

    // Set while a network status item is bound to this device.
    bool statusItem() const { return statusItemBound; }
    void setStatusItem(bool bound) { statusItemBound = bound; }

    DanteVersions* versions() const { return versionsRecord; }
    DanteManfVersions* manfVersions() const { return manfVersionsRecord; }
    DanteInterface* networkInterface() const { return interfaceRecord; }
    DanteRoutingInfo* routingInfo() const { return routingRecord; }
    DanteDeviceSpecifics* specifics() const { return specificsObject.data(); }
    // Taken on the GUI thread by whoever hands the specifics to a worker
    // thread: they then outlive this record until the worker lets go.
    QSharedPointer<DanteDeviceSpecifics> sharedSpecifics() const { return specificsObject; }
    const std::vector<DanteTxChannel*>& txChannels() const { return txList; }
    const std::vector<DanteRxChannel*>& rxChannels() const { return rxList; }
    const QMap<int, DanteNeighbor>& neighbors() const { return neighborMap; }

    // A copy is made when the record has none yet; otherwise a differing
    // record takes the values over field by field.
    bool setVersions(const DanteVersions& versions);
    // Also chooses the specifics once, the first time manufacturer versions
    // are known.
    bool setManfVersions(const DanteManfVersions& manfVersions);
    bool setInterface(const DanteInterface& networkInterface);
    bool setRoutingInfo(const DanteRoutingInfo& routingInfo);
    // Brings the channels in line with the list (which stays the caller's).
    bool setTxChannels(const std::vector<DanteTxChannel*>& channels);
    bool setRxChannels(const std::vector<DanteRxChannel*>& channels);
    // Inserts or updates the given positions; never removes one.
    bool mergeNeighbors(const QMap<int, DanteNeighbor>& neighbors);
    // Empties the neighbour map; true (and a change announced) when it had
    // entries.
    bool clearNeighbors();
    // Attaches a clone of the prototype (which stays the caller's) unless
    // the specifics are already of its class; null removes them.
    bool setSpecifics(const DanteDeviceSpecifics* prototype);

    void copyFrom(const node::BaseNode& other) override;
    void copyFrom(const DanteDevice& other);
    // Routing info, specifics, metering, the status item and the meter
    // listeners take no part.
    bool equals(const DanteDevice& other) const;

    // An empty neighbour when the position has none.
    DanteNeighbor neighbor(int position) const;
    bool modelIs(const QString& model) const;
    bool isBrooklynII() const;
    bool isBrooklyn3() const;
    bool canMeter() const;
    bool providesOwnMeters() const;

    bool isMetering() const { return metering; }
    // True when metering was switched.
    bool setMetering(bool on);
    // Through the specifics only; true when they accepted.
    bool setMeteringFor(DanteMeterListener* listener, bool on);

    // Through the Dante manager, under the Dante name the device's
    // specifics give: its own, or the one it came back under after a
    // restart.
    void requestReboot();
    void sendVendorMessage(const quint8* bytes, int length);

    void addMeterListener(DanteMeterListener* listener) { meterListenerSet.insert(listener); }
    void removeMeterListener(DanteMeterListener* listener) { meterListenerSet.erase(listener); }
    const std::set<DanteMeterListener*>& meterListeners() const { return meterListenerSet; }

    QString logLine(const QString& text) const;
    void log(const QString& text, bool error) const;

    QString dumpText() const;

    std::string typeName() const override;
    std::vector<node::BaseNode*> getChildren() const override;

private:
    bool storeManfVersions(const DanteManfVersions& manfVersions);
    void chooseSpecifics();
    void replaceSpecifics(const DanteDeviceSpecifics* source);

    QString deviceId;
    QString deviceName;
    QString factoryName;
    bool statusItemBound = false;
    QMap<int, DanteNeighbor> neighborMap;
    bool metering = false;
    DanteVersions* versionsRecord = nullptr;
    DanteManfVersions* manfVersionsRecord = nullptr;
    DanteInterface* interfaceRecord = nullptr;
    DanteRoutingInfo* routingRecord = nullptr;
    QSharedPointer<DanteDeviceSpecifics> specificsObject;
    std::vector<DanteTxChannel*> txList;
    std::vector<DanteRxChannel*> rxList;
    std::set<DanteMeterListener*> meterListenerSet;
};

// The nearest device above the node (the node itself is not looked at).
DanteDevice* findParentDanteDevice(const node::BaseNode* node);

} // namespace zok
