/*
 * Declares a scene item that is at once a listener to the model, a listener to a device's meter
 * and a drop target. The input, the meter and the mute are created together in the constructor, so
 * they are all present or, for a null group, all null. During a drag, acceptsDrop fills the drop
 * targets, a timer watches the cursor, and the drop or its end puts this state back.
 */
#pragma once

#include "core/AsynchronousUpdater.h"
#include "network/NetworkMeteredBox.h"

#include <QObject>
#include <QRectF>
#include <QString>

class QWidget;
class SonoplexisNotificationArea;

namespace zok {

class CNetworkDropTargets;
class DanteDevice;
class LineArray;
class LineArrayGroup;
class NetworkInput;
class NetworkLabelledMeter;
class NetworkLineArray;
class NetworkMute;

// The item of an array group in the network scene: a box titled with the group's
// name holding a meter with the group's mute, the group's input and one array item
// per column, laid out as the group arranges its columns. Recognised arrays dragged
// from the online devices are bound to the whole group or to columns of matching
// modules.
class NetworkLineArrayGroup : public QObject,
                              public NetworkMeteredBox,
                              public AsynchronousUpdater
{
    Q_OBJECT

public:
    // The interval at which the cursor is checked during a drag, in milliseconds.
    static constexpr int dragTimerMs = 50;
    static constexpr quint32 levelMeterId = 1;

    NetworkLineArrayGroup(LineArrayGroup* group, QWidget* view, SonoplexisNotificationArea* area);
    ~NetworkLineArrayGroup() override;

    LineArrayGroup* group() const { return groupNode; }
    NetworkInput* input() const { return inputItem; }
    NetworkLabelledMeter* meter() const { return meterItem; }
    NetworkMute* muteButton() const { return mute; }
    CNetworkDropTargets* dropTargets() const { return targets; }
    bool wholeItemHighlight() const { return wholeHighlight; }
    bool dragTimerRunning() const { return dragTimer != 0; }
    // Returns null when the column has no item in this box.
    NetworkLineArray* columnItem(const LineArray* column) const;

    void chooseMeterDevice();
    // Null is allowed and releases the current device.
    void setMeterDevice(DanteDevice* device);
    void layoutChildren();
    // Call it with a non-null group and freshly cleared targets, since it only appends. Returns
    // true if at least one complete target was added.
    bool buildDropTargets(LineArrayGroup* recognised);

    void updateBounds() override;
    bool acceptsDrop(const QMimeData* mime) override;
    void setDropHighlight(bool on) override;
    bool storedPosition(QPointF& out) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void meterValue(quint32 id, quint32 value) override;
    void handleAsyncUpdate() override;

public slots:
    void handleGroupEQMuted(bool muted);
    void handleArrayEQMuted(bool muted);
    void handleMuteClicked(bool muted);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void chooseMeter() override;
    void releaseMeterDevice() override;
    void addColumnItem(LineArray* column);
    void dragOver(QGraphicsSceneDragDropEvent* event, bool entering);
    void endDrag();
    void stopDragTimer();
    bool cursorIsOver() const;
    void applyMeterSettings(DanteDevice* device);
    void applyReductionRange(DanteDevice* device);

    // Not owned; may be null, and is then null for the box's whole life.
    LineArrayGroup* groupNode;
    // The painted box in item coordinates; boundingRect is slightly larger.
    QRectF rect;
    QWidget* view;
    NetworkInput* inputItem = nullptr;
    SonoplexisNotificationArea* notificationArea;
    NetworkLabelledMeter* meterItem = nullptr;
    // The id of the running timer, or 0 when none runs.
    int dragTimer = 0;
    // Owned, and deleted in the destructor. Its key names the drag that the list was built for.
    CNetworkDropTargets* targets;
    // True when a drop concerns the whole box, false when the targets are single columns. It
    // decides how paint draws the frame.
    bool wholeHighlight = true;
    // Handed to the meter item, which is also used to change its state.
    NetworkMute* mute = nullptr;
};

} // namespace zok
