/*
 * Declares the input box as a single class that is both a graphics item and the listener for the
 * node tree, the Dante manager, Kestor inputs and its own delayed update. Outside changes come in
 * through the overrides and end in the shown text. The bindings covered follow from node() and the
 * mode, and the watched devices follow from those bindings. Nodes, devices and the view are held
 * as plain pointers, and the class deletes none of them.
 */
#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/kestor/KestorInputListener.h"
#include "network/NetworkChildItem.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <set>
#include <vector>

class QWidget;
class SonoplexisNotificationArea;

namespace zok {

class DanteDevice;
class LineArray;
class LineArrayGroup;
class NetworkDanteDevice;

// The box at the head of an array or group item that tells where the modules take
// their audio from, and opens the input selection of the array.
class NetworkInput : public NetworkChildItem,
                     public BoundsUpdater,
                     public DanteManagerListener,
                     public node::BaseNode::Listener,
                     public AsynchronousUpdater,
                     public KestorInputChangeListener
{
public:
    // Passed around and stored as a plain int. The two narrower choices look at an array's speaker
    // items.
    enum Mode
    {
        AllModules = 0,
        SteerableModules = 1,
        DmvModules = 2
    };
    // In milliseconds, so a node notice asks for new text one second later.
    static constexpr int refreshDelayMs = 1000;

    // The colours every input paints with, set by the network view from its palette.
    struct Colours
    {
        QColor fill{Qt::darkCyan};
        QColor text{Qt::black};
        QColor themedPen{Qt::black};
        QColor selection{Qt::blue};
    };
    // One record shared by all inputs and open for writing. A change shows when an input is next
    // painted, as nothing here asks for a repaint.
    static Colours& colours();

    NetworkInput(LineArrayGroup* group, LineArray* array, QWidget* view, SonoplexisNotificationArea* area, int mode);
    ~NetworkInput() override;

    static QRectF defaultSize();

    int mode() const { return inputMode; }
    // Another choice of modules: the watched devices and the text follow.
    void setMode(int mode);
    const QString& text() const { return shownText; }
    node::BaseNode* node() const;
    // The bindings the input covers, in order.
    std::vector<NetworkDanteDevice*> bindings() const;

    void setWidth(float width);
    bool hasOnlineModules() const;
    void refreshText();
    void updateWatchedDevices();
    void openInputDialog(node::BaseNode* node, DanteDevice* preselected);

    // Empty because the box takes its size from setWidth(), not from its children.
    void updateBounds() override {}
    bool acceptsDrop(const QMimeData* mime) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice*) override {}
    void inputChanged(int mode, int routing, bool connecting) override;
    void handleAsyncUpdate() override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    bool showsDmvText() const;
    void buildNetworkText();
    void buildDmvText();
    void refreshLater();
    void setKestorListening(const std::set<DanteDevice*>& devices, bool on);
    void selectNode();

    // Either may be null.
    LineArrayGroup* group;
    LineArray* array;
    QWidget* view;
    QRectF rectangle;
    // The whole text; paint() shortens it to fit.
    QString shownText;
    // The devices this input is registered with. Only updateWatchedDevices() and deviceRemoved()
    // change it, each together with the registration.
    std::set<DanteDevice*> watched;
    SonoplexisNotificationArea* notificationArea;
    // Holds a Mode. Change it through setMode(), or the listeners stay behind.
    int inputMode;
};

} // namespace zok
