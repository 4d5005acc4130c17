#pragma once

#include "gui/SonoplexisNotificationArea.h"

#include <QPointer>
#include <QWidget>

class QGraphicsView;
class QSplitter;
class QStandardItem;
class SonoplexisStatusBar;

namespace zok {

class DeviceListModel;
class IdentifyManager;
class Model;
class NetworkLogWindow;
class NetworkScene;
class ParameterManager;
class ParameterQueue;
class SelTreeView;

// The network configuration view, index 1 of the main window's work area: the tree of
// the online devices beside the scene of the document's processors, and the network
// log it owns.
class NetworkView : public QWidget
{
    Q_OBJECT

public:
    class OnlineDevicesListManager;

    explicit NetworkView(QWidget* parent);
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

public slots:
    // A new parameter queue and then a new parameter manager for every new document;
    // the old pair goes.
    void setModel(zok::Model* model);

protected:
    // The items take the view's colours whenever its palette changes.
    void changeEvent(QEvent* event) override;

private:
    QPointer<SonoplexisNotificationArea> notificationArea_;
    SonoplexisStatusBar* statusBar_ = nullptr;
    Model* model_ = nullptr;
    NetworkLogWindow* logWindow_ = nullptr;
    IdentifyManager* identifyManager_ = nullptr;
    NetworkScene* scene_ = nullptr;
    QGraphicsView* graphicsView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    SelTreeView* treeView_ = nullptr;
    DeviceListModel* deviceListModel_ = nullptr;
    QStandardItem* onlineDevicesItem_ = nullptr;
    OnlineDevicesListManager* devicesList_ = nullptr;
    ParameterQueue* parameterQueue_ = nullptr;
    ParameterManager* parameterManager_ = nullptr;
};

} // namespace zok
