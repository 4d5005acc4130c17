#pragma once

#include "core/BaseNode.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"
#include "network/NetworkChildItem.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QGraphicsTextItem;
class QPalette;

namespace zok {

class AbstractNetworkDevice;
class NetworkMeterBank;
class NetworkStatusItem;
class OnlineDevice;
class Processor;

// A processor or amplifier of the document in the network scene: a title with its
// model and device name over a row of meters, its inputs then its outputs, fed by the
// online device it is bound to while that device is connected. The item follows its
// processor node and deletes itself when the node goes; its position is kept in the
// node's view metadata.
class NetworkProcessor : public QObject,
                         public NetworkChildItem,
                         public node::BaseNode::Listener,
                         public OnlineDeviceManagerListener,
                         public OnlineMeterListener
{
    Q_OBJECT

public:
    // The view is where the status lamp finds the window's indicators; may be null.
    explicit NetworkProcessor(Processor* processor, QWidget* view = nullptr);
    ~NetworkProcessor() override;

    Processor* processor() const { return processorNode; }
    NetworkMeterBank* meterBank() const { return bank; }
    QGraphicsTextItem* titleItem() const { return title; }
    // The lamp of the bound device; null without a binding.
    NetworkStatusItem* statusItem() const;
    const QString& boundDeviceId() const { return deviceId; }
    bool isAttached() const { return attached; }
    const QRectF& rect() const { return box; }

    // Shared by every processor item; the network view sets them from its palette.
    static QColor itemColour;
    static QColor highlightColour;
    static QColor textColour;
    static void setColours(const QPalette& palette);

    // Follows the binding's device: its meters are fed while it is connected.
    void bindDevice(const AbstractNetworkDevice* binding);
    void refreshTitle();

    bool storedPosition(QPointF& out) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void stopped() override;
    void started() override {}
    void deviceAdded(OnlineDevice* device) override;
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice* device) override;
    void deviceGoConnected(OnlineDevice* device) override;
    void deviceGoDisconnecting(OnlineDevice* device) override;
    void deviceGoDisconnected(OnlineDevice* device) override;
    void metersUpdated(OnlineDevice* device, const OnlineMeterValues& values) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Falls through to the view.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private slots:
    void onlineDeviceChanged();

private:
    void buildCommonInterface();
    void setTitle(const QString& text, const QColor& colour);
    OnlineDevice* boundDevice() const;
    bool isBound(const OnlineDevice* device) const;
    void attachMeters();
    void detachMeters();
    void leave();
    void placeStatusItem();

    Processor* processorNode;
    QRectF box{0, 0, 400, 128};
    QGraphicsTextItem* title = nullptr;
    NetworkMeterBank* bank = nullptr;
    // A child item; it deletes itself with its binding, which the pointer follows.
    QPointer<NetworkStatusItem> lamp;
    QString deviceId;
    QColor colour;
    QColor titleBandColour;
    // The device whose meters feed the bank while attached.
    QPointer<OnlineDevice> meteredDevice;
    bool attached = false;
};

// The item of a processor of the design; null for a family the view does not show.
NetworkProcessor* createNetworkProcessor(Processor* processor, QWidget* view);

} // namespace zok
