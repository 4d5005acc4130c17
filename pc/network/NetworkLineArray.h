#pragma once

#include "gui/SonoplexisNotificationArea.h"
#include "network/NetworkMeteredBox.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>

#include <set>
#include <vector>

class QWidget;

namespace zok {

class AbstractNetworkDevice;
class CNetworkDropTargets;
class DanteDevice;
class Equalizer;
class LineArray;
class LineArrayItem;
class NetworkInput;
class NetworkLabelledMeter;
class NetworkLineArrayItem;
class NetworkMute;

// The item of one line array in the network scene, and of each column of a group's
// item: a box titled with the array's name holding one module item per speaker
// position, the array's inputs with their mute buttons and, for the product lines
// that report levels, a meter of one live module. In an array that mixes two kinds
// of module the subwoofers get an input and a mute of their own, which act on their
// own equalizers; otherwise the array's equalizer carries the mute.
class NetworkLineArray : public QObject,
                         public NetworkMeteredBox,
                         public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
    Q_OBJECT

public:
    // What decides the inputs, the mutes and the meter of the modules of one kind.
    enum ModuleKind
    {
        NoKind = 0,
        Qk5Kind = 1,
        DmvKind = 2,
        PlainKind = 3
    };
    static constexpr int messageSlotCount = 3;
    // The meter that reports an array's level.
    static constexpr quint32 levelMeterId = 1;
    // Shown by a compact meter message that carries no value.
    static constexpr float noCompactLevel = -120.0f;

    NetworkLineArray(LineArray* array, QWidget* view, SonoplexisNotificationArea* area);
    ~NetworkLineArray() override;

    LineArray* array() const { return lineArray; }
    NetworkInput* input() const { return mainInput; }
    NetworkInput* subwooferInput() const { return subInput; }
    NetworkMute* mainMuteButton() const { return mainMute; }
    NetworkMute* subwooferMuteButton() const { return subMute; }
    NetworkLabelledMeter* meter() const { return meterItem; }
    const std::vector<QPointer<NetworkLineArrayItem>>& modules() const { return moduleItems; }
    CNetworkDropTargets* dropTargets() const { return targets; }
    bool isMixed() const;
    bool hasWatchedDevice(DanteDevice* device) const { return watched.count(device) != 0; }

    // The messages the item answers for, and the tilt its first one offers to take.
    void setMessageSlot(int slot, int id);
    int messageSlot(int slot) const { return messageIds[slot]; }
    bool messageDismissed(int slot) const { return dismissed[slot]; }
    void setMeasuredTilt(float degrees) { measuredTilt = degrees; }

    void rebuildParts(bool initial);
    void layoutChildren();
    void chooseMeterSource();
    void setMeterSource(DanteDevice* device, AbstractNetworkDevice* binding);
    // The levels of a compact meter message: its first value, or the bottom of the
    // scale without one.
    void compactMeterMessage(const QVector<float>& values);

    void updateBounds() override;
    bool acceptsDrop(const QMimeData* mime) override;
    bool storedPosition(QPointF& out) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void danteStopped() override;
    void meterValue(quint32 id, quint32 value) override;
    bool notificationButtonClicked(int id, int button) override;

public slots:
    void handleArrayEQMuted(bool muted);
    void handleMuteClicked(bool muted);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void chooseMeter() override;
    void releaseMeterDevice() override;
    void devicesChanged() override;
    void muteClickedFrom(QObject* from, bool muted);
    void ensureMute(NetworkMute*& button, bool muted);
    void placeRow(QPointF& pen, NetworkInput* input, NetworkMute* mute, double before, double after) const;
    void updateWatchedDevices();
    void transferMutes(bool wasMixed, bool mixed, bool initial, bool arrayMuted, bool subMuted, bool subMuteOn);
    void applyMeterSettings(DanteDevice* device, QString& chosenUnit);
    // The subwoofer equalizers of the array, in array order.
    std::vector<Equalizer*> subwooferEqualizers() const;
    std::vector<LineArrayItem*> shownModules() const;
    // Listed in the Dante layer and not going away.
    DanteDevice* liveDeviceOf(const AbstractNetworkDevice* binding) const;
    void setLevel(double level);
    void clearMessage(int slot);
    void dragOver(QGraphicsSceneDragDropEvent* event, bool entering);

    SonoplexisNotificationArea* notificationArea;
    int messageIds[messageSlotCount] = {-1, -1, -1};
    bool dismissed[messageSlotCount] = {false, false, false};
    float measuredTilt = 0.0f;
    std::set<DanteDevice*> watched;
    LineArray* lineArray;
    QRectF box;
    QWidget* view;
    CNetworkDropTargets* targets;
    NetworkMute* mainMute = nullptr;
    NetworkMute* subMute = nullptr;
    NetworkInput* mainInput = nullptr;
    NetworkInput* subInput = nullptr;
    NetworkLabelledMeter* meterItem = nullptr;
    AbstractNetworkDevice* meterBinding = nullptr;
    bool rebuilding = false;
    // A module item deletes itself when its position goes.
    std::vector<QPointer<NetworkLineArrayItem>> moduleItems;
};

} // namespace zok
