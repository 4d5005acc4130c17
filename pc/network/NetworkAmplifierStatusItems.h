#pragma once

#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"
#include "network/NetworkStatusItem.h"

#include <QDateTime>

namespace zok {

class HaverstrandDevice;
class NetworkHaverstrandDevice;
class NetworkOnlineDevice;
class NetworkQuembraDevice;
class OnlineDevice;
class QuembraDevice;

// The lamp of a processor bound to a Tarix amplifier. It connects the amplifier it
// takes and flashes with its messages; it disconnects the amplifier it lets go only
// when nothing else (a processor, a control window) follows it still.
class NetworkOnlineStatusItem : public NetworkStatusItem, public OnlineDeviceManagerListener
{
    Q_OBJECT

public:
    NetworkOnlineStatusItem(QWidget* view, NetworkOnlineDevice* binding);
    ~NetworkOnlineStatusItem() override;

    OnlineDevice* device() const { return followed; }
    bool networkRunning() const override;
    bool devicePresent() const override;
    bool deviceConnected() const override;
    void refresh();

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void stopped() override;
    void started() override;
    void deviceAdded(OnlineDevice* device) override;
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice* device) override;
    void deviceGoDisconnected(OnlineDevice* device) override;

public slots:
    void handleMessageSentReceived();

private:
    void setDevice(OnlineDevice* device);
    void connectWhenOnline();
    void letGo();
    bool matches(const OnlineDevice* device) const;

    OnlineDevice* followed = nullptr;
    // The device is to be connected once it answers.
    bool connectPending = false;
    bool lettingGo = false;
};

// The lamp of a processor bound to a Quembra amplifier: its connection's pings
// flash it, and its connection state tells whether it answers.
class NetworkQuembraStatusItem : public NetworkStatusItem, public QuembraManagerListener
{
    Q_OBJECT

public:
    NetworkQuembraStatusItem(QWidget* view, NetworkQuembraDevice* binding);
    ~NetworkQuembraStatusItem() override;

    QuembraDevice* device() const { return followed; }
    bool networkRunning() const override;
    bool devicePresent() const override;
    bool deviceConnected() const override;
    void refresh();

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void devicesRemoved() override;
    void devicesReset() override;
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;

public slots:
    void handleMessageSentReceived();
    void onDevicePing(QDateTime time);
    void onConnectionChanged(zok::VospaConnection::State state);

private:
    void setDevice(QuembraDevice* device);
    bool matches(const QuembraDevice* device) const;

    QuembraDevice* followed = nullptr;
};

// The lamp of a processor bound to a Haverstrand amplifier; it connects no traffic
// signal of its own to its slots.
class NetworkHaverstrandStatusItem : public NetworkStatusItem, public HaverstrandDeviceManagerListener
{
    Q_OBJECT

public:
    NetworkHaverstrandStatusItem(QWidget* view, NetworkHaverstrandDevice* binding);
    ~NetworkHaverstrandStatusItem() override;

    HaverstrandDevice* device() const { return followed; }
    bool networkRunning() const override;
    bool devicePresent() const override;
    bool deviceConnected() const override;
    void refresh();

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void networkDisconnected() override;
    void networkConnected() override;
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;

public slots:
    void handleMessageSentReceived();
    void onDevicePing(QDateTime time);

private:
    void setDevice(HaverstrandDevice* device);
    void letGo();
    bool matches(const HaverstrandDevice* device) const;

    HaverstrandDevice* followed = nullptr;
};

} // namespace zok
