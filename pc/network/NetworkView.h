#pragma once

#include "gui/SonoplexisNotificationArea.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <juce_events/juce_events.h>

#include <vector>

class QAction;
class QGraphicsItem;
class QGraphicsView;
class QStandardItem;
class QTreeView;
class SonoplexisStatusBar;

namespace zok {

class DanteDevice;
class DeviceListModel;
class IdentifyManager;
class LineArrayItem;
class Model;
class NetworkDeviceItem;
class NetworkLogWindow;
class NetworkScene;
class ParameterManager;
class ParameterQueue;
class SelTreeView;

// The network configuration view, index 1 of the main window's work area: the tree of
// the online devices beside the scene of the document's processors, and the network
// log it owns. Built from its form; its actions sit in the host tool bar while the
// view is shown.
class NetworkView : public QWidget, public juce::ChangeListener
{
    Q_OBJECT

public:
    class OnlineDevicesListManager;

    static const char* const formPath;

    explicit NetworkView(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NetworkView() override;

    // Also the scene's, for the array and group items it makes.
    void setNotificationArea(SonoplexisNotificationArea* area);
    void setStatusBar(SonoplexisStatusBar* statusBar) { statusBar_ = statusBar; }
    Model* model() const { return model_; }
    // The network log, made once with the view, whose parent (the main window) it keeps.
    NetworkLogWindow* logWindow() const { return logWindow_; }
    // Identifies the selected devices while "Auto Identify" is on.
    IdentifyManager* identifyManager() const { return identifyManager_; }
    NetworkScene* scene() const { return scene_; }
    QGraphicsView* graphicsView() const { return graphicsView_; }
    SelTreeView* treeView() const { return treeView_; }
    DeviceListModel* deviceListModel() const { return deviceListModel_; }
    // The bold "Online Devices" row every device row lies below.
    QStandardItem* onlineDevicesItem() const { return onlineDevicesItem_; }
    OnlineDevicesListManager* devicesList() const { return devicesList_; }
    // The document's parameter queue and parameter manager; null without a document.
    ParameterQueue* parameterQueue() const { return parameterQueue_; }
    ParameterManager* parameterManager() const { return parameterManager_; }
    // The product idents of the user's inventory, as last read from the settings.
    const QStringList& inventory() const { return inventory_; }

    // The widget that shows the view's actions while the view is shown, before the
    // view's invisible anchor; null takes them away from the last one.
    void setActionHost(QWidget* host);
    QWidget* actionHost() const { return actionHost_; }
    QAction* anchorAction() const { return anchor_; }

    // The process-wide colours the scene items and the Dante rows paint with, from
    // the view's palette and the colour theme.
    void initColors();
    void loadInventory();

    // The design item whose binding holds the device, over the document's arrays in
    // order; null when none does.
    static LineArrayItem* findLineArrayItemForDevice(const DanteDevice* device, const Model* model);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override { settingsChanged(source); }
    void settingsChanged(juce::ChangeBroadcaster* source);

    // A new parameter queue and then a new parameter manager for every new document;
    // the old pair goes.
    void setModel(Model* model);

protected slots:
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void treeViewDoubleClicked(QModelIndex index);
    void treeViewContextMenuRequest(QPoint pos);
    void itemMoving(QGraphicsItem* item);

protected:
    // The items take the view's colours whenever its palette changes.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void replaceTree(QTreeView* formTree);
    void setupDeviceTree();
    void showDeviceWindow(QWidget* window);
    // The device rows below an item with children; device rows are not searched further.
    static void deviceItemsBelow(QStandardItem* parent, std::vector<NetworkDeviceItem*>& found);

    QWidget* form_ = nullptr;
    SelTreeView* treeView_ = nullptr;
    QGraphicsView* graphicsView_ = nullptr;
    OnlineDevicesListManager* devicesList_ = nullptr;
    Model* model_ = nullptr;
    NetworkScene* scene_ = nullptr;
    QPointer<SonoplexisNotificationArea> notificationArea_;
    SonoplexisStatusBar* statusBar_ = nullptr;
    IdentifyManager* identifyManager_ = nullptr;
    NetworkLogWindow* logWindow_ = nullptr;
    QPointer<QWidget> actionHost_;
    QAction* anchor_ = nullptr;
    QStringList inventory_;
    DeviceListModel* deviceListModel_ = nullptr;
    QStandardItem* onlineDevicesItem_ = nullptr;
    ParameterQueue* parameterQueue_ = nullptr;
    ParameterManager* parameterManager_ = nullptr;
};

// Lets the network view's queued connections carry their argument types; the view's
// constructor calls it, and a second call does nothing.
void registerNetworkViewMetaTypes();

} // namespace zok
