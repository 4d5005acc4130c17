#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"
#include "network/NetworkChildItem.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <array>
#include <utility>
#include <vector>

class QGraphicsSceneDragDropEvent;
class QGraphicsTextItem;
class QPalette;

namespace zok {

class AbstractNetworkDevice;
class LinkGroupManager;
class Model;
class NetworkLabelledMeter;
class NetworkMeterBank;
class NetworkStatusItem;
class OnlineDevice;
class Processor;
class ProcessorEditButton;
class ProcessorPowerButton;

// A processor or amplifier of the document in the network scene: a title with its
// model and device name over a row of meters, its inputs then its outputs, fed by the
// online device it is bound to while that device is connected, an edit button and
// the bound device's lamp. The item follows its processor node and deletes itself
// when the node goes; its position is kept in the node's view metadata. Each family
// binds the meters to its parameters in its own subclass.
class NetworkProcessor : public QObject,
                         public NetworkChildItem,
                         public node::BaseNode::Listener,
                         public OnlineDeviceManagerListener,
                         public OnlineMeterListener,
                         public QuembraManagerListener,
                         public QuembraMeterListener,
                         public HaverstrandDeviceManagerListener,
                         public HaverstrandMeterListener,
                         public SelectionListener,
                         public ParamChangeListener
{
    Q_OBJECT

public:
    // A device offered in the item's "Assign" menu.
    struct AssignableDevice
    {
        QString id;
        QString label;
    };

    // The view is where the status lamp finds the window's indicators and where the
    // context menu opens; may be null.
    explicit NetworkProcessor(Processor* processor, QWidget* view = nullptr);
    ~NetworkProcessor() override;

    Processor* processor() const { return processorNode; }
    NetworkMeterBank* meterBank() const { return bank; }
    QGraphicsTextItem* titleItem() const { return title; }
    ProcessorPowerButton* powerButton() const { return power; }
    ProcessorEditButton* editButton() const { return edit; }
    // The lamp of the bound device; null without a binding.
    NetworkStatusItem* statusItem() const;
    const QString& boundDeviceId() const { return deviceId; }
    bool isAttached() const { return attached; }
    bool isInterfaceEnabled() const { return enabled; }
    const QRectF& rect() const { return box; }
    const QColor& titleBand() const { return titleBandColour; }
    void setTitleBandColour(const QColor& colour) { titleBandColour = colour; }

    // The channels of a Quembra amplifier.
    static constexpr int quembraChannels = 4;
    // The Quembra parameter the power indicator shows.
    static const QString powerParameterPath;

    // Shared by every processor item; the network view sets them from its palette.
    static QColor itemColour;
    static QColor buttonColour;
    static QColor highlightColour;
    static QColor textColour;
    static void setColours(const QPalette& palette);

    // Binds the meters to the family's parameters; called once after the layout.
    virtual void buildInterface() = 0;
    // Mirrors a watched parameter onto the meters.
    void valueChanged(int parameterId, const QVariant& value) override = 0;
    // The numbers of the link groups the channels' equalizers are in.
    virtual void updateChannelLinks() = 0;

    // Follows the binding's device: its meters are fed while it is connected.
    void bindDevice(const AbstractNetworkDevice* binding);
    void refreshTitle();
    // The devices the "Assign" menu offers: online ones of the processor's family
    // and model that no node of the document is bound to yet.
    std::vector<AssignableDevice> assignableDevices(const Model* model) const;
    // Binds the dropped device when its product is the processor's.
    void assignDroppedDevice(const QString& id, quint64 productCode, const QString& name,
                             QGraphicsSceneDragDropEvent* event);

    bool acceptsDrop(const QMimeData* mime) override;
    bool storedPosition(QPointF& out) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    // The Tovra devices.
    void stopped() override;
    void started() override {}
    void deviceAdded(OnlineDevice* device) override;
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice* device) override;
    void deviceGoConnected(OnlineDevice* device) override;
    void deviceGoDisconnecting(OnlineDevice* device) override;
    void deviceGoDisconnected(OnlineDevice* device) override;
    void metersUpdated(OnlineDevice* device, const OnlineMeterValues& values) override;

    // The Quembra devices.
    void devicesRemoved() override;
    void devicesReset() override;
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;
    void metersUpdated(QuembraMeters* meters) override;

    // The Haverstrand devices.
    void networkDisconnected() override;
    void networkConnected() override {}
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;
    void metersUpdated(const HaverstrandMeterFrame& frame) override;

public slots:
    void meterMuteClicked(int paramId, bool muted);
    void meterDoubleClicked();
    void onlineDeviceChanged();
    void onLinkGroupChanged(zok::AudioChannelInfo channel, int number);
    void updatePowerButton();
    // Below 1 re-enables at once.
    void disableForDuration(int ms);
    void enableInterface();
    void onChildResized();
    void editButtonClicked();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Falls through to the view.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

    // What the families share with the item.
    // Leaves the family's parameter maps; the families call it from their
    // destructors too, and a second call does nothing.
    virtual void releaseParameters() {}
    void applyZoneStereo(NetworkLabelledMeter* meter, bool stereo);
    virtual void applyOutputBridge(NetworkLabelledMeter* meter, bool bridged);
    // The search over the meters' parameter fields; whether one acted.
    bool applyToMeters(int parameterId, const QVariant& value);
    virtual void applySource(NetworkLabelledMeter* meter, const QVariant& value);
    virtual bool applyBridge(NetworkLabelledMeter* meter, const QVariant& value);
    LinkGroupManager* linkGroups() const { return linkGroupManager; }
    // The number of the link group holding the node; 0 without one or a manager.
    int linkNumberOf(const node::BaseNode* equalizer) const;
    // The zone a source text names by its first letter; -1 for none of the zones.
    static int zoneOfText(const QString& text, std::size_t zoneCount);

    // (key, parameter id) pairs the family watches beyond the meters' own.
    std::vector<std::pair<int, int>> watchedParams;

private:
    void buildCommonInterface();
    void selectAlone();
    void setTitle(const QString& text, const QColor& colour);
    OnlineDevice* boundTarixDevice() const;
    QuembraDevice* boundQuembraDevice() const;
    HaverstrandDevice* boundHaverstrandDevice() const;
    bool isBound(const OnlineDevice* device) const;
    void attachMeters();
    void detachMeters();
    void leave();
    void rebind();
    // The online device's product code and name by the dragged id; false for none.
    bool findDroppedDevice(const QString& id, quint64& productCode, QString& name) const;
    void stopListeningToLinkGroups();

    Processor* processorNode;
    QRectF box{0, 0, 400, 128};
    QWidget* view;
    ProcessorPowerButton* power = nullptr;
    QGraphicsTextItem* title = nullptr;
    // A child item; it deletes itself with its binding, which the pointer follows.
    QPointer<NetworkStatusItem> lamp;
    NetworkMeterBank* bank = nullptr;
    std::array<int, 5> quembraStatusHandles{{-1, -1, -1, -1, -1}};
    LinkGroupManager* linkGroupManager = nullptr;
    QString deviceId;
    QColor colour;
    QColor titleBandColour;
    ProcessorEditButton* edit = nullptr;
    // The Tovra device whose meters feed the bank while attached.
    QPointer<OnlineDevice> meteredDevice;
    bool attached = false;
    bool enabled = true;
    // Set while the item takes itself out, so no notice reaches a half-gone item.
    bool leaving = false;
};

// The item of a processor of the design; null for a family the view does not show.
NetworkProcessor* createNetworkProcessor(Processor* processor, QWidget* view);

} // namespace zok
