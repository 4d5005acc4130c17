#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/tarix/TarixManagerListener.h"
#include "network/DeviceRow.h"
#include "network/NetworkView.h"
#include "network/SelfRecognizedArray.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <set>
#include <vector>

class QPixmap;
class QStandardItem;

namespace zok {

class Model;

// The Dante layer's worker runs: the network is connected.
bool isDanteLayerRunning();
bool isTarixDiscoveryRunning();

// Whether some binding of the document carries the key as its device id.
bool isDeviceBoundInDesign(const Model* model, const QString& key);
// Whether a binding names the Tarix device of the key, in any form of its MAC.
bool isTarixDeviceBoundInDesign(const Model* model, const QString& key);

// The walk over the neighbour links from a device: every device reached through
// links the products allow goes into the set.
void collectLinkedDevices(DanteDevice* device, DanteDevice* from, int position, std::set<DanteDevice*>& linked);

// The content of the "Online Devices" tree. Every notice of the device managers and
// of the document asks for one deferred rebuild, which describes the wanted tree as
// rows and merges them into the items there, so items, expanded branches and the
// selection stay.
class NetworkView::OnlineDevicesListManager : public QObject,
                                              public node::BaseNode::Listener,
                                              public DanteManagerListener,
                                              public TarixManagerListener,
                                              public QuembraManagerListener,
                                              public HaverstrandDeviceManagerListener,
                                              public AsynchronousUpdater
{
    Q_OBJECT

public:
    OnlineDevicesListManager(NetworkView* view, Model* model, QStandardItem* root);
    ~OnlineDevicesListManager() override;

    // Moves the listener and the rows to the document and asks for a rebuild.
    void setModel(Model* model);
    Model* model() const { return document; }
    void requestRebuild();
    void rebuild();
    // Rebuilds at once when the value changes.
    void setWarningsHidden(bool hidden);
    bool warningsHidden() const { return hideWarnings; }
    // A ConMon connection failure offers the Dante configuration; anything else is a
    // plain warning.
    void showDanteError(const QString& text);
    // Detaches the Dante rows from their devices, then removes the rows from start on.
    void removeRowsFrom(QStandardItem* parent, int start);
    static void setModelOnItems(QStandardItem* parent, Model* model);

    // The arrays and the loose Dante devices of the last rebuild; emptied whenever
    // the Dante layer stops or drops a device.
    const std::vector<SelfRecognizedArray>& recognizedArrays() const { return arrays; }
    const std::vector<DanteDevice*>& looseDanteDevices() const { return looseDevices; }

    // The arrays of the linked Dante devices, and the devices that form none.
    void recognizeArrays(std::vector<SelfRecognizedArray>& found, std::set<DanteDevice*>& loose) const;
    // The array named after the design array it matches with every item bound to it,
    // in the orientation of the match.
    SelfRecognizedArray nameFromDesign(const SelfRecognizedArray& array) const;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void handleAsyncUpdate() override;

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;
    void danteError(const char* text) override;

    void stopped() override;
    void started() override;
    void deviceAdded(TarixDevice* device) override;
    void deviceRemoved(TarixDevice* device) override;
    void deviceChanged(TarixDevice* device) override;

    void devicesRemoved() override;
    void devicesReset() override;
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;

    void networkDisconnected() override;
    void networkConnected() override;
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;

private:
    void addDanteDevices(DeviceRowBuilder& builder);
    void addQuembraDevices(DeviceRowBuilder& builder);
    void addHaverstrandDevices(DeviceRowBuilder& builder);
    void addTarixDevices(DeviceRowBuilder& builder);
    // The rows of one recognised array at the top level.
    void addArrayRows(DeviceRowBuilder& builder, const SelfRecognizedArray& array, int position);
    // The warning symbol is loaded for the first device that needs it.
    void addLooseDanteRow(DeviceRowBuilder& builder, DanteDevice* device, QPixmap& warning);
    void addQuembraRow(DeviceRowBuilder& builder, QuembraDevice* device, bool updating, int start);
    DeviceRow* danteDeviceRow(DeviceRowBuilder& builder, DanteDevice* device, const QString& text) const;

    void mergeRows(QStandardItem* parent, const DeviceRow* row, int start);
    // Moves the first item from that index on that matches the row to the place.
    QStandardItem* takeMatchingItem(QStandardItem* parent, const DeviceRow* row, int from, QStandardItem* into, int at);
    QStandardItem* createItem(const DeviceRow* row);
    // The device set of a manager is gone: the rows go at once, a rebuild follows.
    void clearRows();
    void forgetDanteRecords();
    void listenToAmplifierManagers();

    NetworkView* view;
    Model* document;
    QStandardItem* rootItem;
    QColor defaultColour;
    bool hideWarnings = false;
    std::vector<SelfRecognizedArray> arrays;
    std::vector<DanteDevice*> looseDevices;
    DeviceRowBuilder builder;
    // New items that open once the merge is done.
    std::vector<QStandardItem*> toExpand;
};

} // namespace zok
