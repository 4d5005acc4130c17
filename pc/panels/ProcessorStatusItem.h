#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QObject>
#include <QWidget>

namespace zok {

class AbstractNetworkDevice;
class HaverstrandDevice;
class OnlineDevice;
class QuembraDevice;

// Watches the live amplifier behind one processor's binding (Tarix, Quembra or
// Haverstrand) and keeps the state its connection light shows. It only watches:
// the link belongs to the processor and the other windows that use it, so letting
// a device go never disconnects it. GUI thread only.
class ProcessorStatusItem : public QObject,
                            public node::BaseNode::Listener,
                            public OnlineDeviceManagerListener,
                            public QuembraManagerListener,
                            public HaverstrandDeviceManagerListener
{
    Q_OBJECT

public:
    static constexpr int activityMs = 100;

    explicit ProcessorStatusItem(AbstractNetworkDevice* binding);
    ~ProcessorStatusItem() override;

    // Asks the light, when there is one, for a repaint.
    virtual void refresh();
    virtual void setStatusText(const QString&) {}
    // The widget that draws this item; it is deleted with the item's binding.
    void setLight(QWidget* widget) { light = widget; }

    // The colour the light shows now.
    QColor lightColour() const;
    bool hidesWarnings() const { return hideWarnings; }
    // The processor windows' warning-hiding switch; the light repaints.
    void setHideWarnings(bool hide);
    bool isActive() const { return activityTimerId != 0; }
    bool hasConnectionWarning() const { return connectionWarning; }
    AbstractNetworkDevice* watchedBinding() const { return binding; }
    OnlineDevice* watchedTarixDevice() const { return tarixDevice; }
    QuembraDevice* watchedQuembraDevice() const { return quembraDevice; }
    HaverstrandDevice* watchedHaverstrandDevice() const { return haverstrandDevice; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // Tarix
    void stopped() override { managerStateChanged(); }
    void started() override { managerStateChanged(); }
    void deviceAdded(OnlineDevice* device) override;
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice* device) override;
    void deviceGoConnected(OnlineDevice* device) override;
    void deviceGoDisconnected(OnlineDevice* device) override;
    // Quembra
    void devicesRemoved() override { managerStateChanged(); }
    void devicesReset() override { managerStateChanged(); }
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;
    // Haverstrand
    void networkDisconnected() override { managerStateChanged(); }
    void networkConnected() override { managerStateChanged(); }
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;

public slots:
    void handleMessageSentReceived();
    void onDevicePing(QDateTime time);
    void onConnectionChanged(zok::VospaConnection::State state);
    void onHaverstrandConnectionChanged(QAbstractSocket::SocketState state);

protected:
    // Whether the family's discovery or connection service runs, and whether the
    // watched device is connected: the light's two questions to the device layers.
    virtual bool familyServiceRunning() const;
    virtual bool deviceConnected() const;
    bool hasDeviceId() const;
    void timerEvent(QTimerEvent* event) override;
    // The device of the binding's family to watch, or null.
    void setTarixDevice(OnlineDevice* device);
    void setQuembraDevice(QuembraDevice* device);
    void setHaverstrandDevice(HaverstrandDevice* device);

private:
    void managerStateChanged() { refresh(); }
    void updateDevice();
    void onDeviceChanged(const QString& name);
    void leaveDevice(QObject* device, node::BaseNode* node);
    void leaveManagers();
    void leaveAll();
    // The item leaves every list at once and is deleted later (with its light), as
    // the notice that removes its binding is still on its way through the lists.
    void discard();
    QString bindingId() const;

    AbstractNetworkDevice* binding;
    OnlineDevice* tarixDevice = nullptr;
    QuembraDevice* quembraDevice = nullptr;
    HaverstrandDevice* haverstrandDevice = nullptr;
    int activityTimerId = 0;
    bool connectionWarning = false;
    bool hideWarnings = false;
    bool discarded = false;
    QWidget* light = nullptr;
};

// The connection light of a processor window: a 10 x 10 square in the colour of
// its item's state, centred in the widget. The widget holds its item (Qt keeps one
// QObject base per class) and goes with it when the processor's binding goes.
class ProcessorStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessorStatusWidget(AbstractNetworkDevice* binding);

    ProcessorStatusItem* statusItem() const { return item; }
    void setHideWarnings(bool hide) { item->setHideWarnings(hide); }
    bool hidesWarnings() const { return item->hidesWarnings(); }

protected:
    // Tests script the device layers through an item of their own.
    ProcessorStatusWidget(ProcessorStatusItem* item);
    void paintEvent(QPaintEvent* event) override;

private:
    void adopt(ProcessorStatusItem* statusItem);

    ProcessorStatusItem* item = nullptr;
};

} // namespace zok
