/*
 * Ties a status item to the live device that its binding names, and repaints or flashes it as that
 * device and the network change. The tie is the pointer followed: refresh() looks the device up by
 * the binding's id and passes it to setDevice(), which moves the listener registration, while
 * letGo() ends it. Notices from the manager and the node tree lead back into these methods, so
 * pointer and registration change together.
 */
#include "network/NetworkAmplifierStatusItems.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "model/NetworkFamilyDevices.h"

namespace zok {

using Notice = node::BaseNode::Notice;

NetworkHaverstrandStatusItem::NetworkHaverstrandStatusItem(QWidget* view, NetworkHaverstrandDevice* binding)
    : NetworkStatusItem(view, binding)
{
    HaverstrandDeviceManager::instance()->addListener(this);
    refresh();
}

NetworkHaverstrandStatusItem::~NetworkHaverstrandStatusItem()
{
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        manager->removeListener(this);
    letGo();
}

bool NetworkHaverstrandStatusItem::networkRunning() const
{
    const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    return manager && manager->isOnNetwork();
}

bool NetworkHaverstrandStatusItem::devicePresent() const
{
    return followed && followed->connection().isRunning();
}

bool NetworkHaverstrandStatusItem::deviceConnected() const
{
    return followed && followed->isConnected();
}

// Takes the device already followed or, when the binding has an id, one whose serial equals that
// id or which the manager finds under it. The lookup also catches a device whose serial() is not
// the bound id itself.
bool NetworkHaverstrandStatusItem::matches(const HaverstrandDevice* device) const
{
    const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    return device && (device == followed || (hasDeviceId() && (device->serial() == bindingId() ||
                                                               (manager && manager->findDevice(bindingId()) == device))));
}

void NetworkHaverstrandStatusItem::refresh()
{
    if (!binding()) {
        setToolTip(QString());
        return;
    }
    const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    HaverstrandDevice* found = manager && hasDeviceId() ? manager->findDevice(bindingId()) : nullptr;
    setDevice(found);
    if (found)
        setToolTip(found->deviceName());
    else
        setToolTip(bindingName().isEmpty() ? bindingId() : bindingName());
}

// Clears the unresponsive mark along with the pointer, so that it does not outlast the device it
// described. It does not repaint: callers that live on call update() afterwards.
void NetworkHaverstrandStatusItem::letGo()
{
    if (!followed)
        return;
    followed->removeListener(this);
    setUnresponsive(false);
    followed = nullptr;
}

void NetworkHaverstrandStatusItem::setDevice(HaverstrandDevice* device)
{
    // Returning here for the same device keeps repeated refreshes from adding the listener a
    // second time.
    if (device == followed)
        return;
    if (followed)
        followed->removeListener(this);
    setUnresponsive(false);
    followed = device;
    if (!followed)
        return;
    followed->addListener(this);
    update();
}

void NetworkHaverstrandStatusItem::handleMessageSentReceived()
{
    flash();
}

void NetworkHaverstrandStatusItem::onDevicePing(QDateTime)
{
    flash();
}

void NetworkHaverstrandStatusItem::nodeChanged(const Notice& notice)
{
    // A true result ends the handler at once, before a member is touched.
    if (deletedForBindingRemoval(notice))
        return;
    if (notice.kind == Notice::Removed && followed && notice.source == followed) {
        letGo();
        update();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    if (binding() && notice.source == binding()) {
        refresh();
        update();
    }
    // Runs for a Changed notice whatever its source, and reads the mark afresh from the
    // connection.
    if (followed)
        setUnresponsive(!followed->connection().isRunning());
}

void NetworkHaverstrandStatusItem::networkDisconnected()
{
    update();
}

void NetworkHaverstrandStatusItem::networkConnected()
{
    update();
}

void NetworkHaverstrandStatusItem::deviceAdded(HaverstrandDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

void NetworkHaverstrandStatusItem::deviceRemoved(HaverstrandDevice* device)
{
    // Compares the pointer alone: a device that merely carries the bound id does not end the tie.
    if (device && device == followed) {
        letGo();
        update();
    }
}

void NetworkHaverstrandStatusItem::deviceChanged(HaverstrandDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

} // namespace zok
