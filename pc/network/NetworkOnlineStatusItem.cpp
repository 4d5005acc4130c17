#include "network/NetworkAmplifierStatusItems.h"

#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "model/NetworkFamilyDevices.h"
#include "network/NetworkDeviceItem.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zok {

using Notice = node::BaseNode::Notice;

NetworkOnlineStatusItem::NetworkOnlineStatusItem(QWidget* view, NetworkOnlineDevice* binding)
    : NetworkStatusItem(view, binding)
{
    OnlineDeviceManager::instance()->addListener(this);
    refresh();
}

NetworkOnlineStatusItem::~NetworkOnlineStatusItem()
{
    // Off the manager first: the disconnect below is announced through it, and a lamp
    // that heard it would take the device up again on its way out.
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    letGo();
}

bool NetworkOnlineStatusItem::networkRunning() const
{
    OnlineDeviceManager::instance();
    TarixManager::instance();
    return WEXADiscoveryService::instance()->isRunning();
}

bool NetworkOnlineStatusItem::devicePresent() const
{
    return followed && followed->isOnline();
}

bool NetworkOnlineStatusItem::deviceConnected() const
{
    return followed && followed->isConnected();
}

bool NetworkOnlineStatusItem::matches(const OnlineDevice* device) const
{
    if (lettingGo)
        return false;
    // The manager's own lookup decides, whatever form of the address the binding holds.
    return device && (device == followed ||
                      (hasDeviceId() && OnlineDeviceManager::instance()->findTarixDevice(bindingId()) == device));
}

void NetworkOnlineStatusItem::refresh()
{
    if (!binding()) {
        setToolTip(QString());
        return;
    }
    OnlineDevice* found = hasDeviceId() ? OnlineDeviceManager::instance()->findTarixDevice(bindingId()) : nullptr;
    setDevice(found);
    if (found)
        setToolTip(found->deviceLabel());
    else
        setToolTip(bindingName().isEmpty() ? bindingId() : bindingName());
}

void NetworkOnlineStatusItem::letGo()
{
    if (!followed)
        return;
    OnlineDevice* leaving = followed;
    followed = nullptr;
    connectPending = false;
    leaving->removeListener(this);
    disconnect(leaving, nullptr, this, nullptr);
    // A processor or a control window that follows the amplifier keeps its link; its
    // row in the online-devices tree only shows it.
    const auto& followers = leaving->listeners();
    const bool followed = std::any_of(followers.begin(), followers.end(), [](node::BaseNode::Listener* listener) {
        return !dynamic_cast<NetworkDeviceItem*>(listener);
    });
    if (!followed && leaving->isConnected()) {
        // What the manager tells of the disconnect is not taken as a new device.
        const QScopedValueRollback<bool> guard(lettingGo, true);
        leaving->disconnectDevice();
    }
    setUnresponsive(false);
}

void NetworkOnlineStatusItem::setDevice(OnlineDevice* device)
{
    if (device == followed)
        return;
    letGo();
    setUnresponsive(false);
    followed = device;
    if (!followed)
        return;
    followed->addListener(this);
    connect(followed, &OnlineDevice::messageReceived, this, &NetworkOnlineStatusItem::handleMessageSentReceived);
    connect(followed, &OnlineDevice::messageSent, this, &NetworkOnlineStatusItem::handleMessageSentReceived);
    connectWhenOnline();
    update();
}

void NetworkOnlineStatusItem::connectWhenOnline()
{
    // A device is announced before discovery has filled in its address: connecting
    // then would aim the link at no address for good. It is connected once it answers.
    connectPending = followed && !followed->isConnected();
    if (connectPending && followed->isOnline()) {
        connectPending = false;
        followed->connectDevice();
    }
}

void NetworkOnlineStatusItem::handleMessageSentReceived()
{
    flash();
}

void NetworkOnlineStatusItem::nodeChanged(const Notice& notice)
{
    if (deletedForBindingRemoval(notice))
        return;
    if (notice.kind == Notice::Removed && followed && notice.source == followed) {
        // The device is going: its listeners are not asked to reach it again.
        OnlineDevice* leaving = followed;
        followed = nullptr;
        connectPending = false;
        leaving->removeListener(this);
        disconnect(leaving, nullptr, this, nullptr);
        setUnresponsive(false);
        update();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    if (binding() && notice.source == binding()) {
        refresh();
        update();
    }
    if (!followed)
        return;
    setUnresponsive(!followed->isOnline());
    if (connectPending)
        connectWhenOnline();
}

void NetworkOnlineStatusItem::stopped()
{
    update();
}

void NetworkOnlineStatusItem::started()
{
    update();
}

void NetworkOnlineStatusItem::deviceAdded(OnlineDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

void NetworkOnlineStatusItem::deviceRemoved(OnlineDevice* device)
{
    // The device is about to go: it is forgotten, not asked.
    if (!device || device != followed)
        return;
    followed = nullptr;
    connectPending = false;
    device->removeListener(this);
    disconnect(device, nullptr, this, nullptr);
    setUnresponsive(false);
    update();
}

void NetworkOnlineStatusItem::deviceChanged(OnlineDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    if (connectPending)
        connectWhenOnline();
    update();
}

void NetworkOnlineStatusItem::deviceGoDisconnected(OnlineDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

} // namespace zok
