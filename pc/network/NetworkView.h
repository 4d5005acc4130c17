#pragma once

#include "gui/SonoplexisNotificationArea.h"

#include <QPointer>
#include <QWidget>

class QGraphicsView;
class SonoplexisStatusBar;

namespace zok {

class IdentifyManager;
class Model;
class NetworkLogWindow;
class NetworkScene;
class ParameterManager;
class ParameterQueue;

// The network configuration view, index 1 of the main window's work area: the scene
// of the document's processors in a graphics view, and the network log it owns. It
// lists no online devices yet.
class NetworkView : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkView(QWidget* parent);

    void setNotificationArea(SonoplexisNotificationArea* area) { notificationArea_ = area; }
    void setStatusBar(SonoplexisStatusBar* statusBar) { statusBar_ = statusBar; }
    Model* model() const { return model_; }
    // The network log, made once with the view, whose parent (the main window) it keeps.
    NetworkLogWindow* logWindow() const { return logWindow_; }
    // Identifies the selected devices while "Auto Identify" is on.
    IdentifyManager* identifyManager() const { return identifyManager_; }
    NetworkScene* scene() const { return scene_; }
    QGraphicsView* graphicsView() const { return graphicsView_; }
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
    ParameterQueue* parameterQueue_ = nullptr;
    ParameterManager* parameterManager_ = nullptr;
};

} // namespace zok
